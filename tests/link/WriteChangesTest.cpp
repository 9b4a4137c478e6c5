// SPDX-License-Identifier: GPL-3.0-or-later
// Writing only the blocks that differ from what the unit holds, and what a failed write tells,
// against a simulated unit over the real serial code.
#include <gtest/gtest.h>

#include "Encode.h"
#include "LinkOnSim.h"
#include "LinkTexts.h"
#include "RecordDefaults.h"

namespace kivo::test {
namespace {

using Kind = sim::Event::Kind;

// PackEEprom reports its problems in its return value, so an empty return means the record packed;
// the image is taken by value, so the caller's copy stays as it was.
EepromImage Packed(const ConfigurationRecord& record, EepromImage image) {
    EXPECT_TRUE(PackEEprom(record, image).empty());
    return image;
}

// The blocks among 0..239 in which the two images differ.
std::vector<int> ChangedBlocks(const EepromImage& a, const EepromImage& b) {
    // Only blocks below kWriteBlockCount are compared, the range a write covers.
    std::vector<int> blocks;
    for (int block = 0; block < static_cast<int>(kWriteBlockCount); ++block)
        if (!std::equal(a.begin() + 16 * block, a.begin() + 16 * block + 16,
                        b.begin() + 16 * block))
            blocks.push_back(block);
    return blocks;
}

std::vector<int> BlocksOf(const std::vector<sim::Event>& events) {
    std::vector<int> blocks;
    for (const auto& e : events)
        blocks.push_back(e.block);
    return blocks;
}

// A unit holding the start-up configuration, connected and read, as a technician has it
// before editing; `edit` changes the record that is then written.
struct ChangedOnSim {
    // s is the first member, so it is built before the body uses it; the unit starts from the
    // factory image packed with the start-up record.
    explicit ChangedOnSim(std::function<void(ConfigurationRecord&)> edit, sim::Config config = {})
        : s(std::move(config), kRate9600, kRate9600, Packed(StartupRecord(), sim::FactoryImage())) {
        s.Connect();
        EXPECT_TRUE(s.link.Read());
        unitHeld = s.link.Image();
        record = s.link.Record();
        edit(record);
        // Packs the edited record over what the unit holds, so changed lists exactly the blocks a
        // write of the changes should send.
        expected = Packed(record, unitHeld);
        changed = ChangedBlocks(unitHeld, expected);
        // Clears the reporter and the event log so the test sees only what WriteChanges does.
        s.reporter = RecordingReporter();
        s.sim.ClearEvents();
        s.link.SetConfiguration(unitHeld, record);
    }
    // Compares against the image read from the unit, so only blocks that differ from it are sent.
    LinkOutcome Write() { return s.link.WriteChanges(unitHeld); }

