// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Guards the window's text fields: a key filter while typing and a validator when the field is
// left. An invalid value shows its message and keeps the focus in the field; a field left by
// Tab or by a click elsewhere is checked before the focus moves, so the click does not happen.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <unordered_map>

#include "Validators.h"

class QLineEdit;
class QKeyEvent;
class QWidget;

namespace kivo::editor {

struct FieldRule {
    KeyFilter keys = KeyFilter::None;
    std::optional<Rule> rule; // validator run when the field is left
    QString emptyText = "0";  // what an emptied field becomes on leaving
};

class FieldGuard : public QObject {
    Q_OBJECT
  public:
    using ShowMessage = std::function<void(const QString& text)>;

    // Guards fields inside `window`; `show` displays a validation message.
    FieldGuard(QWidget* window, ShowMessage show);
    ~FieldGuard() override;

    void guard(QLineEdit* field, const FieldRule& rule);
    // Runs the leave-the-field step on `field` as if the focus were leaving it. True when the
    // value is valid (the focus may move on).
    bool validate(QLineEdit* field);

    // The character a key press delivers to a field of this kind, after the filter: nullopt
    // when refused. Exposed for the tests of the table.
    static std::optional<char32_t> FilterKey(KeyFilter keys, char32_t key, qsizetype length);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool filterKey(QLineEdit* field, const FieldRule& rule, QKeyEvent* key);
    bool checkBeforeLeaving(QLineEdit* field);
    // Steps 1 and 3 of leaving a field (empty text, normalised text); the message when the
    // value is invalid.
    std::optional<QString> check(QLineEdit* field);
    const FieldRule* ruleOf(QObject* object) const;

    QPointer<QWidget> window_;
    ShowMessage show_;
    std::unordered_map<const QObject*, FieldRule> rules_;
    bool showing_ = false;      // a message is up or the focus is being put back
    bool swallowPress_ = false; // the press that moved the focus off an invalid field
};

} // namespace kivo::editor
