// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "FieldCatalogue.h"
#include "FormBehaviour.h"
#include "FormControls.h"
#include "Synth.h"

namespace kivo::editor {

namespace {

// A text longer than its box is shown from its start, unless the user is typing in it.
void SetText(QLineEdit* box, const std::string& text) {
    box->setText(QString::fromLatin1(text));
    if (!box->hasFocus()) box->setCursorPosition(0);
}

// Sets one control from its field. FieldControls checked each control's type against the
// field's kind.
void ShowField(const FieldControl& f, const ConfigurationRecord& r) {
    const std::string value = f.field->Get(r);
    switch (f.field->kind) {
    case FieldKind::Text:
        SetText(static_cast<QLineEdit*>(f.control), value);
        break;
    case FieldKind::List:
        static_cast<QComboBox*>(f.control)->setCurrentIndex(std::stoi(value));
        break;
    case FieldKind::Check:
    case FieldKind::Option:
        static_cast<QAbstractButton*>(f.control)->setChecked(value != "0");
        break;
    }
}

// Reads one field from its control.
void ReadField(const FieldControl& f, ConfigurationRecord& r) {
    const FieldRef ref = RefOf(r, f.field->id, f.field->index);
    switch (f.field->kind) {
    case FieldKind::Text:
        *std::get<std::string*>(ref) =
            static_cast<const QLineEdit*>(f.control)->text().toLatin1().toStdString();
        break;
    case FieldKind::List:
        *std::get<int*>(ref) = static_cast<const QComboBox*>(f.control)->currentIndex();
        break;
    case FieldKind::Check:
        *std::get<int*>(ref) = static_cast<const QAbstractButton*>(f.control)->isChecked() ? 1 : 0;
        break;
    case FieldKind::Option:
        *std::get<bool*>(ref) = static_cast<const QAbstractButton*>(f.control)->isChecked();
        break;
    }
}

// Selects option `index` of a group, or none for -1 (the group is briefly non-exclusive).
template <std::size_t N> void SelectOption(const std::array<QRadioButton*, N>& options, int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < N) {
        options[static_cast<std::size_t>(index)]->setChecked(true);
        return;
    }
    for (QRadioButton* option : options) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

} // namespace

void ShowRecord(FormControls& c, FormNumbers& n, const ConfigurationRecord& r) {
    // The user's fields and the unit's lines, in the record's order.
    for (const FieldControl& f : c.fields)
        if (f.field->kind != FieldKind::Option && f.field->source != FieldSource::Derived)
            ShowField(f, r);
    n.LayoutVersion = r.LayoutVersion;

    // Transmitter: the type option, then the counters and the frequency the record holds, then
    // the spacing option, whose selection aligns the frequency to the spacing.
    (r.optSynth ? c.optSynth : c.optECTX)->setChecked(true);
    ShowTransmitterType(c);
    n.ChannelSpacing = r.ChannelSpacing;
    n.TxFrequency = r.TxFrequency;
    for (const FieldControl& f : c.fields)
        if (f.field->source == FieldSource::Derived) ShowField(f, r);
    SetText(c.txtFreq, FormatFrequency(r.TxFrequency));
    SelectOption(c.optChanSpace, r.optChanSpace);
}

ConfigurationRecord ReadRecord(const FormControls& c, const FormNumbers& n) {
    ConfigurationRecord r;
    for (const FieldControl& f : c.fields)
        ReadField(f, r);
    r.LayoutVersion = n.LayoutVersion;
    r.ChannelSpacing = n.ChannelSpacing;
    r.TxFrequency = n.TxFrequency;
    r.optChanSpace = -1;
    for (std::size_t i = 0; i < c.optChanSpace.size(); ++i)
        if (c.optChanSpace[i]->isChecked()) r.optChanSpace = static_cast<int>(i);
    return r;
}

} // namespace kivo::editor