    LinkOnSim s;
    EepromImage unitHeld{};
    ConfigurationRecord record;
    EepromImage expected{};
    std::vector<int> changed;
};

void OneRic(ConfigurationRecord& r) {
    r.txtRIC[SlotOpen(0)] = "1234567";
}
void TwoRics(ConfigurationRecord& r) {
    r.txtRIC[SlotOpen(0)] = "1234567";
    r.txtRIC[SlotOpen(7)] = "7654321";
}

TEST(WriteChanges, AOneRicChangeWritesAndVerifiesThatBlockAloneAndResets) {
    ChangedOnSim c(OneRic);
    ASSERT_EQ(c.changed.size(), 1u);
    // The single changed block is written once, read back once, and then the unit is reset.
    EXPECT_EQ(c.Write(), LinkOutcome::Done);
    EXPECT_EQ(BlocksOf(c.s.EventsOf(Kind::WriteBlock)), c.changed);
    EXPECT_EQ(BlocksOf(c.s.EventsOf(Kind::ReadBlock)), c.changed);
    EXPECT_EQ(c.s.EventsOf(Kind::Reset).size(), 1u);
    // All 4096 bytes match the packed image, so no other block was touched.
    EXPECT_EQ(c.s.sim.Image(), c.expected); // byte for byte, all 4096
    EXPECT_TRUE(c.s.reporter.messages.empty());
    EXPECT_EQ(c.s.reporter.Status(), kOutcomeWritten);
    EXPECT_FALSE(c.s.link.comms().PortOpen());
}

TEST(WriteChanges, ARefusedChangedBlockIsSentAgain) {
    sim::Config config;
    // A first unit finds which block the edit changes, so that a second unit can refuse that block
    // once.
    ChangedOnSim probe(OneRic);
    config.faults.nakBlock = probe.changed.at(0);
    config.faults.nakCount = 1;
    ChangedOnSim c(OneRic, config);
    EXPECT_EQ(c.Write(), LinkOutcome::Done);
    std::vector<int> accepted;
    for (const auto& e : c.s.EventsOf(Kind::WriteBlock)) {
        EXPECT_EQ(e.block, c.changed[0]);
        accepted.push_back(e.accepted);
    }
    // The changed block is refused, then accepted on its second sending; no other block is
    // written.
    EXPECT_EQ(accepted, (std::vector<int>{0, 1}));
    EXPECT_EQ(c.s.sim.Image(), c.expected);
    EXPECT_TRUE(c.s.reporter.messages.empty());
}

TEST(WriteChanges, AReadBackDifferenceMakesASecondPassOverTheDifferingBlocksOnly) {
    ChangedOnSim probe(TwoRics);
    ASSERT_EQ(probe.changed.size(), 2u);
    sim::Config config;
    config.faults.badStoreBlock = probe.changed[1];
    // The second changed block is stored wrongly on its first write only, so its read-back differs
    // once.
    config.faults.badStoreCount = 1; // the first write of it does not take
    ChangedOnSim c(TwoRics, config);
    EXPECT_EQ(c.Write(), LinkOutcome::Done);
    // Pass one writes and reads both blocks; pass two writes and reads only the one that differed.
    const std::vector<int> twoPasses{c.changed[0], c.changed[1], c.changed[1]};
    EXPECT_EQ(BlocksOf(c.s.EventsOf(Kind::WriteBlock)), twoPasses);
    EXPECT_EQ(BlocksOf(c.s.EventsOf(Kind::ReadBlock)), twoPasses);
    EXPECT_EQ(c.s.EventsOf(Kind::Reset).size(), 1u);
    EXPECT_EQ(c.s.sim.Image(), c.expected);
    EXPECT_EQ(c.s.reporter.Status(), kOutcomeWritten);
}

TEST(WriteChanges, WhenNothingDiffersNothingIsSent) {
    ChangedOnSim c([](ConfigurationRecord&) {});
    ASSERT_TRUE(c.changed.empty());
    // With no differing block, no byte goes to the unit, not even a reset, and the link stays
    // connected.
    EXPECT_EQ(c.Write(), LinkOutcome::Unchanged);
    EXPECT_TRUE(c.s.sim.Events().empty()); // no write, no read, no reset
    EXPECT_TRUE(c.s.reporter.messages.empty());
    EXPECT_EQ(c.s.reporter.Status(), kOutcomeAlreadyHeld);
    EXPECT_EQ(c.s.sim.Image(), c.unitHeld);
    EXPECT_TRUE(c.s.link.IsConnected());
}

TEST(WriteChanges, ABlockThatNeverVerifiesIsNamedOnceAfterTheLastPass) {
    ChangedOnSim probe(OneRic);
    sim::Config config;
    // Byte 3 of the changed block always reads back wrong, so that block never verifies.
    config.faults.corruptAddress = 16 * probe.changed.at(0) + 3;
    ChangedOnSim c(OneRic, config);
    EXPECT_EQ(c.Write(), LinkOutcome::Failed);
    // Each of the three passes sends and reads back only that block, then the unit is reset.
    const std::vector<int> threePasses(3, c.changed[0]);
    EXPECT_EQ(BlocksOf(c.s.EventsOf(Kind::WriteBlock)), threePasses);
    EXPECT_EQ(BlocksOf(c.s.EventsOf(Kind::ReadBlock)), threePasses);
    EXPECT_EQ(c.s.EventsOf(Kind::Reset).size(), 1u);
    EXPECT_TRUE(c.s.link.WriteSentBlocks());
    const std::string where =
        "block " + std::to_string(c.changed[0]) + " still differs after pass 3";
    EXPECT_EQ(c.s.reporter.Status(), std::string(kOutcomeNotVerified) + " (" + where + ")");
    std::vector<std::string> told;
    for (const auto& w : c.s.reporter.failures)
        if (!w.empty()) told.push_back(w);
    // Among the failure descriptions, the only non-empty one names the block once, after pass 3.
    EXPECT_EQ(told, std::vector<std::string>{where});
}

} // namespace
} // namespace kivo::test
