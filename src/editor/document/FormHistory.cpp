// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormHistory.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QUndoCommand>
#include <QWidget>

#include <QPushButton>
#include <QRadioButton>

#include "ConfigurationForm.h"
#include "EditWatch.h"
#include "FieldGuard.h"
#include "RecordDiff.h"
#include "WidgetFactory.h"

namespace kivo::editor {

namespace {

// One step: the form before and after it. Typing steps carry their field's catalogue position
// as id, so that the next keystroke in the same field merges into them.
class FormStep : public QUndoCommand {
  public:
    FormStep(FormHistory& history, const QString& text, ConfigurationRecord before,
             ConfigurationRecord after, int typingId, unsigned session)
        : QUndoCommand(text), history_(history), before_(std::move(before)),
          after_(std::move(after)), typingId_(typingId), session_(session) {}

    int id() const override { return typingId_; }
    unsigned session() const { return session_; }
    void undo() override { history_.show(before_, after_); }
    void redo() override {
        // Pushing a step that has already happened does not show it again.
        if (std::exchange(taken_, false)) return;
        history_.show(after_, before_);
    }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const FormStep*>(other);
        if (next->session_ != session_) return false; // the field was left in between
        after_ = next->after_;
        // Typed back to where it started: no step at all.
        setObsolete(SameEdits(before_, after_));
        return true;
    }

  private:
    FormHistory& history_;
    ConfigurationRecord before_;
    ConfigurationRecord after_;
    int typingId_;
    unsigned session_;
    bool taken_ = true;
};

int CataloguePosition(const FieldInfo* field) {
    return static_cast<int>(field - FieldCatalogue().data());
}

} // namespace

QList<QKeySequence> UndoKeys() {
    return {QKeySequence(Qt::CTRL | Qt::Key_Z)};
}

QList<QKeySequence> RedoKeys() {
    return {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
}

QString ControlName(const FieldInfo& field) {
    const QString member = QString::fromLatin1(field.Member());
    if (!field.IsArrayElement()) return member;
    return ArrayName(member.toLatin1().constData(), static_cast<std::size_t>(field.index));
}

FormHistory::FormHistory(ConfigurationForm& form, QWidget* window)
    : QObject(window), form_(form), window_(window) {
    qApp->installEventFilter(this);
    connect(&form_, &ConfigurationForm::changed, this, &FormHistory::changed);
    // The synthesizer's own reactions have run when these signals arrive: they name the step.
    const FormControls& c = form_.controls();
    for (QPushButton* step : {c.cmdFSub4, c.cmdFSub3, c.cmdFSub2, c.cmdFSub, c.cmdFAdd, c.cmdFAdd2,
                              c.cmdFAdd3, c.cmdFAdd4})
        connect(step, &QPushButton::clicked, this, [this] { nameStep("Synth-Tx Frequency"); });
    for (QRadioButton* option : c.optChanSpace)
        connect(option, &QRadioButton::clicked, this, [this] { nameStep("Channel Spacing"); });
    for (QRadioButton* option : {c.optSynth, c.optECTX})
        connect(option, &QRadioButton::clicked, this, [this] { nameStep("Transmitter Type"); });
    // The check of the field just left has already completed its text ("1240" is "0001240"),
    // which belongs to the typing step.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { focusChanged(now); });
}

void FormHistory::restart() {
    stack_.clear();
    current_ = read();
    name_.clear();
}

void FormHistory::changed() {
    if (showing_ || pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] { settle(); });
}

void FormHistory::beginStep(const QString& caption) {
    settle();
    name_ = caption;
}

void FormHistory::nameStep(const QString& caption) {
    name_ = caption;
    changed();
}

bool FormHistory::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field || !window_ || !window_->isAncestorOf(field)) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(
        QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key->key())));
    if (!UndoKeys().contains(pressed) && !RedoKeys().contains(pressed)) return false;
    // Not the field's own undo, which knows nothing of the rest of the form.
    event->ignore();
    return true;
}

void FormHistory::settle() {
    pending_ = false;
    const QString name = std::exchange(name_, QString());
    const ConfigurationRecord now = read();
    if (SameEdits(now, current_)) {
        // Version lines are not edits, but undo keeps what the form shows.
        current_ = now;
        return;
    }
    const std::vector<const FieldInfo*> fields = DifferingFields(current_, now);
    int typingId = -1;
    if (name.isEmpty() && fields.size() == 1 && fields[0]->kind == FieldKind::Text &&
        typingField_ && typingField_->objectName() == ControlName(*fields[0]))
        typingId = CataloguePosition(fields[0]);
    const QString text = name.isEmpty() ? caption(fields) : name;
    stack_.push(new FormStep(*this, text, current_, now, typingId, typingSession_));
    current_ = now;
}

QString FormHistory::caption(const std::vector<const FieldInfo*>& fields) const {
    if (fields.empty()) return QStringLiteral("Edit");
    const QString first = QString::fromStdString(fields.front()->caption);
    if (fields.size() == 1) return first;
    return QStringLiteral("%1 and %2 more").arg(first).arg(fields.size() - 1);
}

QLineEdit* FormHistory::topTypingField() const {
    const int top = stack_.index() - 1;
    const QUndoCommand* step = top >= 0 ? stack_.command(top) : nullptr;
    if (!step || step->id() < 0 || !window_) return nullptr;
    const FieldInfo& field = FieldCatalogue()[static_cast<std::size_t>(step->id())];
    return window_->findChild<QLineEdit*>(ControlName(field));
}

void FormHistory::focusChanged(QWidget* now) {
    auto* field = qobject_cast<QLineEdit*>(now);
    if (field && field == typingField_) return;
    settle();
    typingField_ = field && window_ && window_->isAncestorOf(field) ? field : nullptr;
    // The focus moved on: the next keystroke starts a new step, also in the same field.
    ++typingSession_;
}

ConfigurationRecord FormHistory::read() const {
    return form_.record();
}

void FormHistory::show(const ConfigurationRecord& target, const ConfigurationRecord& from) {
    showing_ = true;
    showStep(target, from);
    current_ = read();
    showing_ = false;
}

void FormHistory::showStep(const ConfigurationRecord& target, const ConfigurationRecord& from) {
    ConfigurationRecord r = target;
    const ConfigurationRecord now = form_.record();
    // The version lines are the unit's: a step that did not change them leaves them.
    if (target.txtVer == from.txtVer) r.txtVer = now.txtVer;
    const std::vector<const FieldInfo*> fields = DifferingFields(now, r);
    form_.setRecord(r);
    // Each value shown passes the field's check; the first invalid one is told and keeps the
    // focus, as it would after typing.
    for (const FieldInfo* field : fields) {
        if (field->kind != FieldKind::Text) continue;
        if (auto* box = window_ ? window_->findChild<QLineEdit*>(ControlName(*field)) : nullptr;
            box && !form_.fieldGuard().validate(box))
            break;
    }
}

} // namespace kivo::editor
