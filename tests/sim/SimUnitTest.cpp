// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated unit's protocol state machine, fed bytes directly. Every frame here is written
// out byte by byte from the unit's command table, so the unit is checked against the table
// and not against the link's own encoding.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "CaseName.h"
#include "SimUnit.h"

namespace kivo::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = Event::Kind;
using test::ByDescription;

// Concatenates the parts in the order given, so a frame is built from its header, payload and
// checksum pieces.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}
// One nibble pair, sixteen times: a block whose bytes are all the same.
Bytes Sixteen(std::uint8_t low, std::uint8_t high) {
    // Each block byte travels as two bytes, low nibble first. So Sixteen(0x0F, 0x0E) is 32 bytes
    // standing for sixteen 0xEF, which are the bytes of block 239 in the test image.
    Bytes pairs;
    for (int i = 0; i < 16; ++i)
        pairs.insert(pairs.end(), {low, high});
    return pairs;
}

// Block 5 of the test image: 0x10, 0x1D, 0x2A ... 0xD3 (13 apart), as nibble pairs.
const Bytes kBlock5Pairs{0x00, 0x01, 0x0D, 0x01, 0x0A, 0x02, 0x07, 0x03, //
                         0x04, 0x04, 0x01, 0x05, 0x0E, 0x05, 0x0B, 0x06, //
                         0x08, 0x07, 0x05, 0x08, 0x02, 0x09, 0x0F, 0x09, //
                         0x0C, 0x0A, 0x09, 0x0B, 0x06, 0x0C, 0x03, 0x0D};
// The bytes 0x40 to 0x4F (checksum 0x78), 0x50 to 0x5F (0x78), 0x01 to 0x10 (0x08).
const Bytes k40To4FPairs{0x00, 0x04, 0x01, 0x04, 0x02, 0x04, 0x03, 0x04, //
                         0x04, 0x04, 0x05, 0x04, 0x06, 0x04, 0x07, 0x04, //
                         0x08, 0x04, 0x09, 0x04, 0x0A, 0x04, 0x0B, 0x04, //
                         0x0C, 0x04, 0x0D, 0x04, 0x0E, 0x04, 0x0F, 0x04};
// The pairs of k40To4FPairs with each pair swapped, so the unit reads 0x04, 0x14 ... 0xF4. Their
// sum, 0x7C0, keeps 0x40 in seven bits rather than the 0x78 sent with them, which is why the write
// case using them is refused.
const Bytes k40To4FHighFirst{0x04, 0x00, 0x04, 0x01, 0x04, 0x02, 0x04, 0x03, //
                             0x04, 0x04, 0x04, 0x05, 0x04, 0x06, 0x04, 0x07, //
                             0x04, 0x08, 0x04, 0x09, 0x04, 0x0A, 0x04, 0x0B, //
                             0x04, 0x0C, 0x04, 0x0D, 0x04, 0x0E, 0x04, 0x0F};
// 0x50 to 0x5F sum to 0x578, so the seven-bit checksum the write cases send is 0x78, the same as
// for 0x40 to 0x4F.
const Bytes k50To5FPairs{0x00, 0x05, 0x01, 0x05, 0x02, 0x05, 0x03, 0x05, //
                         0x04, 0x05, 0x05, 0x05, 0x06, 0x05, 0x07, 0x05, //
                         0x08, 0x05, 0x09, 0x05, 0x0A, 0x05, 0x0B, 0x05, //
                         0x0C, 0x05, 0x0D, 0x05, 0x0E, 0x05, 0x0F, 0x05};
// These sum to 0x88, yet the cases send the checksum 0x08. The checksum keeps the low seven bits
// of the byte sum, as 0x478 for 0x40 to 0x4F gives 0x78. The last pair, 0x00 and 0x01, is 0x10.
const Bytes k01To10Pairs{0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, //
                         0x05, 0x00, 0x06, 0x00, 0x07, 0x00, 0x08, 0x00, //
                         0x09, 0x00, 0x0A, 0x00, 0x0B, 0x00, 0x0C, 0x00, //
                         0x0D, 0x00, 0x0E, 0x00, 0x0F, 0x00, 0x00, 0x01};

