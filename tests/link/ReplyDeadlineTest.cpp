// SPDX-License-Identifier: GPL-3.0-or-later
// Each reply byte's time-out counts from the byte before it, on a paced line against a
// simulated unit that stops in the middle of its replies; and a port that goes away in the
// middle of a write.
#include <gtest/gtest.h>

#include <chrono>

#include "LinkOnSim.h"
#include "LinkTexts.h"
#include "RecordDefaults.h"

namespace kivo::test {
namespace {

constexpr int kRate1200 = 0; // the first of the PC's rates

struct Pause {
    int rateIndex;
    int pauseMs;
    bool read; // 250 ms per byte: a shorter pause is waited out, a longer one is a failure
};

void PrintTo(const Pause& p, std::ostream* os) {
    *os << kRateItems[static_cast<std::size_t>(p.rateIndex)].text << " baud, " << p.pauseMs
        << " ms";
}

class ReplyDeadline : public ::testing::TestWithParam<Pause> {};

TEST_P(ReplyDeadline, APauseInsideAReplyIsTimedFromTheLastByte) {
    const Pause p = GetParam();
    sim::DriverOptions options = UnitAt(p.rateIndex);
    options.pace = true;
    options.readPauseMs = p.pauseMs;
    options.readPauseAfter = 2;
    sim::SimThread sim({}, options);
    RecordingReporter reporter;
    UnitLink link(reporter);
    link.SetSelection({sim.DevicePath(), p.rateIndex, kFormatN81});
    BlockData data{};
    EXPECT_EQ(link.ReadBlock(5, data), p.read);
    if (p.read) {
        EXPECT_TRUE(reporter.messages.empty());
        EXPECT_TRUE(std::equal(data.begin(), data.end(), sim.Image().begin() + 5 * 16));
    } else {
        EXPECT_EQ(reporter.MessageTexts(), std::vector<std::string>{kMsgGetFailure});
    }
}

INSTANTIATE_TEST_SUITE_P(PacedLines, ReplyDeadline,
                         ::testing::Values(Pause{kRate1200, 200, true},
                                           Pause{kRate1200, 300, false},
                                           Pause{kRate2400, 200, true},
                                           Pause{kRate2400, 300, false}));

TEST(AdapterLatency, RepliesThatFollowEachOtherWaitForTheAdaptersTimer) {
    // Each read reply (35 bytes, less than a packet) waits until the timer has run since the
    // reply before it: a read of 256 blocks takes 255 timer periods at least.
    constexpr int kTimerMs = 4;
    sim::DriverOptions options = UnitAt(kRate9600);
    options.adapterLatencyMs = kTimerMs;
    sim::SimThread sim({}, options);
    RecordingReporter reporter;
    UnitLink link(reporter);
    link.SetSelection({sim.DevicePath(), kRate9600, kFormatN81});
    EepromImage unit{};
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(link.ReadForComparison(unit));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(255 * kTimerMs));
    EXPECT_EQ(unit, sim.Image());
}

TEST(PortGone, InTheMiddleOfAWriteItSaysWhereAndTriesNoMore) {
    sim::Config config;
    config.faults.vanishAtBlock = 108;
    LinkOnSim s(config);
    s.Connect();
    ConfigurationRecord record = StartupRecord();
    record.txtRIC[SlotOpen(0)] = "1234567";
    s.link.SetConfiguration(s.sim.Image(), record);
    EXPECT_EQ(s.link.Write(), LinkOutcome::Failed);
    EXPECT_EQ(s.EventsOf(sim::Event::Kind::WriteBlock).size(), 109u); // blocks 0..108, once
    EXPECT_TRUE(s.EventsOf(sim::Event::Kind::ReadBlock).empty());
    EXPECT_TRUE(s.EventsOf(sim::Event::Kind::Reset).empty());
    EXPECT_EQ(s.reporter.MessageTexts(), std::vector<std::string>{kMsgPutFailure});
    EXPECT_EQ(s.reporter.Status(), std::string(kOutcomePortGone) +
                                       " (the unit's port went away at block 108 of 240, pass 1)");
    EXPECT_TRUE(s.link.WriteSentBlocks());
    EXPECT_FALSE(s.link.comms().PortOpen());
}

} // namespace
} // namespace kivo::test
