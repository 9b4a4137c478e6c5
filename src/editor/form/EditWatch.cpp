// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditWatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "FieldCatalogue.h"
#include "FormControls.h"

namespace kivo::editor {

namespace {

// Each overload connects the signal its control kind emits to a copy of `changed`. The connections
// are bound to `context`, so they go away with it.
struct Watcher {
    QObject* context;
    std::function<void()> changed;

    void operator()(QLineEdit* box) const {
        QObject::connect(box, &QLineEdit::textChanged, context, [f = changed] { f(); });
    }
    void operator()(QComboBox* list) const {
        QObject::connect(list, &QComboBox::currentIndexChanged, context, [f = changed] { f(); });
    }
    void operator()(QAbstractButton* button) const {
        QObject::connect(button, &QAbstractButton::toggled, context, [f = changed] { f(); });
    }
    // This overload serves control arrays such as optChanSpace and txtFreq, watching each element.
    template <class W, std::size_t N> void operator()(const std::array<W*, N>& widgets) const {
        for (W* w : widgets)
            (*this)(w);
    }
};

} // namespace

void WatchRecordEdits(const FormControls& c, QObject* context,
                      const std::function<void()>& changed) {
    const Watcher watch{context, changed};
    for (const FieldControl& f : c.fields) {
        // Fields the unit reports are not edits, so filling them in on connecting does not raise
        // `changed`.
        if (f.field->source == FieldSource::Unit) continue;
        switch (f.field->kind) {
        case FieldKind::Text:
            watch(static_cast<QLineEdit*>(f.control));
            break;
        case FieldKind::List:
            watch(static_cast<QComboBox*>(f.control));
            break;
        case FieldKind::Check:
        case FieldKind::Option:
            // Check boxes and option buttons both report through toggled. Switching an option
            // toggles two buttons, so `changed` can run twice for one choice.
            watch(static_cast<QAbstractButton*>(f.control));
            break;
        }
    }
    // The synthesizer state the form keeps beside the catalogue's fields.
    watch(c.optChanSpace);
    watch(c.txtFreq);
}

// Both records are taken by value. Each unit-reported element is made the same in both copies, so
// only the fields a user can edit decide equality, and the callers' records stay untouched.
bool SameEdits(ConfigurationRecord a, ConfigurationRecord b) {
    for (const FieldInfo& field : FieldCatalogue())
        if (field.source == FieldSource::Unit) CopyElement(a, b, field.id, field.index);
    return a == b;
}

} // namespace kivo::editor
