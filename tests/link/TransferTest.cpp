// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the configuration EEPROM of a simulated unit over the real serial code.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "Decode.h"
#include "Encode.h"
#include "LinkOnSim.h"
#include "LinkTexts.h"
#include "RecordDefaults.h"

namespace kivo::test {
namespace {

using Kind = sim::Event::Kind;

// An image in which no two blocks hold the same byte at any offset and no block holds one byte
// twice (7 is odd, so 7b takes 256 values over the blocks; 23i takes 16 values over a block's
// offsets): a block stored in another's place, or its bytes shuffled, shows in every byte.
EepromImage Patterned() {
    // Byte b * 16 + i is 7b + 23i + 3 modulo 256; for example block 2, offset 3 holds 14 + 69 + 3
    // = 86.
    EepromImage image{};
    for (std::size_t b = 0; b < kBlockCount; ++b)
        for (std::size_t i = 0; i < kBlockSize; ++i)
            image[kBlockSize * b + i] = static_cast<std::uint8_t>(7 * b + 23 * i + 3);
    return image;
}

// A configuration a technician might have entered.
ConfigurationRecord Edited() {
    // Starts from the start-up record so that only these fields differ from the defaults.
    ConfigurationRecord record = StartupRecord();
    record.txtRIC[SlotOpen(0)] = "1234567";
    record.txtMsg[SlotOpen(0)] = "Door 1 open";
    record.txtRepTimeOpen[2] = "30";
    record.txtIP = {"192", "168", "1", "20"};
    return record;
}

std::vector<int> BlocksOf(const std::vector<sim::Event>& events) {
    std::vector<int> blocks;
    for (const auto& e : events)
        blocks.push_back(e.block);
    return blocks;
}

// Half-open: Range(0, 256) is 0 to 255.
std::vector<int> Range(int from, int to) {
    std::vector<int> values(static_cast<std::size_t>(to - from));
    std::iota(values.begin(), values.end(), from);
    return values;
}

// Blocks [from, to) of `actual` hold those of `expected`; a failure names the differing bytes.
::testing::AssertionResult SameBlocks(const EepromImage& actual, const EepromImage& expected,
                                      int from, int to) {
    // Copies only the compared blocks of actual into a copy of expected, so bytes outside the
    // range always match and SameImage reports only differences inside it.
    EepromImage blocks = expected;
    std::copy(actual.begin() + from * 16, actual.begin() + to * 16, blocks.begin() + from * 16);
    const std::string which = "blocks " + std::to_string(from) + "-" + std::to_string(to - 1);
    return SameImage(which.c_str(), "the expected", blocks, expected);
}

TEST(Read, TheWholeImageArrivesIsDecodedAndEnablesWrite) {
    const EepromImage unitImage = Patterned();
    // The unit holds the patterned image, so any misplaced or reordered block shows in the
    // comparison.
    LinkOnSim s({}, kRate9600, kRate9600, unitImage);
    s.Connect();
    EXPECT_TRUE(s.link.Read());
    EXPECT_PRED_FORMAT2(SameImage, s.link.Image(), unitImage);
    EXPECT_TRUE(s.link.ImageLoaded());
    EXPECT_TRUE(s.reporter.writeEnabled);
    EXPECT_TRUE(s.reporter.messages.empty());
    // Every one of the 256 blocks is read once, in ascending order.
    EXPECT_EQ(BlocksOf(s.EventsOf(Kind::ReadBlock)), Range(0, 256));

    // Decoding the same image into a copy of the link's record must change nothing, which shows
    // the link's record came from decoding exactly the image it read.
    ConfigurationRecord decoded = s.link.Record();
    EepromImage copy = unitImage;
    InterpretEEprom(copy, decoded);
    EXPECT_PRED_FORMAT2(SameRecord, s.link.Record(), decoded);
    EXPECT_EQ(s.reporter.decodes, 1);
    EXPECT_PRED_FORMAT2(SameImage, s.reporter.lastImage, unitImage);

    EXPECT_EQ(s.reporter.busyCaptions, std::vector<std::string>{kBusyReading});
    // Progress starts at 0 and never falls before the final value; 100 is the value before last,
    // and the closing 0 is the reset when the bar is hidden.
    EXPECT_EQ(s.reporter.progress.front(), 0);
    EXPECT_TRUE(std::ranges::is_sorted(s.reporter.progress.begin(), s.reporter.progress.end() - 1));
    EXPECT_EQ(s.reporter.progress[s.reporter.progress.size() - 2], 100);
    EXPECT_EQ(s.reporter.progress.back(), 0); // hidden and reset
    EXPECT_FALSE(s.reporter.progressVisible);
    EXPECT_FALSE(s.link.comms().PortOpen());
    ASSERT_EQ(s.reporter.backups.size(), 1u);
    // The reading line is followed by the outcome naming the one backup that was made.
    EXPECT_EQ(s.reporter.statusLines,
              (std::vector<std::string>{kStatusReading, ReadOutcome(s.reporter.backups[0], "")}));
}

TEST(Read, AFailedReadChangesNothing) {
    sim::Config config;
    // The simulated unit goes silent after this many of its own bytes.
    config.faults.stallAfterBytes = 35 * 100 + 12; // stops inside block 100
    LinkOnSim s(config);
    s.Connect();
    const EepromImage before = s.link.Image();
    const ConfigurationRecord recordBefore = s.link.Record();
    // 3512 bytes less the 55 of connecting leaves 3457: 98 full 35-byte replies (3430) and 27
    // bytes into block 98, so the failure is placed at block 98.
    EXPECT_FALSE(s.link.Read());
    EXPECT_EQ(
        s.reporter.messages,
        (std::vector<ShownMessage>{{kMsgGetFailure, MessageIcon::Critical, kCommsErrorCaption}}));
    // A failed read leaves the image, the record, the loaded flag, the write button and the
    // backups as they were.
    EXPECT_EQ(s.link.Image(), before);
    EXPECT_EQ(s.link.Record(), recordBefore);
    EXPECT_FALSE(s.link.ImageLoaded());
    EXPECT_FALSE(s.reporter.writeEnabled);
    EXPECT_EQ(s.reporter.imageChanges, 0);
    EXPECT_TRUE(s.reporter.backups.empty());
    EXPECT_FALSE(s.link.comms().PortOpen());
    // The status line, replaced as the read started, says where it stopped: connecting took
    // 55 of the unit's bytes, so its silence begins in block 98.
    EXPECT_EQ(s.reporter.statusLines,
              (std::vector<std::string>{kStatusReading, std::string(kMsgGetFailure) +
                                                            " (no reply at block 98 of 256)"}));
}

TEST(Read, AFailedReadAfterAGoodOneKeepsTheGoodImage) {
    LinkOnSim s({}, kRate9600, kRate9600, Patterned());
    s.Connect();
    ASSERT_TRUE(s.link.Read());
    const EepromImage good = s.link.Image();
    // From here on the unit answers nothing.
    s.sim.Silence(); // switched off
    EXPECT_FALSE(s.link.Read());
    // The earlier good image stays, and stays marked as loaded.
    EXPECT_PRED_FORMAT2(SameImage, s.link.Image(), good);
    EXPECT_TRUE(s.link.ImageLoaded());
}

TEST(Write, WritesBlocks0To239VerifiesAndResets) {
    const EepromImage unitImage = Patterned();
    LinkOnSim s({}, kRate9600, kRate9600, unitImage);
    s.Connect();
    // The edited record is packed over the unit's own image, so the blocks the edit touches are
    // the ones that end up different.
    s.link.SetConfiguration(unitImage, Edited());
    EXPECT_EQ(s.link.Write(), LinkOutcome::Done);

    // Writes cover blocks 0 to 239 only, each once, and the verify reads exactly those blocks
    // back.
    EXPECT_EQ(BlocksOf(s.EventsOf(Kind::WriteBlock)), Range(0, 240));
    EXPECT_EQ(BlocksOf(s.EventsOf(Kind::ReadBlock)), Range(0, 240));
    EXPECT_TRUE(s.EventsOf(Kind::MacBlock).empty());
    ASSERT_EQ(s.EventsOf(Kind::Reset).size(), 1u);
    EXPECT_EQ(s.sim.Events().back().kind, Kind::Version); // connected again after the reset

    const EepromImage written = s.sim.Image();
    EXPECT_NE(written, unitImage);
    // Blocks 0 to 239 on the unit match the link's packed image, while 240 to 255 keep the unit's
    // original bytes.
    EXPECT_TRUE(SameBlocks(written, s.link.Image(), 0, 240));
    EXPECT_TRUE(SameBlocks(written, unitImage, 240, 256)); // block 240 and up untouched
    ConfigurationRecord readBack = StartupRecord();
    // Decoding the written image recovers the edited text, so the write carried the record and not
    // just the old bytes.
    InterpretEEprom(written, readBack);
    EXPECT_EQ(readBack.txtMsg[SlotOpen(0)], "Door 1 open");

    EXPECT_TRUE(s.reporter.messages.empty());
    EXPECT_EQ(s.reporter.statusLines.front(), kStatusWriting);
    EXPECT_EQ(s.reporter.Status(), kOutcomeWritten);
    // The first caption is empty, then one caption per stage: write, verify, reset, reconnect.
    EXPECT_EQ(s.reporter.busyCaptions, (std::vector<std::string>{"", kBusyWriting, kBusyVerifying,
                                                                 kBusyResetting, kBusyConnecting}));
    // The unit restarting misses the watch's poll during the wait and is connected again.
    EXPECT_EQ(s.reporter.connection, (std::vector<bool>{false, true}));
    EXPECT_TRUE(s.link.IsConnected());
    // The write counts its blocks against 255: the bar ends near 94 %.
    EXPECT_NE(std::ranges::find(s.reporter.progress, 94), s.reporter.progress.end());
    // 240 of 255 is 94.1 %, so the bar reaches 94 and never 95.
    EXPECT_EQ(std::ranges::find(s.reporter.progress, 95), s.reporter.progress.end());
    EXPECT_FALSE(s.link.comms().PortOpen());
}

TEST(Write, ANakedBlockIsResentAndAcceptedInTheEnd) {
    sim::Config config;
    config.faults.nakBlock = 17;
    config.faults.nakCount = 3;
    LinkOnSim s(config);
    s.Connect();
    s.link.SetConfiguration(s.sim.Image(), Edited());
    EXPECT_EQ(s.link.Write(), LinkOutcome::Done);
    std::vector<int> tries;
    for (const auto& e : s.EventsOf(Kind::WriteBlock))
        if (e.block == 17) tries.push_back(e.accepted);
    EXPECT_EQ(tries, (std::vector<int>{0, 0, 0, 1}));
    EXPECT_TRUE(s.reporter.messages.empty());
}

TEST(Write, ABlockRefusedFourTimesEndsThePassEveryPass) {
    sim::Config config;
    config.faults.nakBlock = 17;
    config.faults.nakCount = 1000;
    LinkOnSim s(config);
    s.Connect();
    s.link.SetConfiguration(s.sim.Image(), Edited());
    EXPECT_EQ(s.link.Write(), LinkOutcome::Failed);
    const auto writes = s.EventsOf(Kind::WriteBlock);
    // Each of the three passes: blocks 0..16, then block 17 four times, nothing after it.
    EXPECT_EQ(writes.size(), 3u * (17 + 4));
    EXPECT_EQ(std::ranges::count_if(writes, [](const auto& e) { return e.block > 17; }), 0);
    // A refused block ends only the write; each pass still reads back all 240 blocks.
    EXPECT_EQ(s.EventsOf(Kind::ReadBlock).size(), 3u * 240); // every verify reads them all
    EXPECT_EQ(s.reporter.MessageTexts(),
              (std::vector<std::string>{kMsgBadResponse, kMsgBadResponse, kMsgBadResponse,
                                        "Tried to write 3 times, giving up now"}));
    // The per-pass message carries no icon and the application title; the final give-up message
    // carries the exclamation icon.
    EXPECT_EQ(s.reporter.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(s.reporter.messages[0].caption, kAppTitle);
    EXPECT_EQ(s.reporter.messages[3].icon, MessageIcon::Exclamation);
    // After the last failed pass the unit is reset anyway.
    EXPECT_EQ(s.EventsOf(Kind::Reset).size(), 1u); // reset all the same
    EXPECT_EQ(s.reporter.Status(),
              std::string(kOutcomeNotVerified) +
                  " (4 bad replies to block 17 of 240, pass 3; blocks 40, 41, 126 and 130 still "
                  "differ after pass 3)");
}

TEST(Write, ANeverAcknowledgedBlock) {
    sim::Config config;
    config.faults.noAckBlock = 3;
    LinkOnSim s(config);
    s.Connect();
    s.link.SetConfiguration(s.sim.Image(), Edited());
    EXPECT_EQ(s.link.Write(), LinkOutcome::Failed);
    const std::vector<ShownMessage> failure{
        {kMsgPutFailure, MessageIcon::Critical, kCommsErrorCaption}};
    ASSERT_EQ(s.reporter.messages.size(), 4u);
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_EQ(s.reporter.messages[pass], failure[0]);
    EXPECT_EQ(s.reporter.messages[3].text, "Tried to write 3 times, giving up now");
    // Unlike a refusal, a missing acknowledgement gets no retry: the pass ends after a single
    // attempt at block 3, so each pass writes 0 to 3.
    EXPECT_EQ(s.EventsOf(Kind::WriteBlock).size(), 3u * 4); // blocks 0..3, once each pass
    EXPECT_EQ(s.EventsOf(Kind::Reset).size(), 1u);
    EXPECT_EQ(s.reporter.Status(),
              std::string(kOutcomeNotVerified) +
                  " (no acknowledgement for block 3 of 240, pass 3; blocks 40, 41, 126 and 130 "
                  "still differ after pass 3)");
}

TEST(Write, ACorruptedReadBackMakesThreePasses) {
    sim::Config config;
    // Byte 5 of block 200 reads back wrong however often it is written.
    config.faults.corruptAddress = 16 * 200 + 5;
    LinkOnSim s(config);
    s.Connect();
    s.link.SetConfiguration(s.sim.Image(), Edited());
    EXPECT_EQ(s.link.Write(), LinkOutcome::Failed);
    EXPECT_EQ(s.EventsOf(Kind::WriteBlock).size(), 3u * 240);
    // A read-back difference ends no pass early, so all three passes write and read all 240
    // blocks.
    EXPECT_EQ(s.EventsOf(Kind::ReadBlock).size(), 3u * 240); // a difference stops no read-back
    EXPECT_EQ(s.reporter.messages,
              (std::vector<ShownMessage>{
                  {"Tried to write 3 times, giving up now", MessageIcon::Exclamation, kAppTitle}}));
    EXPECT_EQ(s.EventsOf(Kind::Reset).size(), 1u);
    // Told once, after the reset: the block that still differs after the last pass.
    EXPECT_EQ(s.reporter.Status(),
              std::string(kOutcomeNotVerified) + " (block 200 still differs after pass 3)");
    std::vector<std::string> told;
    // Only non-empty failure descriptions count; the differing block is named once, after the last
    // pass, not once per pass.
    for (const auto& where : s.reporter.failures)
        if (!where.empty()) told.push_back(where);
    EXPECT_EQ(told, std::vector<std::string>{"block 200 still differs after pass 3"});
}

TEST(Write, NothingIsSentThatDoesNotPack) {
    LinkOnSim s;
    s.Connect();
    ConfigurationRecord bad = Edited();
    // An empty address part cannot be packed, so the write is refused before the port is touched.
    bad.txtIP[2] = "";
    const EepromImage image = s.sim.Image();
    s.link.SetConfiguration(image, bad);
    EXPECT_EQ(s.link.Write(), LinkOutcome::Refused);
    EXPECT_TRUE(s.sim.Events().empty());
    EXPECT_EQ(s.link.Image(), image);
    ASSERT_EQ(s.reporter.messages.size(), 1u);
    // The refusal names the offending field.
    EXPECT_NE(s.reporter.messages[0].text.find("txtIP[2]"), std::string::npos)
        << s.reporter.messages[0].text;
    EXPECT_EQ(s.reporter.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(s.reporter.Status(), kOutcomeNotPacked);
}

TEST(Verify, ComparesBlocks0To239Only) {
    EepromImage unitImage = Patterned();
    LinkOnSim s({}, kRate9600, kRate9600, unitImage);
    s.Connect();
    EepromImage expected = unitImage;
    // Byte 4000 is block 250, offset 0, beyond the compared range, so the first verify passes.
    expected[4000] ^= 0xFF; // beyond block 239: not compared
    s.link.SetConfiguration(expected, StartupRecord());
    EXPECT_TRUE(s.link.Verify());
    // 239 * 16 + 15 = 3839 is the last byte of block 239, the last block compared, so this verify
    // fails.
    expected[239 * 16 + 15] ^= 0x01;
    s.link.SetConfiguration(expected, StartupRecord());
    EXPECT_FALSE(s.link.Verify());
    // Each verify reads blocks 0 to 239, and a mismatch shows no message.
    EXPECT_EQ(s.EventsOf(Kind::ReadBlock).size(), 2u * 240);
    EXPECT_TRUE(s.reporter.messages.empty());
}

} // namespace
} // namespace kivo::test
