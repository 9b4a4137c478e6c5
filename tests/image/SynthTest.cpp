// SPDX-License-Identifier: GPL-3.0-or-later
// Synthesizer arithmetic: frequency text, counters, spacing choice and steps.
#include <gtest/gtest.h>

#include "RecordDefaults.h"
#include "Synth.h"

namespace kivo {
namespace {

TEST(Synth, FrequencyText) {
    // Hertz become megahertz with six decimals, split by a space after the third: 459056250 gives
    // 459.056 250, and negative values keep the same form.
    const std::pair<double, const char*> cases[] = {
        {459050000, "459.050 000"}, {459056250, "459.056 250"}, {0, "0.000 000"},
        {-500000, "-0.500 000"},    {1, "0.000 001"},           {2999999999.0, "2999.999 999"},
    };
    for (const auto& [hz, text] : cases)
        EXPECT_EQ(FormatFrequency(hz), text);
}

TEST(Synth, CounterText) {
    // Whole values print with no decimal point and -0.0 prints as 0; a fraction such as 12600000 /
    // 6246 prints with fifteen significant digits.
    EXPECT_EQ(CounterText(2016), "2016");
    EXPECT_EQ(CounterText(73448), "73448");
    EXPECT_EQ(CounterText(-80), "-80");
    EXPECT_EQ(CounterText(-0.0), "0");
    EXPECT_EQ(CounterText(12600000.0 / 6246), "2017.29106628242");
}

// The sequence a user sees pressing "+", then choosing 5.00 kHz, then 6.25 kHz again.
TEST(Synth, StepAndSpacingSequence) {
    ConfigurationRecord r = StartupRecord();
    EXPECT_EQ(DisplayFreq(r), "459.050 000");
    EXPECT_EQ(r.txtRCnt, "2016");
    EXPECT_EQ(r.txtNCnt, "73448");

    // One "+" adds the spacing: 459050000 + 6250 = 459056250, and N becomes 459056250 / 6250 =
    // 73449.
    EXPECT_EQ(StepFrequency(r, r.ChannelSpacing), "459.056 250");
    EXPECT_EQ(r.txtNCnt, "73449");

    // Index 0 is 5 kHz: the frequency drops to 459055000, then R = 12600000 / 5000 = 2520 and N =
    // 459055000 / 5000 = 91811. Index 1 then drops it to 459050000, which is 73448 steps of 6250.
    EXPECT_EQ(ChooseChannelSpacing(r, 0), "459.055 000");
    EXPECT_EQ(r.optChanSpace, 0);
    EXPECT_EQ(r.txtRCnt, "2520");
    EXPECT_EQ(r.txtNCnt, "91811");

    EXPECT_EQ(ChooseChannelSpacing(r, 1), "459.050 000");
    EXPECT_EQ(r.txtRCnt, "2016");
    EXPECT_EQ(r.txtNCnt, "73448");
}

TEST(Synth, StepsHaveNoLimit) {
    ConfigurationRecord r = StartupRecord();
    r.TxFrequency = 500000;
    // Nothing clamps the frequency: 500000 - 1000000 gives -500000, and N is -500000 / 6250 = -80.
    EXPECT_EQ(StepFrequency(r, -1000000), "-0.500 000");
    EXPECT_EQ(r.txtNCnt, "-80");
    for (double step : {25000.0, 100000.0, 1000000.0}) {
        const double before = r.TxFrequency;
        StepFrequency(r, step);
        EXPECT_EQ(r.TxFrequency, before + step);
    }
}

TEST(Synth, SpacingChoiceAlignsTowardZero) {
    struct Case {
        double frequency;
        int index;
        double aligned;
    };
    // Alignment truncates toward zero: -1001250 becomes -1000000 at 5 kHz, and 6249 becomes 0 at
    // 6.25 kHz. 3000001000 lies beyond the signed 32-bit range and still aligns exactly.
    for (const Case c :
         {Case{459056250, 0, 459055000}, Case{459055000, 1, 459050000}, Case{-1001250, 0, -1000000},
          Case{3000001000.0, 0, 3000000000.0}, Case{6249, 1, 0}}) {
        ConfigurationRecord r = StartupRecord();
        r.TxFrequency = c.frequency;
        ChooseChannelSpacing(r, c.index);
        EXPECT_EQ(r.TxFrequency, c.aligned) << c.frequency;
        EXPECT_EQ(r.ChannelSpacing, ChannelSpacingTable[static_cast<std::size_t>(c.index)]);
    }
    ConfigurationRecord r = StartupRecord();
    EXPECT_THROW(ChooseChannelSpacing(r, 2), std::out_of_range);
}

TEST(Synth, NoSpacingLeavesTheCounters) {
    ConfigurationRecord r = StartupRecord();
    // With a spacing of zero, both counter texts are left untouched, yet the frequency is still
    // shown.
    r.ChannelSpacing = 0;
    r.txtRCnt = "0";
    r.txtNCnt = "5";
    EXPECT_EQ(DisplayFreq(r), "459.050 000");
    EXPECT_EQ(r.txtRCnt, "0");
    EXPECT_EQ(r.txtNCnt, "5");
}

} // namespace
} // namespace kivo