// A read command: 0x13 opens a command, '#' asks for a block, and the block number follows as two
// nibbles, low nibble first. The unit's reply echoes the three bytes after 0x13.
const Bytes kReadBlock5{0x13, '#', 0x05, 0x00};
// A read reply carries the echo and the 32 nibbles only, with no checksum byte, unlike a write.
const Bytes kBlock5Reply = Join({{'#', 0x05, 0x00}, kBlock5Pairs});
// Blocks 9 and 8 written with 0x01 to 0x10.
const Bytes kWrite9 = Join({{0x13, '!', 0x09, 0x00}, k01To10Pairs, {0x08}});
// Differs from kWrite9 only in its block number, so the fault cases can show that a fault aimed at
// block 9 leaves other blocks alone.
const Bytes kWrite8 = Join({{0x13, '!', 0x08, 0x00}, k01To10Pairs, {0x08}});

// Every byte of block b is b, except block 5, which holds 0x10, 0x1D, 0x2A ... 0xD3.
EepromImage TestImage() {
    EepromImage image;
    // Block b's bytes are all b, so reading block b returns Sixteen(b & 0x0F, b >> 4). For
    // example, block 239 gives the pairs 0x0F, 0x0E.
    for (std::size_t a = 0; a < image.size(); ++a)
        image[a] = static_cast<std::uint8_t>(a / 16);
    // For i = 15 this gives 0x10 + 195 = 0xD3. Sixteen distinct bytes make a read in the wrong
    // order or from a shifted address visible, where a block of equal bytes would not.
    for (std::size_t i = 0; i < 16; ++i)
        image[5 * 16 + i] = static_cast<std::uint8_t>(0x10 + 13 * i);
    return image;
}

// The test image with block `block` holding `bytes`.
EepromImage WithBlock(int block, std::initializer_list<int> bytes) {
    EepromImage image = TestImage();
    // Bytes go in from the block's first address on. Fewer than sixteen leave the rest of the
    // block as TestImage has it.
    std::size_t a = 16 * static_cast<std::size_t>(block);
    for (const int byte : bytes)
        image[a++] = static_cast<std::uint8_t>(byte);
    return image;
}

// Feeds one byte at a time, all with the same time stamp, and collects whatever each byte draws. A
// reply split over several Feed results therefore compares as one.
Bytes Feed(Unit& unit, const Bytes& bytes, long long nowMs = 0) {
    Bytes reply;
    for (std::uint8_t b : bytes) {
        const Bytes part = unit.Feed(b, nowMs);
        reply.insert(reply.end(), part.begin(), part.end());
    }
    return reply;
}

TEST(SimUnit, AnswersEachCommand) {
    Unit unit({}, TestImage());
    // A poll, 0x14, is the one command not preceded by 0x13, and it is answered by the single byte
    // 0x11.
    EXPECT_EQ(Feed(unit, {0x14}), Bytes{0x11});
    const Bytes versionBytes = Feed(unit, {0x13, 'V'});
    const std::string version(versionBytes.begin(), versionBytes.end());
    // The version text is checked by its fixed start and its closing CR LF only; what follows
    // "Compiled on " is left unchecked.
    EXPECT_EQ(version.rfind("Trelliwave Mk9 Version 3.10\r\nCompiled on ", 0), 0u);
    EXPECT_TRUE(version.ends_with("\r\n"));
    EXPECT_EQ(Feed(unit, kReadBlock5), kBlock5Reply);
    // Setting the transmitter mode is silent, so only TransmitterMode() shows that '3' took
    // effect.
    EXPECT_EQ(Feed(unit, {0x13, '3'}), Bytes{});
    EXPECT_EQ(unit.TransmitterMode(), 3);
    // The unit records one event per command, in the order fed. TakeEvents hands them over and
    // empties the list, as the last check shows.
    const auto events = unit.TakeEvents();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, Kind::Poll);
    EXPECT_EQ(events[1].kind, Kind::Version);
    EXPECT_EQ(events[2].kind, Kind::ReadBlock);
    EXPECT_EQ(events[2].block, 5);
    EXPECT_EQ(events[3].kind, Kind::TransmitterMode);
    EXPECT_EQ(Describe(events[3]), "transmitter mode 3 (Preamble 2400)");
    EXPECT_TRUE(unit.TakeEvents().empty());
}

