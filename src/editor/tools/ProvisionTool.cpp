// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProvisionTool.h"

#include <QAction>
#include <QMenu>

#include "ConfigurationDocument.h"
#include "ConfigurationForm.h"
#include "ProvisionDialog.h"
#include "UnitSession.h"

namespace kivo::editor {

// Adds the menu action and keeps it in step with the session. The object is parented to the
// window.
ProvisionTool::ProvisionTool(QMenu* tools, ConfigurationForm& form, ConfigurationDocument& document,
                             UnitSession& unit, const WindowPrompts& prompts, QWidget* window)
    : QObject(window), form_(form), document_(document), unit_(unit), prompts_(prompts),
      window_(window) {
    QAction* action = tools->addAction("Provision Units…");
    action->setObjectName("MenuToolsProvision");
    connect(action, &QAction::triggered, this, &ProvisionTool::MenuToolsProvision_Click);
    // Its own run keeps it open; another exchange closes the way in.
    connect(&unit_, &UnitSession::busyChanged, action, [this, action](bool busy) {
        // A busy session disables the action, unless the busy exchange is this tool's own run,
        // whose dialog must stay reachable.
        action->setEnabled(!busy || (dialog_ && dialog_->running()));
    });
}

// Asks a running dialog to stop before the tool goes.
ProvisionTool::~ProvisionTool() {
    requestStop();
}

ProvisionDialog* ProvisionTool::dialog() const {
    return dialog_;
}

void ProvisionTool::requestStop() {
    if (dialog_) dialog_->requestStop();
}

// Creates the dialog once and reuses it after that. Its context reads the window's record, image
// and port selection when a run starts, not now.
void ProvisionTool::MenuToolsProvision_Click() {
    if (!form_.settleTypedField()) return;
    if (!dialog_) {
        ProvisionContext context;
        context.linkThread = unit_.linkThread();
        context.makeTransport = unit_.makeTransport();
        context.selection = [this] { return unit_.portSelection(); };
        context.record = [this] { return form_.record(); };
        context.image = [this] { return document_.image(); };
        context.showMessage = [this](const Message& message) { prompts_.showMessage(message); };
        context.chooseFile = [this](const FileDialogRequest& request) {
            return prompts_.chooseFile(request);
        };
        dialog_ = new ProvisionDialog(std::move(context), window_);
        // While a run goes, the session is held, so the other unit commands wait.
        connect(dialog_, &ProvisionDialog::runningChanged, &unit_, &UnitSession::setHeldElsewhere);
    }
    // Window-modal, so the main window takes no input while the dialog is shown.
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->show();
    dialog_->raise();
}

} // namespace kivo::editor
