// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfigurationForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <stdexcept>

#include "EditWatch.h"
#include "FieldGuard.h"
#include "FieldRules.h"
#include "FormTabs.h"
#include "RecordBinding.h"
#include "RecordDefaults.h"
#include "StartupTrim.h"
#include "Trap.h"

namespace kivo::editor {

namespace {

// Holds the form. Its smallest size is the form's, unless the screen is smaller: then as much
// as the screen has room for, and the form scrolls inside it.
class FormScroller : public QScrollArea {
  public:
    // The window is kept to measure what it needs around the form (frame, menu bar, status bar).
    explicit FormScroller(QWidget* window) : window_(window) {
        setObjectName("formScroller");
        setFrameShape(QFrame::NoFrame);
        // A click on the form (a tab of the tabs) must not give the focus to the scroll area.
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(true);
        viewport()->setAutoFillBackground(false);
    }

    // If the screen has room, the form's own minimum is returned. Otherwise it is cut to the room
    // left: a form of 800×900 with room of 1000×700 gives 800×700, and the area then scrolls.
    QSize minimumSizeHint() const override {
        const QSize form = widget() ? widget()->minimumSizeHint() : QSize();
        const QScreen* screen = window_->screen();
        // Without a screen or a form size hint there is nothing to compare, so the form's hint
        // stands.
        if (!screen || form.isEmpty()) return form;
        // What the window needs around the form: its frame, menus and status line.
        QSize around = window_->frameGeometry().size() - window_->geometry().size();
        if (const auto* main = qobject_cast<const QMainWindow*>(window_)) {
            if (main->menuWidget()) around.rheight() += main->menuWidget()->sizeHint().height();
            if (const auto* bar =
                    main->findChild<const QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
                around.rheight() += bar->sizeHint().height();
        }
        const QSize room = screen->availableGeometry().size() - around;
        if (form.width() <= room.width() && form.height() <= room.height()) return form;
        // Scroll bars take room of their own.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // The result is never smaller than twice the scroll bar extent, so both scroll bars still
        // fit on a very small screen.
        return form.boundedTo(room).expandedTo(QSize(2 * bar, 2 * bar));
    }

  private:
    QWidget* window_;
};

} // namespace

ConfigurationForm::ConfigurationForm(QWidget* window, SayFn say)
    : QObject(window), window_(window) {
    scroller_ = new FormScroller(window);
    // The guard, reactions and edit watching below all work on c_, after BuildForm has been given
    // it. The guard keeps `say` to show each field's message.
    scroller_->setWidget(BuildForm(c_, window));
    guard_ = new FieldGuard(window, std::move(say));
    GuardFields(c_, *guard_);
    WireReactions(c_, numbers_);
    // Every change of a record control is passed on as changed(); that includes changes made by
    // setRecord and by the editing aids.
    WatchRecordEdits(c_, this, [this] { emit changed(); });
    connect(c_.cmdSetRates, &QPushButton::clicked, this, &ConfigurationForm::cmdSetRates_Click);
    connect(c_.cmdMACincrement, &QPushButton::clicked, this,
            &ConfigurationForm::cmdMACincrement_Click);
}

QWidget* ConfigurationForm::widget() const {
    return scroller_;
}

ConfigurationRecord ConfigurationForm::record() const {
    return ReadRecord(c_, numbers_);
}

void ConfigurationForm::setRecord(const ConfigurationRecord& record) {
    ShowRecord(c_, numbers_, record);
}

void ConfigurationForm::applyLayout(bool engineering) {
    if (engineering)
        SelectFirstTabs(c_);
    else
        TrimForRelease(c_);
}

void ConfigurationForm::setLocked(bool locked) {
    // Each page is disabled rather than the tab widget itself, so the tab bar stays usable and the
    // pages can still be looked at.
    for (int i = 0; i < c_.SSTab1->count(); ++i)
        c_.SSTab1->widget(i)->setEnabled(!locked);
    c_.commandBar->setEnabled(!locked);
}

QLineEdit* ConfigurationForm::typedField() const {
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // A line edit that has the focus in another window does not count; the result is then nullptr.
    return field && window_->isAncestorOf(field) ? field : nullptr;
}

bool ConfigurationForm::settleTypedField() {
    QLineEdit* field = typedField();
    // True when no text field has the focus; otherwise the guard's check decides, as leaving the
    // field would.
    return !field || guard_->validate(field);
}

void ConfigurationForm::cmdSetRates_Click() {
    TrapEvent(kModuleMain, "cmdSetRates_Click", [&] {
        // The step is announced before any control changes, so earlier changes stay a step of
        // their own. The defaults are then set through the controls, so their change signals and
        // reactions run.
        emit stepStarting("Copy");
        ConfigurationRecord r = record();
        CopyDefaults(r);
        for (std::size_t k = 0; k < kSlots; ++k) {
            c_.lstType[k]->setCurrentIndex(r.lstType[k]);
            c_.lstBaud[k]->setCurrentIndex(r.lstBaud[k]);
        }
    });
}

void ConfigurationForm::cmdMACincrement_Click() {
    TrapEvent(kModuleMain, "cmdMACincrement_Click", [&] {
        ConfigurationRecord r = record();
        // The MAC is incremented on a copy first; on failure the exception is raised inside
        // TrapEvent before stepStarting, so a failed increment starts no step and changes no
        // field.
        if (!IncrementMac(r))
            throw std::invalid_argument("Type mismatch: a MAC address byte is not hexadecimal");
        emit stepStarting("Increment");
        // Each MAC byte field gets its text separately, so each one emits its own textChanged.
        for (std::size_t i = 0; i < c_.txtMAC.size(); ++i)
            c_.txtMAC[i]->setText(QString::fromLatin1(r.txtMAC[i]));
    });
}

} // namespace kivo::editor