// A read command and the unit's whole reply: the command echoed, then the block's 16 bytes as
// nibble pairs, low nibble first.
struct ReadCase {
    const char* name;
    Bytes command;
    // The block number the ReadBlock event must carry: the nibble-decoded number, not the raw
    // bytes of the command.
    int block;
    Bytes reply;
};

// ByDescription turns this name into the test's name through CaseName, so "block 0" becomes
// block_0.
std::string Describe(const ReadCase& c) {
    return c.name;
}
// Makes gtest show a failing case by its name instead of dumping its byte vectors.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class SimUnitReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SimUnitReads, TheBlockTheCommandNames) {
    const ReadCase& c = GetParam();
    // A fresh unit per case, so no earlier command is left half-read.
    Unit unit({}, TestImage());
    EXPECT_EQ(Feed(unit, c.command), c.reply);
    const auto events = unit.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::ReadBlock);
    EXPECT_EQ(events[0].block, c.block);
}

// Block numbers are low nibble then high nibble: 0x00, 0x01 is 16, 0x0F, 0x0E is 239 and 0x0F,
// 0x0F is 255. The last case sends 0x35, 0x30, whose low nibbles are 5 and 0, so block 5 is read
// while the echo keeps 0x35, 0x30 as sent.
INSTANTIATE_TEST_SUITE_P(
    Blocks, SimUnitReads,
    ::testing::Values(
        ReadCase{"block 0", {0x13, '#', 0x00, 0x00}, 0, Join({{'#', 0x00, 0x00}, Sixteen(0, 0)})},
        ReadCase{"block 1", {0x13, '#', 0x01, 0x00}, 1, Join({{'#', 0x01, 0x00}, Sixteen(1, 0)})},
        ReadCase{"block 16 is 00 01",
                 {0x13, '#', 0x00, 0x01},
                 16,
                 Join({{'#', 0x00, 0x01}, Sixteen(0x00, 0x01)})},
        ReadCase{"block 239 is 0F 0E",
                 {0x13, '#', 0x0F, 0x0E},
                 239,
                 Join({{'#', 0x0F, 0x0E}, Sixteen(0x0F, 0x0E)})},
        ReadCase{"block 240 is 00 0F",
                 {0x13, '#', 0x00, 0x0F},
                 240,
                 Join({{'#', 0x00, 0x0F}, Sixteen(0x00, 0x0F)})},
        ReadCase{"block 255 is 0F 0F",
                 {0x13, '#', 0x0F, 0x0F},
                 255,
                 Join({{'#', 0x0F, 0x0F}, Sixteen(0x0F, 0x0F)})},
        ReadCase{"block 5 in address order", kReadBlock5, 5, kBlock5Reply},
        ReadCase{"upper bits of the block number do not count",
                 {0x13, '#', 0x35, 0x30},
                 5,
                 Join({{'#', 0x35, 0x30}, kBlock5Pairs})}),
    ByDescription());

// A write command as the unit gets it, its reply and the image it leaves.
struct WriteCase {
    const char* name;
    Bytes command;
    Bytes reply;
    // The whole image expected afterwards, so a write that also touches any other block fails the
    // case.
    EepromImage after;
};

std::string Describe(const WriteCase& c) {
    return c.name;
}
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class SimUnitWrites : public ::testing::TestWithParam<WriteCase> {};

