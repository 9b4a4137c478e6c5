// SPDX-License-Identifier: GPL-3.0-or-later
// frmMain: its menus (File, Edit, Tools) and its status line (messages, the file, "edited" and
// the unit's state).
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QUndoStack>

#include "CompareTool.h"
#include "ConfigurationDocument.h"
#include "ConfigurationForm.h"
#include "FormHistory.h"
#include "MainWindow.h"
#include "ProvisionTool.h"
#include "RecentFiles.h"
#include "ReportTool.h"
#include "Trap.h"
#include "UnitHistoryTool.h"
#include "UnitSession.h"
#include "WriteChangesTool.h"

namespace kivo::editor {

// Builds the File, Edit and Tools menus. The undo stack's signals are connected to showState here,
// and showState checks undoAction_ and redoAction_, so both actions are created before those
// connections are made.
void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("MenuFile");
    // One row of the File menu table. A row whose name is null stands for a separator, and command
    // is a member-function pointer connected straight to the action's triggered signal.
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        void (MainWindow::*command)();
    };
    const Item items[] = {
        {"MenuFileNew", "&New", QKeySequence("Ctrl+N"), &MainWindow::MenuFileNew_Click},
        {"MenuFileOpen", "&Open", QKeySequence("Ctrl+O"), &MainWindow::MenuFileOpen_Click},
        {"MenuFileSave", "&Save", QKeySequence("Ctrl+S"), &MainWindow::MenuFileSave_Click},
        {"MenuFileSaveAs", "Save &As", QKeySequence("Ctrl+A"), &MainWindow::MenuFileSaveAs_Click},
        {nullptr, nullptr, {}, nullptr},
        {"MenuFileExit", "E&xit", QKeySequence("Ctrl+X"), &MainWindow::MenuFileExit_Click},
    };
    // Rows are added in table order, so Exit lands below the separator. Each real action is also
    // appended to fileActions_, which fileAction searches by object name.
    for (const Item& item : items) {
        if (!item.name) {
            file->addSeparator();
            continue;
        }
        QAction* action = file->addAction(item.caption);
        action->setObjectName(item.name);
        action->setShortcut(item.shortcut);
        connect(action, &QAction::triggered, this, item.command);
        fileActions_.append(action);
    }
    // The submenu goes in just before the Save action, which fileAction can find only because the
    // loop above already put it in fileActions_.
    recentMenu_ = new QMenu("Open &Recent", file);
    recentMenu_->setObjectName("MenuFileRecent");
    file->insertMenu(fileAction("MenuFileSave"), recentMenu_);
    fileActions_.append(recentMenu_->menuAction()); // locked with the others during exchanges
    // Fills the submenu from the document's list now, and rebuilds it each time the document
    // reports that the list changed.
    showRecentFiles(document_->recentFiles());
    connect(document_, &ConfigurationDocument::recentFilesChanged, this,
            &MainWindow::showRecentFiles);

    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->setObjectName("MenuEdit");
    undoAction_ = edit->addAction("&Undo");
    undoAction_->setObjectName("MenuEditUndo");
    undoAction_->setShortcuts(UndoKeys());
    connect(undoAction_, &QAction::triggered, this, &MainWindow::MenuEditUndo_Click);
    redoAction_ = edit->addAction("&Redo");
    redoAction_->setObjectName("MenuEditRedo");
    redoAction_->setShortcuts(RedoKeys());
    connect(redoAction_, &QAction::triggered, this, &MainWindow::MenuEditRedo_Click);
    // Changes to either availability or step text call showState, which recomputes the enabled
    // state and the captions of both actions together.
    QUndoStack& stack = document_->history().stack();
    for (auto signal : {&QUndoStack::canUndoChanged, &QUndoStack::canRedoChanged})
        connect(&stack, signal, this, &MainWindow::showState);
    for (auto signal : {&QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged})
        connect(&stack, signal, this, &MainWindow::showState);

    // Each tool adds its own action.
    QMenu* tools = menuBar()->addMenu("&Tools");
    tools->setObjectName("MenuTools");
    // Each tool receives the form, document, unit and prompts it uses. WriteChangesTool instead
    // gets a callback that starts the unit command. The provision tool exists only when
    // engineering_ is set.
    compare_ = new CompareTool(tools, *form_, *document_, *unit_, prompts_, this);
    writeChanges_ = new WriteChangesTool(
        tools, *unit_, [this] { startUnitCommand(UnitCommand::WriteChanges); }, this);
    history_ = new UnitHistoryTool(tools, *form_, *document_, *unit_, prompts_, this);
    report_ = new ReportTool(tools, *form_, *document_, prompts_, this);
    // Report messages go to the status bar like any other, so they pass through fitStatusMessage
    // via messageChanged.
    connect(report_, &ReportTool::statusMessage, statusBar(),
            [this](const QString& text) { statusBar()->showMessage(text); });
    if (engineering_)
        provision_ = new ProvisionTool(tools, *form_, *document_, *unit_, prompts_, this);
}

// Linear search of fileActions_ by object name. It returns null when nothing matches; for example,
// "MenuFileSave" finds the action made from that table row.
QAction* MainWindow::fileAction(const char* objectName) const {
    for (QAction* action : fileActions_)
        if (action->objectName() == QLatin1String(objectName)) return action;
    return nullptr;
}

