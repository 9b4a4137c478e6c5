// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The form: the tabs and their controls, what they hold as a ConfigurationRecord, the checks
// of each field (on leaving it and before every command), the controls' own reactions, the
// layout of this release and the editing aids that change many fields at once. It knows
// nothing of files or of the unit.
#include <QObject>
#include <QString>
#include <functional>

#include "ConfigurationRecord.h"
#include "FormBehaviour.h"
#include "FormControls.h"

class QScrollArea;
class QWidget;

namespace kivo::editor {

class FieldGuard;

class ConfigurationForm : public QObject {
    Q_OBJECT
  public:
    using SayFn = std::function<void(const QString& text)>;
    // Builds the controls for `window`; `say` shows a field's message.
    ConfigurationForm(QWidget* window, SayFn say);

    // The form as the window's central widget: it scrolls when the screen is smaller than it.
    QWidget* widget() const;
    FormControls& controls() { return c_; }
    const FormControls& controls() const { return c_; }
    FieldGuard& fieldGuard() { return *guard_; }

    ConfigurationRecord record() const;
    // Shows `record`, as edits would: the controls' reactions run.
    void setRecord(const ConfigurationRecord& record);

    // The release layout takes the engineering parts out of reach; the engineering layout
    // starts on the first tabs.
    void applyLayout(bool engineering);
    // Nothing can be edited while the unit is busy; the tabs can still be looked at.
    void setLocked(bool locked);

    // The field being typed in is checked as leaving it would check it. False when its value
    // is invalid: its message has been shown and it keeps the focus, and the command that
    // asked must not run.
    bool settleTypedField();
    // The text field of the form that has the focus, if any.
    class QLineEdit* typedField() const;

    // Editing aids: the default baud rate and type to every slot ("Copy"), and the next MAC
    // address.
    void cmdSetRates_Click();
    void cmdMACincrement_Click();

  signals:
    // A control that the record holds has changed (by the user or the program).
    void changed();
    // A command of the form is about to change many fields as one step named `caption`.
    void stepStarting(const QString& caption);

  private:
    QWidget* window_;
    FormControls c_;
    FormNumbers numbers_;
    FieldGuard* guard_ = nullptr;
    QScrollArea* scroller_ = nullptr;
};

} // namespace kivo::editor
