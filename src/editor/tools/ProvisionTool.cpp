// frmMain: the Tools menu's production run, in the engineering layout only. Provision Units runs on
// the link thread like the unit commands, and the window stays locked while it does.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "MainWindow.h"
#include "ProvisionDialog.h"

namespace kivo::editor {

void MainWindow::buildToolsMenu() {
    provisionAction_ = toolsMenu()->addAction("Provision Units…");
    provisionAction_->setObjectName("MenuToolsProvision");
    connect(provisionAction_, &QAction::triggered, this, &MainWindow::MenuToolsProvision_Click);
}

void MainWindow::MenuToolsProvision_Click() {
    if (!provisionDialog_) {
        ProvisionContext context;
        context.linkThread = &linkThread_;
        context.makeTransport = makeTransport_;
        context.selection = [this] { return portSelection(); };
        context.record = [this] { return record(); };
        context.image = [this] { return image_; };
        context.showMessage = [this](const Message& message) { showMessage_(message); };
        context.chooseFile = [this](const FileDialogRequest& request) {
            return chooseFile_(request);
        };
        provisionDialog_ = new ProvisionDialog(std::move(context), this);
        connect(provisionDialog_, &ProvisionDialog::runningChanged, this, [this](bool running) {
            setExchangeRunning(running);
            if (!running && closeWhenIdle_) close();
        });
    }
    provisionDialog_->setWindowModality(Qt::WindowModal);
    provisionDialog_->show();
    provisionDialog_->raise();
}

} // namespace kivo::editor