// Rebuilds the submenu from scratch on every call. It adds one entry per path, numbered from 0,
// then a separator only if there are entries, then Clear List, which is disabled on an empty list.
// For two files the entries are named MenuFileRecent_0 and MenuFileRecent_1.
void MainWindow::showRecentFiles(const QStringList& files) {
    recentMenu_->clear();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        QAction* entry = recentMenu_->addAction(RecentFileCaption(i, path));
        entry->setObjectName(QStringLiteral("MenuFileRecent_%1").arg(i));
        entry->setData(path);
        entry->setStatusTip(path);
        // The path is captured by value so each entry keeps its own file after the loop ends. The
        // file opens only if settleTypedField returns true, so a typed value that will not settle
        // stops the open.
        connect(entry, &QAction::triggered, this, [this, path] {
            TrapEvent(kModuleMain, "MenuFileRecent_Click", [&] {
                if (form_->settleTypedField()) document_->openChosenFile(path);
            });
        });
    }
    if (!files.isEmpty()) recentMenu_->addSeparator();
    QAction* clear = recentMenu_->addAction("&Clear List");
    clear->setObjectName("MenuFileRecentClear");
    clear->setEnabled(!files.isEmpty());
    connect(clear, &QAction::triggered, document_, &ConfigurationDocument::clearRecentFiles);
}

// Permanent widgets show in the order they are added: unit state, file name, then the edited
// marker. The unit-state label stays hidden until showState gives it text.
void MainWindow::buildStatusLine() {
    statusBar()->setObjectName("statusBar");
    lblUnitState_ = new QLabel(this);
    lblUnitState_->setObjectName("lblUnitState");
    lblUnitState_->setToolTip("What the unit holds, as last read or written while connected");
    lblUnitState_->setVisible(false);
    lblCurrentFile_ = new QLabel(this);
    lblCurrentFile_->setObjectName("lblCurrentFile");
    lblCurrentFile_->setToolTip("Configuration file shown in the window");
    lblEdited_ = new QLabel("edited", this);
    lblEdited_->setObjectName("lblEdited");
    lblEdited_->setToolTip("The window holds changes that are not saved to its file");
    QFont bold = lblEdited_->font();
    bold.setBold(true);
    lblEdited_->setFont(bold);
    statusBar()->addPermanentWidget(lblUnitState_);
    statusBar()->addPermanentWidget(lblCurrentFile_);
    statusBar()->addPermanentWidget(lblEdited_);
    connect(document_, &ConfigurationDocument::stateChanged, this, &MainWindow::showState);
    connect(document_, &ConfigurationDocument::statusMessage, statusBar(),
            [this](const QString& text) { statusBar()->showMessage(text); });
    connect(statusBar(), &QStatusBar::messageChanged, this, &MainWindow::fitStatusMessage);
    // Run once so the labels show the current state before any document signal arrives.
    showState();
}

// Returns early until both lblEdited_ and undoAction_ exist, because it is connected from both
// buildMenus and buildStatusLine and can fire before the other has run.
void MainWindow::showState() {
    if (!lblEdited_ || !undoAction_) return;
    lblCurrentFile_->setText(document_->name());
    lblEdited_->setVisible(document_->isEdited());
    const QString unit = unit_->stateText(form_->record());
    lblUnitState_->setText(unit);
    lblUnitState_->setVisible(!unit.isEmpty());

    const QUndoStack& stack = document_->history().stack();
    // While the unit is busy, undo and redo are disabled even if the stack allows them, yet their
    // captions still name the step, for example "&Undo Channel Spacing".
    const bool busy = unit_->isBusy();
    undoAction_->setEnabled(stack.canUndo() && !busy);
    redoAction_->setEnabled(stack.canRedo() && !busy);
    undoAction_->setText(stack.canUndo() ? "&Undo " + stack.undoText() : "&Undo");
    redoAction_->setText(stack.canRedo() ? "&Redo " + stack.redoText() : "&Redo");
}

// Shortens a status message that does not fit beside the visible permanent labels, eliding its
// middle and putting the full text in the tool tip. Room is the bar width minus 40, minus each
// visible label's hint: a 600-pixel bar with labels of 120 and 60 leaves 380. An empty message, a
// hidden bar or a message that fits clears the tool tip.
void MainWindow::fitStatusMessage(const QString& message) {
    if (elidingStatus_) return;
    QStatusBar* bar = statusBar();
    const QFontMetrics metrics(bar->font());
    constexpr int kMargins = 40;
    int room = bar->width() - kMargins;
    for (const QLabel* label : {lblUnitState_, lblCurrentFile_, lblEdited_})
        if (label->isVisible()) room -= label->sizeHint().width();
    if (message.isEmpty() || !bar->isVisible() || metrics.horizontalAdvance(message) <= room) {
        bar->setToolTip(QString());
        return;
    }
    bar->setToolTip(message);
    // showMessage emits messageChanged again and re-enters this method; the flag makes that nested
    // call return at once.
    elidingStatus_ = true;
    bar->showMessage(metrics.elidedText(message, Qt::ElideMiddle, room));
    elidingStatus_ = false;
}

} // namespace kivo::editor
