// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The form's undo history. Every change of the configuration the form holds becomes one step
// once the event that made it has finished: typing into a field is merged into one step per
// field until the focus moves on, a list choice, a check box or an option is one step, and a
// command that changes many fields at once (New, Open, Read, Copy, Increment, the synthesizer)
// names its step. Undo and redo show the step's record again, through the same field checks as
// typing.
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUndoStack>

#include "ConfigurationRecord.h"

class QLineEdit;
class QWidget;

namespace kivo {
struct FieldInfo;
}

namespace kivo::editor {

class ConfigurationForm;

class FormHistory : public QObject {
    Q_OBJECT
  public:
    // The history of what `form` holds; `window` is where its fields are (keys, focus).
    FormHistory(ConfigurationForm& form, QWidget* window);
    // The stack's last signals would reach a window that is being destroyed.
    ~FormHistory() override { stack_.blockSignals(true); }

    QUndoStack& stack() { return stack_; }

    // Forgets every step; the form as it is now is where the history starts.
    void restart();
    // A record control changed: the step is taken once the current event has finished.
    void changed();
    // A command that changes many fields starts: what changed before it is a step of its own,
    // and its changes are one step with this caption.
    void beginStep(const QString& caption);
    // Names the step of the changes the current event has made (reactions that have already
    // run, such as the synthesizer's).
    void nameStep(const QString& caption);
    // Takes the step of the changes so far at once (before undo, redo or a named command).
    void settle();
    // The text field whose typing the step at the top holds, if it is a typing step.
    QLineEdit* topTypingField() const;

    // Used by the steps: shows `target`; `from` is what the form showed when the step was
    // taken.
    void show(const ConfigurationRecord& target, const ConfigurationRecord& from);

  protected:
    // Undo and redo keys go to the window's commands, also from a text field.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void focusChanged(QWidget* now);
    QString caption(const std::vector<const FieldInfo*>& fields) const;

    ConfigurationRecord read() const;
    void showStep(const ConfigurationRecord& target, const ConfigurationRecord& from);

    ConfigurationForm& form_;
    QPointer<QWidget> window_;
    QUndoStack stack_;
    ConfigurationRecord current_;
    QString name_;
    bool pending_ = false;
    bool showing_ = false;
    QPointer<QLineEdit> typingField_; // the text field that has the focus, if any
    unsigned typingSession_ = 0;      // counts the focus changes
};

// The keys of undo and redo.
QList<QKeySequence> UndoKeys(); // Ctrl+Z
QList<QKeySequence> RedoKeys(); // Ctrl+Y, Ctrl+Shift+Z

// The object name of the control that shows a catalogue field ("txtRIC_3", "chkPocsInv").
QString ControlName(const FieldInfo& field);

} // namespace kivo::editor