TEST_P(SimUnitWrites, TakeWellFormedBlocksOnly) {
    const WriteCase& c = GetParam();
    Unit unit({}, TestImage());
    EXPECT_EQ(Feed(unit, c.command), c.reply);
    // TakeImageChanged must report a change only when the image really differs. A write of the
    // bytes already there ("same bytes again") is acknowledged yet reports none.
    EXPECT_EQ(unit.TakeImageChanged(), c.after != TestImage());
    EXPECT_PRED_FORMAT2(test::SameImage, unit.Image(), c.after);
    const auto events = unit.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    // The one event's accepted flag must agree with the reply: 0x06 acknowledges, 0x15 refuses.
    EXPECT_EQ(events[0].accepted, c.reply == Bytes{0x06});
}

// The image every refused write, and the rewrite of unchanged bytes, must leave behind.
const EepromImage kUnchanged = TestImage();

// Configuration blocks (0 to 239 here) take '!' and the MAC block 240 takes '+' only. Each frame
// ends with the seven-bit byte sum: sixteen 0xFF sum to 0xFF0, so 0x70 is accepted and 0xF0
// refused. The out-of-range case replaces the first nibble 0x00 by 0x30 and keeps 32 payload bytes
// and the right checksum, so the nibble is its only fault.
INSTANTIATE_TEST_SUITE_P(
    Blocks, SimUnitWrites,
    ::testing::Values(WriteCase{"configuration block 7",
                                Join({{0x13, '!', 0x07, 0x00}, k40To4FPairs, {0x78}}),
                                {0x06},
                                WithBlock(7, {0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48,
                                              0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F})},
                      WriteCase{
                          "block 2 of 01 to 10 has the checksum 08",
                          Join({{0x13, '!', 0x02, 0x00}, k01To10Pairs, {0x08}}),
                          {0x06},
                          WithBlock(2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})},
                      WriteCase{"last configuration block 239 all FF with the checksum 70",
                                Join({{0x13, '!', 0x0F, 0x0E}, Sixteen(0x0F, 0x0F), {0x70}}),
                                {0x06},
                                WithBlock(239, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
                      WriteCase{"block 16 of zeros with the checksum 00",
                                Join({{0x13, '!', 0x00, 0x01}, Sixteen(0x00, 0x00), {0x00}}),
                                {0x06},
                                WithBlock(16, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
                      WriteCase{"MAC block",
                                Join({{0x13, '+', 0x00, 0x0F}, k50To5FPairs, {0x78}}),
                                {0x06},
                                WithBlock(240, {0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57,
                                                0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F})},
                      WriteCase{"same bytes again",
                                Join({{0x13, '!', 0x03, 0x00}, Sixteen(0x03, 0x00), {0x30}}),
                                {0x06},
                                kUnchanged},
                      WriteCase{"MAC block with the configuration command",
                                Join({{0x13, '!', 0x00, 0x0F}, k50To5FPairs, {0x78}}),
                                {0x15},
                                kUnchanged},
                      WriteCase{"configuration block with the MAC command",
                                Join({{0x13, '+', 0x07, 0x00}, k40To4FPairs, {0x78}}),
                                {0x15},
                                kUnchanged},
                      WriteCase{"bad checksum",
                                Join({{0x13, '!', 0x07, 0x00}, k40To4FPairs, {0x79}}),
                                {0x15},
                                kUnchanged},
                      WriteCase{"checksum of eight bits refused",
                                Join({{0x13, '!', 0x0F, 0x0E}, Sixteen(0x0F, 0x0F), {0xF0}}),
                                {0x15},
                                kUnchanged},
                      WriteCase{"nibbles high first refused by the checksum",
                                Join({{0x13, '!', 0x07, 0x00}, k40To4FHighFirst, {0x78}}),
                                {0x15},
                                kUnchanged},
                      WriteCase{"nibble out of range",
                                Join({{0x13, '!', 0x07, 0x00, 0x30},
                                      Bytes(k40To4FPairs.begin() + 1, k40To4FPairs.end()),
                                      {0x78}}),
                                {0x15},
                                kUnchanged}),
    ByDescription());

TEST(SimUnit, ReadsBackWhatWasWritten) {
    Unit unit({}, TestImage());
    // ASSERT, because the read-back below means nothing if this write was refused.
    ASSERT_EQ(Feed(unit, Join({{0x13, '!', 0x07, 0x00}, k40To4FPairs, {0x78}})), Bytes{0x06});
    EXPECT_EQ(Feed(unit, {0x13, '#', 0x07, 0x00}), Join({{'#', 0x07, 0x00}, k40To4FPairs}));
    // Address 127 is block 7's last byte; this checks the stored image itself, not only the read
    // path.
    EXPECT_EQ(unit.Image()[7 * 16 + 15], 0x4F);
}

TEST(SimUnit, IgnoresNoiseAndAbandonedCommands) {
    Unit unit({}, TestImage());
    // 0x11 and 'V' without a 0x13 before them are not commands, so nothing is answered.
    EXPECT_EQ(Feed(unit, {0x00, 0xFF, 0x11, 'V'}, 0), Bytes{}); // noise between commands
    EXPECT_EQ(Feed(unit, {0x13, 'x'}, 0), Bytes{});             // unknown command
    EXPECT_EQ(Feed(unit, {0x14}, 0), Bytes{0x11});
    // An unfinished command is dropped once the gap before the next byte is long enough. After a
    // 990 ms gap the 0x14 counts as a poll, while after a 100 ms gap (2000 to 2100) the read still
    // completes, so the limit lies between the two.
    EXPECT_EQ(Feed(unit, {0x13, '#', 0x01}, 10), Bytes{}); // sender gave up here ...
    EXPECT_EQ(Feed(unit, {0x14}, 1000), Bytes{0x11});      // ... so this is a new poll
    EXPECT_EQ(Feed(unit, {0x13, '#', 0x01}, 2000), Bytes{});
    EXPECT_EQ(Feed(unit, {0x00}, 2100), Join({{'#', 0x01, 0x00}, Sixteen(1, 0)})); // in time
}

TEST(SimUnit, IsDeafWhileRestarting) {
    Config config;
    config.resetSilenceMs = 1500;
    Unit unit(config, TestImage());
    // Mode 2 is set first so that the reset's return of the mode to 0 can be seen.
    Feed(unit, {0x13, '2'}, 0);
    EXPECT_EQ(Feed(unit, {0x13, 'R'}, 100), Bytes{});
    EXPECT_EQ(unit.TransmitterMode(), 0);
    EXPECT_EQ(Feed(unit, {0x14}, 1000), Bytes{});
    // Silence runs resetSilenceMs from the reset at 100 ms: polls at 1000 and 1599 go unanswered,
    // and the one at 1600 (100 + 1500) is answered.
    EXPECT_EQ(Feed(unit, {0x14}, 1599), Bytes{});
    EXPECT_EQ(Feed(unit, {0x14}, 1600), Bytes{0x11});
}

struct FaultCase {
    const char* name;
    // Changes the default faults before the unit is built from the config.
    std::function<void(Faults&)> set;
    Bytes command;
    // Receives the reply and the unit, so it can feed follow-up commands that show whether the
    // fault persists.
    std::function<void(const Bytes& reply, Unit& unit)> check;
};

std::string Describe(const FaultCase& c) {
    return c.name;
}
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class SimUnitFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SimUnitFaults, AsConfigured) {
    const FaultCase& c = GetParam();
    Config config;
    c.set(config.faults);
    Unit unit(config, TestImage());
    c.check(Feed(unit, c.command), unit);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SimUnitFaults,
    ::testing::Values(
        FaultCase{"mute",
                  [](Faults& f) { f.mute = true; },
                  {0x14},
                  [](const Bytes& r, Unit&) { EXPECT_TRUE(r.empty()); }},
        FaultCase{"poll reply",
                  [](Faults& f) { f.pollReply = 0x55; },
                  {0x14},
                  [](const Bytes& r, Unit&) { EXPECT_EQ(r, Bytes{0x55}); }},
        FaultCase{"no version",
                  [](Faults& f) { f.noVersion = true; },
                  {0x13, 'V'},
                  [](const Bytes& r, Unit& u) {
                      EXPECT_TRUE(r.empty());
                      // The version command still leaves an event, marked as not answered.
                      EXPECT_FALSE(u.TakeEvents().at(0).answered);
                  }},
        FaultCase{"corrupt read", [](Faults& f) { f.corruptAddress = 5 * 16 + 2; }, kReadBlock5,
                  [](const Bytes& r, Unit&) {
                      Bytes flipped = kBlock5Reply;
                      // Index 3 + 2 * 2 is the low nibble of block byte 2 (address 82), counted
                      // after the three echoed bytes.
                      flipped[3 + 2 * 2] = 0x0B; // 0x2A read as 0x2B
                      EXPECT_EQ(r, flipped);
                  }},
        FaultCase{"truncated read", [](Faults& f) { f.truncateRead = 20; }, kReadBlock5,
                  [](const Bytes& r, Unit&) {
                      // Twenty bytes are the three echoed bytes and the first 17 nibbles, so the
                      // reply stops after the low nibble of byte 8.
                      EXPECT_EQ(r, Bytes(kBlock5Reply.begin(), kBlock5Reply.begin() + 20));
                  }},
        FaultCase{"a byte too many", [](Faults& f) { f.extraByteBlock = 5; }, kReadBlock5,
                  [](const Bytes& r, Unit& u) {
                      EXPECT_EQ(r, Join({kBlock5Reply, {0x00}}));
                      // The extra 0x00 does not stall the unit: the next read, of block 6, is
                      // answered normally.
                      EXPECT_EQ(Feed(u, {0x13, '#', 0x06, 0x00}),
                                Join({{'#', 0x06, 0x00}, Sixteen(0x06, 0x00)}));
                  }},
        FaultCase{"ASCII nibbles", [](Faults& f) { f.asciiNibbles = true; }, kReadBlock5,
                  [](const Bytes& r, Unit&) {
                      Bytes ascii = kBlock5Reply;
                      // Starting at 3 leaves the echoed '#' and block nibbles as they are; only
                      // the 32 data nibbles gain 0x30.
                      for (std::size_t i = 3; i < ascii.size(); ++i)
                          ascii[i] |= 0x30;
                      EXPECT_EQ(r, ascii);
                  }},
        FaultCase{"stall", [](Faults& f) { f.stallAfterBytes = 10; }, kReadBlock5,
                  [](const Bytes& r, Unit& u) {
                      EXPECT_EQ(r, Bytes(kBlock5Reply.begin(), kBlock5Reply.begin() + 10));
                      // After its tenth byte the unit stays silent, even to a later poll.
                      EXPECT_TRUE(Feed(u, {0x14}).empty());
                  }},
        FaultCase{"never acknowledge", [](Faults& f) { f.noAckBlock = 9; }, kWrite9,
                  [](const Bytes& r, Unit& u) {
                      EXPECT_TRUE(r.empty());
                      // Only block 9 goes unacknowledged; a write to block 8 straight after is
                      // acknowledged.
                      EXPECT_EQ(Feed(u, kWrite8), Bytes{0x06});
                  }},
        FaultCase{"refuse twice",
                  [](Faults& f) {
                      f.nakBlock = 9;
                      f.nakCount = 2;
                  },
                  kWrite9,
                  [](const Bytes& r, Unit& u) {
                      // nakCount counts the refusals of block 9: the first two writes get 0x15 and
                      // the third gets 0x06.
                      EXPECT_EQ(r, Bytes{0x15});
                      EXPECT_EQ(Feed(u, kWrite9), Bytes{0x15});
                      EXPECT_EQ(Feed(u, kWrite9), Bytes{0x06});
                  }}),
    ByDescription());

} // namespace
} // namespace kivo::sim
