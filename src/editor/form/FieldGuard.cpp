// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldGuard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

namespace kivo::editor {

namespace {

constexpr char32_t kBackspace = 8;
constexpr char32_t kLastLatin1 = 0xFF;

// The character codes a key press delivers. A Ctrl+letter chord delivers its control code
// (Ctrl+V is 22), whatever text the platform attached to it.
std::u32string DeliveredCharacters(const QKeyEvent* key) {
    const Qt::KeyboardModifiers chord = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (chord == Qt::ControlModifier && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
        return std::u32string(1, static_cast<char32_t>(key->key() - Qt::Key_A + 1));
    std::u32string codes;
    for (char32_t code : key->text().toUcs4())
        codes.push_back(code);
    return codes;
}

bool LeavesField(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

// The widget a click on `target` goes to when it takes the focus or switches tab pages;
// nullptr when the click changes nothing the field must be checked for.
QWidget* ClickFocusTarget(QWidget* target) {
    for (QWidget* w = target; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<QTabBar*>(w)) return w;
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) return w;
    }
    return nullptr;
}

} // namespace

FieldGuard::FieldGuard(QWidget* window, ShowMessage show)
    : QObject(window), window_(window), show_(std::move(show)) {
    qApp->installEventFilter(this);
}

FieldGuard::~FieldGuard() {
    qApp->removeEventFilter(this);
}

void FieldGuard::guard(QLineEdit* field, const FieldRule& rule) {
    rules_[field] = rule;
}

const FieldRule* FieldGuard::ruleOf(QObject* object) const {
    auto it = rules_.find(object);
    return it == rules_.end() ? nullptr : &it->second;
}

std::optional<char32_t> FieldGuard::FilterKey(KeyFilter keys, char32_t key, qsizetype length) {
    if (key == kBackspace) return key;
    switch (keys) {
    case KeyFilter::None:
        return key;
    case KeyFilter::Digits:
        return DigitKeyAccepted(key) ? std::optional(key) : std::nullopt;
    case KeyFilter::Hex: {
        const char32_t upper = key >= U'a' && key <= U'z' ? key - U'a' + U'A' : key;
        return HexKeyAccepted(upper) ? std::optional(upper) : std::nullopt;
    }
    case KeyFilter::Message:
        // The unit stores one byte per character: nothing beyond Latin-1 can be kept.
        if (key > kLastLatin1) return std::nullopt;
        return MessageKeyAccepted(key, static_cast<std::size_t>(length)) ? std::optional(key)
                                                                         : std::nullopt;
    }
    return std::nullopt;
}

bool FieldGuard::filterKey(QLineEdit* field, const FieldRule& rule, QKeyEvent* key) {
    if (key->key() == Qt::Key_Delete) return false; // an editing key, not a character
    const std::u32string delivered = DeliveredCharacters(key);
    if (delivered.empty()) return false; // navigation keys deliver no character
    std::u32string accepted;
    for (char32_t code : delivered) {
        const auto kept = FilterKey(rule.keys, code, field->text().size());
        if (!kept) return true; // refused: the key is discarded
        accepted.push_back(*kept);
    }
    if (accepted == delivered) return false;
    // The filter changed the character (MAC upper-casing): type the changed one instead.
    field->insert(QString::fromUcs4(accepted.data(), static_cast<qsizetype>(accepted.size())));
    return true;
}

std::optional<QString> FieldGuard::check(QLineEdit* field) {
    const FieldRule* rule = ruleOf(field);
    if (!rule) return std::nullopt;
    QString text = field->text();
    if (text.isEmpty()) text = rule->emptyText;
    std::optional<std::string> message;
    QString normalised = text;
    if (rule->rule) {
        // Record texts are one byte a character (Latin-1), as the rules read them.
        const std::string bytes = text.toLatin1().toStdString();
        message = CheckRule(*rule->rule, bytes);
        normalised = QString::fromLatin1(NormaliseForRule(*rule->rule, bytes));
    }
    if (field->text() != normalised) field->setText(normalised);
    if (!message) return std::nullopt;
    return QString::fromLatin1(*message);
}

bool FieldGuard::validate(QLineEdit* field) {
    const std::optional<QString> message = check(field);
    if (!message) return true;
    showing_ = true;
    show_(*message);
    field->setFocus(Qt::OtherFocusReason);
    showing_ = false;
    return false;
}

bool FieldGuard::checkBeforeLeaving(QLineEdit* field) {
    return showing_ || validate(field);
}

bool FieldGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride) {
        // A chord the field would refuse (Ctrl+A, Ctrl+X in a number field) is left to the
        // window's shortcuts instead of the field's editing keys.
        const FieldRule* rule = ruleOf(watched);
        if (!rule) return false;
        auto* field = static_cast<QLineEdit*>(watched);
        for (char32_t code : DeliveredCharacters(static_cast<QKeyEvent*>(event)))
            if (!FilterKey(rule->keys, code, field->text().size())) {
                event->ignore();
                return true;
            }
        return false;
    }
    if (type == QEvent::KeyPress) {
        const FieldRule* rule = ruleOf(watched);
        if (!rule) return false;
        auto* field = static_cast<QLineEdit*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return !checkBeforeLeaving(field);
        return filterKey(field, *rule, key);
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // The press that took the focus from an invalid field does not reach its target.
        if (swallowPress_) {
            swallowPress_ = false;
            return true;
        }
        // A press that leaves the focus where it is but moves away from the field (a tab of
        // the tab controls) checks the field first.
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        auto* target = qobject_cast<QWidget*>(watched);
        if (!field || !target || !ruleOf(field) || !window_ || target->window() != window_)
            return false;
        QWidget* next = ClickFocusTarget(target);
        if (!next || next == field || field->isAncestorOf(next)) return false;
        return !checkBeforeLeaving(field);
    }
    if (type == QEvent::FocusOut) {
        const FieldRule* rule = ruleOf(watched);
        auto* focus = static_cast<QFocusEvent*>(event);
        if (!rule || showing_ || !LeavesField(focus->reason())) return false;
        // The focus has already moved (a click, a shortcut or the program moved it): check now,
        // keep a click from reaching its target, and put the focus back once this focus change
        // has finished.
        auto* field = static_cast<QLineEdit*>(watched);
        const std::optional<QString> message = check(field);
        if (!message) field->setCursorPosition(0); // a long text shows from its start again
        if (message) {
            showing_ = true;
            swallowPress_ = focus->reason() == Qt::MouseFocusReason;
            QTimer::singleShot(0, this, [this, guarded = QPointer<QLineEdit>(field), message] {
                swallowPress_ = false;
                show_(*message);
                if (guarded) guarded->setFocus(Qt::OtherFocusReason);
                showing_ = false;
            });
        }
        return false;
    }
    return false;
}

} // namespace kivo::editor
