// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency editor: step buttons, channel spacing with alignment, the self-restoring
// frequency box and the transmitter type reactions.
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "EditorFixture.h"
#include "Encode.h"

namespace kivo::editor::test {
namespace {

class SynthEditorTest : public EditorTest {
  protected:
    // Every test starts from a freshly opened form, whose frequency the first test expects to read
    // 459.050 000.
    void SetUp() override {
        EditorTest::SetUp();
        Open(false);
    }
    struct Shown {
        std::string frequency, r, n;
    };
    // Reads back the frequency box and the R and N counter boxes as the text the user sees.
    Shown Display() {
        return {c().txtFreq->text().toStdString(), c().txtRCnt->text().toStdString(),
                c().txtNCnt->text().toStdString()};
    }
};

TEST_F(SynthEditorTest, StepAndSpacingSequence) {
    struct Step {
        // A pointer to member, so one table can name any step button of FormControls.
        QPushButton* FormControls::*control;
        int spacing; // -1: a step button, else optChanSpace(spacing)
        const char* frequency;
        const char* r;
        const char* n;
    };
    // Traced values: with R 2016 each N step is 6.25 kHz (73448 x 6.25 kHz = 459.050 MHz), and
    // with R 2520 it is 5 kHz, both from 12.6 MHz. cmdFAdd, cmdFAdd2, cmdFAdd3 and cmdFAdd4 add 1,
    // 4, 16 and 160 steps (6.25 kHz, 25 kHz, 100 kHz, 1 MHz). A spacing change aligns down:
    // 459.05625 MHz is 91811.25 steps of 5 kHz, kept as 91811 = 459.055 MHz, and back at 6.25 kHz
    // that is 73448.8 steps, kept as 73448 = 459.050 MHz.
    const Step sequence[] = {
        {&FormControls::cmdFAdd, -1, "459.056 250", "2016", "73449"},
        {nullptr, 0, "459.055 000", "2520", "91811"},
        {nullptr, 1, "459.050 000", "2016", "73448"},
        {&FormControls::cmdFAdd2, -1, "459.075 000", "2016", "73452"},
        {&FormControls::cmdFAdd3, -1, "459.175 000", "2016", "73468"},
        {&FormControls::cmdFAdd4, -1, "460.175 000", "2016", "73628"},
        {&FormControls::cmdFSub4, -1, "459.175 000", "2016", "73468"},
        {&FormControls::cmdFSub3, -1, "459.075 000", "2016", "73452"},
        {&FormControls::cmdFSub2, -1, "459.050 000", "2016", "73448"},
        {&FormControls::cmdFSub, -1, "459.043 750", "2016", "73447"},
    };
    // Starts from the reset state.
    EXPECT_EQ(Display().frequency, "459.050 000");
    for (const Step& step : sequence) {
        // A negative spacing picks the button through the member pointer; otherwise the spacing
        // indexes the optChanSpace options.
        if (step.spacing < 0)
            (c().*step.control)->click();
        else
            c().optChanSpace[std::size_t(step.spacing)]->click();
        const Shown shown = Display();
        EXPECT_EQ(shown.frequency, step.frequency);
        EXPECT_EQ(shown.r, step.r) << step.frequency;
        EXPECT_EQ(shown.n, step.n) << step.frequency;
    }
    // No step in the whole sequence may raise a message.
    EXPECT_TRUE(messages.empty());
}

TEST_F(SynthEditorTest, NothingStopsTheFrequencyAtZero) {
    ConfigurationRecord r = window->form().record();
    // The frequency is held in hertz: 500000 reads as 0.500 000 MHz, and N 80 matches it at 6.25
    // kHz per step.
    r.TxFrequency = 500000;
    r.txtNCnt = "80";
    window->form().setRecord(r);
    // Stepping down 1 MHz (160 steps) gives -0.5 MHz and N 80 - 160 = -80, so no lower bound is
    // applied to either.
    c().cmdFSub4->click();
    EXPECT_EQ(c().txtFreq->text(), "-0.500 000");
    EXPECT_EQ(c().txtNCnt->text(), "-80");
}

TEST_F(SynthEditorTest, TypingIntoTheFrequencyBoxRestoresIt) {
    Activate();
    ShowTabOf(c().txtFreq);
    ConfigurationRecord r = window->form().record();
    r.optSynth = true;
    r.optECTX = false;
    window->form().setRecord(r);
    // With the cursor at the end, both a typed digit and a backspace are taken back at once, and
    // the N counter stays as it was.
    c().txtFreq->setFocus();
    c().txtFreq->end(false);
    QTest::keyClick(c().txtFreq, Qt::Key_7);
    EXPECT_EQ(c().txtFreq->text(), "459.050 000");
    QTest::keyClick(c().txtFreq, Qt::Key_Backspace);
    EXPECT_EQ(c().txtFreq->text(), "459.050 000");
    EXPECT_EQ(c().txtNCnt->text(), "73448");
}

TEST_F(SynthEditorTest, TransmitterTypeShowsItsOwnControlsAndChangesNothingElse) {
    // The box is checked before the switch, so the test can see that a hidden control keeps its
    // value.
    c().chkTxTemperature->setChecked(true);
    c().optSynth->click();
    EXPECT_FALSE(c().frmSynthTxFreq->isHidden());
    EXPECT_TRUE(c().chkTxTemperature->isHidden());
    EXPECT_TRUE(c().chkTxTemperature->isChecked());
    EXPECT_EQ(c().txtRCnt->text(), "2016");
    // The hidden temperature inhibit is still packed.
    EepromImage image{};
    ASSERT_TRUE(PackEEprom(window->form().record(), image).empty());
    EXPECT_EQ(image[2598], 0x03);

    // Switching back hides the synthesizer frame and shows the temperature box again; the packed
    // byte changes with the transmitter type alone, the check box staying set.
    c().optECTX->click();
    EXPECT_TRUE(c().frmSynthTxFreq->isHidden());
    EXPECT_FALSE(c().chkTxTemperature->isHidden());
    ASSERT_TRUE(PackEEprom(window->form().record(), image).empty());
    EXPECT_EQ(image[2598], 0x02);
}

} // namespace
} // namespace kivo::editor::test
