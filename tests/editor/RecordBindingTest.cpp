// SPDX-License-Identifier: GPL-3.0-or-later
// The window shows a record and yields it back unchanged; what the trim puts out of reach still
// decodes and packs; setting fields from the program runs the same reactions as an edit.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <set>

#include "Decode.h"
#include "EditWatch.h"
#include "EditorFixture.h"
#include "Encode.h"
#include "FieldCatalogue.h"
#include "FieldControls.h"
#include "RecordDefaults.h"

namespace kivo::editor::test {
namespace {

using RecordBindingTest = EditorTest;

// A record in which every stored field holds a value of its own, as decoding leaves it.
ConfigurationRecord DistinctRecord(EepromImage& image) {
    ConfigurationRecord r = StartupRecord();
    for (const FieldInfo& f : FieldCatalogue()) {
        const std::string_view member = f.Member();
        const int i = f.index;
        switch (f.kind) {
        case FieldKind::List:
            f.Set(r, std::to_string((i + 1) % static_cast<int>(f.items.size())));
            break;
        case FieldKind::Check:
            f.Set(r, "1");
            break;
        case FieldKind::Option:
            break;
        case FieldKind::Text:
            if (!f.rule) {
                if (member == "txtMsg") f.Set(r, "Message " + std::to_string(i));
                if (member == "txtComp2") f.Set(r, std::to_string(10 * i + 1));
                break;
            }
            switch (*f.rule) {
            case Rule::RICinvalid:
                f.Set(r, std::to_string(1000000 + 1000 * i));
                break;
            case Rule::TimeGT2550:
                f.Set(r, std::to_string(10 * (i + 1)));
                break;
            case Rule::TimeGT655350:
                f.Set(r, "3600");
                break;
            case Rule::TimeGT65535:
                f.Set(r, std::to_string(1234 + i));
                break;
            case Rule::TimeGT255:
                f.Set(r, "7");
                break;
            case Rule::IPinvalid:
                f.Set(r, std::to_string(10 + i));
                break;
            case Rule::MACinvalid:
                f.Set(r, Hex2(0x1A + i));
                break;
            }
        }
    }
    r.optSynth = true;
    r.optECTX = false;
    r.txtRCnt = "2520";
    r.txtNCnt = "91810";
    EXPECT_TRUE(PackEEprom(r, image).empty());
    ConfigurationRecord decoded = StartupRecord();
    const DecodeResult result = InterpretEEprom(image, decoded);
    EXPECT_TRUE(result.problems.empty());
    return decoded;
}

TEST_F(RecordBindingTest, ShowsAndYieldsEveryFieldEvenBehindTheTrim) {
    Open(true);
    EepromImage image{};
    const ConfigurationRecord r = DistinctRecord(image);
    window->form().setRecord(r);
    EXPECT_EQ(window->form().record(), r);
    // Packing what the window yields gives the same image: nothing behind the trim is lost.
    EepromImage again = image;
    ASSERT_TRUE(PackEEprom(window->form().record(), again).empty());
    EXPECT_EQ(again, image);
    EXPECT_EQ(c().txtFreq->text(), "459.050 000");
    EXPECT_TRUE(c().optChanSpace[0]->isChecked());
    EXPECT_TRUE(messages.empty());
}

TEST_F(RecordBindingTest, TextsAreOneByteACharacterLikeTheUnitsImage) {
    Open(true);
    ConfigurationRecord r = window->form().record();
    r.txtMsg[3] = "Caf\xE9 \xB0"
                  "C";
    window->form().setRecord(r);
    EXPECT_EQ(c().txtMsg[3]->text(), QString::fromUtf8("Caf\u00e9 \u00b0C"));
    EXPECT_EQ(window->form().record().txtMsg[3], r.txtMsg[3]);
    EepromImage image{};
    ASSERT_TRUE(PackEEprom(window->form().record(), image).empty());
    EXPECT_EQ(image[640 + 10 + 3], 0xE9);
}

TEST_F(RecordBindingTest, SettingFieldsRunsTheirReactions) {
    Open(true);
    ConfigurationRecord r = window->form().record();
    r.txtComp2 = {"1", "10", "10", "20"};
    r.optSynth = true;
    r.optECTX = false;
    window->form().setRecord(r);
    EXPECT_FALSE(c().lblComp2Overlap->isHidden());
    EXPECT_FALSE(c().frmSynthTxFreq->isHidden());
    EXPECT_TRUE(c().chkTxTemperature->isHidden());

    r.txtComp2 = {"1", "10", "11", "20"};
    r.optSynth = false;
    r.optECTX = true;
    window->form().setRecord(r);
    EXPECT_TRUE(c().lblComp2Overlap->isHidden());
    EXPECT_TRUE(c().frmSynthTxFreq->isHidden());
    EXPECT_FALSE(c().chkTxTemperature->isHidden());

    // An emptied Comp 2 value becomes 0 as it is set.
    r.txtComp2 = {"", "0", "0", "0"};
    window->form().setRecord(r);
    EXPECT_EQ(c().txtComp2[0]->text(), "0");
}

TEST_F(RecordBindingTest, SpacingOutsideTheTableSelectsNoOptionAndKeepsTheCounters) {
    Open(true);
    EepromImage image{};
    ConfigurationRecord r = window->form().record();
    r.optSynth = true;
    r.optECTX = false;
    r.txtRCnt = "2017";
    r.txtNCnt = "73448";
    ASSERT_TRUE(PackEEprom(r, image).empty());
    ConfigurationRecord decoded = window->form().record();
    const DecodeResult result = InterpretEEprom(image, decoded);
    ASSERT_FALSE(result.problems.empty());
    window->form().setRecord(decoded);
    EXPECT_FALSE(c().optChanSpace[0]->isChecked());
    EXPECT_FALSE(c().optChanSpace[1]->isChecked());
    EXPECT_EQ(c().txtRCnt->text(), "2017");
    EXPECT_EQ(window->form().record(), decoded);
}

// The form finds its controls through the field catalogue: every field but the layout version
// (which every save writes) has one control, and a change of any control the user or the form
// sets is an edit, while the lines the unit reports are not.
TEST_F(RecordBindingTest, EveryCatalogueFieldHasOneControlAndItsChangesAreWatched) {
    Open(true);
    std::multiset<std::string> bound;
    for (const FieldControl& f : c().fields)
        bound.insert(f.field->name);
    for (const FieldInfo& f : FieldCatalogue())
        EXPECT_EQ(bound.count(f.name), f.source == FieldSource::Save ? 0u : 1u) << f.name;

    QObject context;
    int changes = 0;
    WatchRecordEdits(c(), &context, [&] { ++changes; });
    for (const FieldControl& f : c().fields) {
        changes = 0;
        switch (f.field->kind) {
        case FieldKind::Text: {
            auto* box = static_cast<QLineEdit*>(f.control);
            box->setText(box->text() + "1");
            break;
        }
        case FieldKind::List: {
            auto* list = static_cast<QComboBox*>(f.control);
            list->setCurrentIndex((list->currentIndex() + 1) % list->count());
            break;
        }
        case FieldKind::Check:
        case FieldKind::Option: {
            // An option button can only be selected; the selected one is reached through the
            // other of its group.
            auto* button = static_cast<QAbstractButton*>(f.control);
            if (f.field->kind == FieldKind::Option && button->isChecked()) continue;
            button->setChecked(!button->isChecked());
            break;
        }
        }
        EXPECT_EQ(changes > 0, f.field->source != FieldSource::Unit) << f.field->name;
    }
}

// A form that lacks a field's control, or names another kind of control after it, stops
// start-up with the field's name instead of showing a form that loses the field.
TEST(FieldControlsTest, AMissingOrWrongControlIsNamed) {
    const auto message = [](const QWidget& form) -> std::string {
        FormControls c;
        try {
            IndexFieldControls(c, &form);
        } catch (const std::logic_error& e) {
            return e.what();
        }
        return "no error";
    };
    QWidget empty;
    EXPECT_NE(message(empty).find("txtRIC_0"), std::string::npos) << message(empty);

    QWidget wrongKind;
    (new QComboBox(&wrongKind))->setObjectName("txtRIC_0");
    EXPECT_NE(message(wrongKind).find("txtRIC_0"), std::string::npos) << message(wrongKind);
}

} // namespace
} // namespace kivo::editor::test
