// frmMain: the Edit menu. Every change of the form is a step of the undo history; undo and
// redo show the form as it was before or after the step, through the same field checks as
// typing. Undoing back to what was last saved, opened, read or written clears "edited".
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include "EditWatch.h"
#include "FieldGuard.h"
#include "FormHistory.h"
#include "MainWindow.h"
#include "RecordDiff.h"
#include "Trap.h"

namespace kivo::editor {

void MainWindow::setUpHistory() {
    history_ = new FormHistory(
        this, [this] { return record(); },
        [this](const ConfigurationRecord& target, const ConfigurationRecord& from) {
            showStep(target, from);
        });
    WatchRecordEdits(c_, history_, [h = history_] { h->changed(); });

    // The synthesizer's own reactions have run when these signals arrive: they name the step.
    for (QPushButton* step : {c_.cmdFSub4, c_.cmdFSub3, c_.cmdFSub2, c_.cmdFSub, c_.cmdFAdd,
                              c_.cmdFAdd2, c_.cmdFAdd3, c_.cmdFAdd4})
        connect(step, &QPushButton::clicked, history_,
                [h = history_] { h->nameStep("Synth-Tx Frequency"); });
    for (QRadioButton* option : c_.optChanSpace)
        connect(option, &QRadioButton::clicked, history_,
                [h = history_] { h->nameStep("Channel Spacing"); });
    for (QRadioButton* option : {c_.optSynth, c_.optECTX})
        connect(option, &QRadioButton::clicked, history_,
                [h = history_] { h->nameStep("Transmitter Type"); });

    QUndoStack& stack = history_->stack();
    for (auto signal : {&QUndoStack::canUndoChanged, &QUndoStack::canRedoChanged})
        connect(&stack, signal, this, &MainWindow::updateUndoActions);
    for (auto signal : {&QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged})
        connect(&stack, signal, this, &MainWindow::updateUndoActions);
    updateUndoActions();
}

void MainWindow::buildEditMenu() {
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
    updateUndoActions();
}

void MainWindow::updateUndoActions() {
    if (!undoAction_) return;
    const QUndoStack* stack = history_ ? &history_->stack() : nullptr;
    const bool canUndo = stack && stack->canUndo() && !exchangeRunning_;
    const bool canRedo = stack && stack->canRedo() && !exchangeRunning_;
    undoAction_->setEnabled(canUndo);
    redoAction_->setEnabled(canRedo);
    undoAction_->setText(stack && stack->canUndo() ? "&Undo " + stack->undoText() : "&Undo");
    redoAction_->setText(stack && stack->canRedo() ? "&Redo " + stack->redoText() : "&Redo");
}

bool MainWindow::mayLeaveFieldForStep(bool undo) {
    auto* field = qobject_cast<QLineEdit*>(focusWidget());
    history_->settle();
    if (!field || !isAncestorOf(field)) return true;
    if (undo && field == history_->topTypingField()) return true;
    const bool valid = guard_->validate(field);
    history_->settle(); // the check may have completed the value ("1240" is "0001240")
    return valid;
}

void MainWindow::MenuEditUndo_Click() {
    TrapEvent(kModuleMain, "MenuEditUndo_Click", [&] {
        if (exchangeRunning_ || !mayLeaveFieldForStep(true)) return;
        history_->stack().undo();
    });
}

void MainWindow::MenuEditRedo_Click() {
    TrapEvent(kModuleMain, "MenuEditRedo_Click", [&] {
        if (exchangeRunning_ || !mayLeaveFieldForStep(false)) return;
        history_->stack().redo();
    });
}

void MainWindow::showStep(const ConfigurationRecord& target, const ConfigurationRecord& from) {
    ConfigurationRecord r = target;
    const ConfigurationRecord now = record();
    // The version lines are the unit's: a step that did not change them leaves them.
    if (target.txtVer == from.txtVer) r.txtVer = now.txtVer;
    const std::vector<const FieldInfo*> fields = DifferingFields(now, r);
    setRecord(r);
    // Each value shown passes the field's check; the first invalid one is told and keeps the
    // focus, as it would after typing.
    for (const FieldInfo* field : fields) {
        if (field->kind != FieldKind::Text) continue;
        if (auto* box = findChild<QLineEdit*>(ControlName(*field)); box && !guard_->validate(box))
            break;
    }
}

} // namespace kivo::editor
