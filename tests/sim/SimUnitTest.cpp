// The simulated unit's protocol state machine, fed bytes directly.
#include <gtest/gtest.h>

#include <numeric>

#include "Protocol.h"
#include "SimUnit.h"

namespace kivo::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = Event::Kind;

EepromImage Counting() {
    EepromImage image;
    for (std::size_t a = 0; a < image.size(); ++a)
        image[a] = static_cast<std::uint8_t>(a * 13);
    return image;
}

Bytes Feed(Unit& unit, const Bytes& bytes, long long nowMs = 0) {
    Bytes reply;
    for (std::uint8_t b : bytes) {
        const Bytes part = unit.Feed(b, nowMs);
        reply.insert(reply.end(), part.begin(), part.end());
    }
    return reply;
}

template <std::size_t N> Bytes AsBytes(const std::array<std::uint8_t, N>& a) {
    return Bytes(a.begin(), a.end());
}

Bytes ReadCommand(int block) {
    return AsBytes(ReadBlockCommand(block));
}
Bytes WriteCommand(std::uint8_t command, int block, const BlockData& data) {
    return AsBytes(WriteBlockCommand(command, block, data));
}

Bytes ExpectedReadReply(const EepromImage& image, int block) {
    const auto number = BlockNumberPair(block);
    Bytes reply{'#', number[0], number[1]};
    for (int i = 0; i < 16; ++i) {
        const auto pair = NibblePair(image[static_cast<std::size_t>(block * 16 + i)]);
        reply.insert(reply.end(), pair.begin(), pair.end());
    }
    return reply;
}

BlockData Data(std::uint8_t first) {
    BlockData data;
    std::iota(data.begin(), data.end(), first);
    return data;
}

TEST(SimUnit, AnswersEachCommand) {
    Unit unit({}, Counting());
    EXPECT_EQ(Feed(unit, {0x14}), Bytes{0x11});
    const Bytes versionBytes = Feed(unit, {0x13, 'V'});
    const std::string version(versionBytes.begin(), versionBytes.end());
    EXPECT_EQ(version.rfind("Trelliwave Mk9 Version 3.10\r\nCompiled on ", 0), 0u);
    EXPECT_TRUE(version.ends_with("\r\n"));
    for (int block : {0, 1, 16, 239, 240, 255})
        EXPECT_EQ(Feed(unit, ReadCommand(block)), ExpectedReadReply(Counting(), block)) << block;
    EXPECT_EQ(Feed(unit, {0x13, '3'}), Bytes{});
    EXPECT_EQ(unit.TransmitterMode(), 3);
    const auto events = unit.TakeEvents();
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[0].kind, Kind::Poll);
    EXPECT_EQ(events[1].kind, Kind::Version);
    EXPECT_EQ(events[2].kind, Kind::ReadBlock);
    EXPECT_EQ(events[5].block, 239);
    EXPECT_EQ(events[8].kind, Kind::TransmitterMode);
    EXPECT_EQ(Describe(events[8]), "transmitter mode 3 (Preamble 2400)");
    EXPECT_TRUE(unit.TakeEvents().empty());
}

TEST(SimUnit, BlockWrites) {
    struct Case {
        const char* name;
        std::function<Bytes()> command;
        Bytes reply;
        bool changes;
    } const cases[] = {
        {"configuration block", [] { return WriteCommand('!', 7, Data(0x40)); }, {0x06}, true},
        {"last configuration block", [] { return WriteCommand('!', 239, Data(1)); }, {0x06}, true},
        {"MAC block", [] { return WriteCommand('+', 240, Data(0x50)); }, {0x06}, true},
        {"MAC block with the configuration command",
         [] { return WriteCommand('!', 240, Data(0x50)); },
         {0x15},
         false},
        {"configuration block with the MAC command",
         [] { return WriteCommand('+', 7, Data(0x40)); },
         {0x15},
         false},
        {"bad checksum",
         [] {
             Bytes c = WriteCommand('!', 7, Data(0x40));
             c.back() ^= 0x01;
             return c;
         },
         {0x15},
         false},
        {"nibble out of range",
         [] {
             Bytes c = WriteCommand('!', 7, Data(0x40));
             c[4] |= 0x30;
             return c;
         },
         {0x15},
         false},
        {"same bytes again", [] { return WriteCommand('!', 3, BlockData{}); }, {0x06}, false},
    };
    for (const auto& c : cases) {
        EepromImage image = Counting();
        std::fill(image.begin() + 48, image.begin() + 64, 0); // block 3 all zero
        Unit unit({}, image);
        EXPECT_EQ(Feed(unit, c.command()), c.reply) << c.name;
        EXPECT_EQ(unit.TakeImageChanged(), c.changes) << c.name;
        EXPECT_EQ(unit.Image() != image, c.changes) << c.name;
    }
    Unit unit({}, Counting());
    Feed(unit, WriteCommand('!', 7, Data(0x40)));
    EXPECT_EQ(Feed(unit, ReadCommand(7)), ExpectedReadReply(unit.Image(), 7));
    EXPECT_EQ(unit.Image()[7 * 16 + 15], 0x4F);
}

TEST(SimUnit, IgnoresNoiseAndAbandonedCommands) {
    Unit unit({}, Counting());
    EXPECT_EQ(Feed(unit, {0x00, 0xFF, 0x11, 'V'}, 0), Bytes{}); // noise between commands
    EXPECT_EQ(Feed(unit, {0x13, 'x'}, 0), Bytes{});             // unknown command
    EXPECT_EQ(Feed(unit, {0x14}, 0), Bytes{0x11});
    EXPECT_EQ(Feed(unit, {0x13, '#', 0x01}, 10), Bytes{}); // sender gave up here ...
    EXPECT_EQ(Feed(unit, {0x14}, 1000), Bytes{0x11});      // ... so this is a new poll
    EXPECT_EQ(Feed(unit, {0x13, '#', 0x01}, 2000), Bytes{});
    EXPECT_EQ(Feed(unit, {0x00}, 2100).size(), 35u); // in time: completes block 1
}

TEST(SimUnit, IsDeafWhileRestarting) {
    Config config;
    config.resetSilenceMs = 1500;
    Unit unit(config, Counting());
    Feed(unit, {0x13, '2'}, 0);
    EXPECT_EQ(Feed(unit, {0x13, 'R'}, 100), Bytes{});
    EXPECT_EQ(unit.TransmitterMode(), 0);
    EXPECT_EQ(Feed(unit, {0x14}, 1000), Bytes{});
    EXPECT_EQ(Feed(unit, {0x14}, 1599), Bytes{});
    EXPECT_EQ(Feed(unit, {0x14}, 1600), Bytes{0x11});
}

TEST(SimUnit, Faults) {
    struct Case {
        const char* name;
        std::function<void(Faults&)> set;
        Bytes command;
        std::function<void(const Bytes& reply, Unit& unit)> check;
    } const cases[] = {
        {"mute",
         [](Faults& f) { f.mute = true; },
         {0x14},
         [](const Bytes& r, Unit&) { EXPECT_TRUE(r.empty()); }},
        {"poll reply",
         [](Faults& f) { f.pollReply = 0x55; },
         {0x14},
         [](const Bytes& r, Unit&) { EXPECT_EQ(r, Bytes{0x55}); }},
        {"no version",
         [](Faults& f) { f.noVersion = true; },
         {0x13, 'V'},
         [](const Bytes& r, Unit& u) {
             EXPECT_TRUE(r.empty());
             EXPECT_FALSE(u.TakeEvents().at(0).answered);
         }},
        {"corrupt read", [](Faults& f) { f.corruptAddress = 5 * 16 + 2; }, ReadCommand(5),
         [](const Bytes& r, Unit& u) {
             EepromImage flipped = u.Image();
             flipped[5 * 16 + 2] ^= 0x01;
             EXPECT_EQ(r, ExpectedReadReply(flipped, 5));
         }},
        {"truncated read", [](Faults& f) { f.truncateRead = 20; }, ReadCommand(5),
         [](const Bytes& r, Unit& u) {
             Bytes full = ExpectedReadReply(u.Image(), 5);
             EXPECT_EQ(r, Bytes(full.begin(), full.begin() + 20));
         }},
        {"a byte too many", [](Faults& f) { f.extraByteBlock = 5; }, ReadCommand(5),
         [](const Bytes& r, Unit& u) {
             Bytes full = ExpectedReadReply(u.Image(), 5);
             full.push_back(0x00);
             EXPECT_EQ(r, full);
             EXPECT_EQ(Feed(u, ReadCommand(6)).size(), 35u);
         }},
        {"ASCII nibbles", [](Faults& f) { f.asciiNibbles = true; }, ReadCommand(5),
         [](const Bytes& r, Unit& u) {
             ASSERT_EQ(r.size(), 35u);
             for (std::size_t i = 3; i < 35; ++i)
                 EXPECT_EQ(r[i] & 0xF0, 0x30);
             EXPECT_EQ(FromNibbles(r[3], r[4]), u.Image()[80]);
         }},
        {"stall", [](Faults& f) { f.stallAfterBytes = 10; }, ReadCommand(5),
         [](const Bytes& r, Unit& u) {
             EXPECT_EQ(r.size(), 10u);
             EXPECT_TRUE(Feed(u, {0x14}).empty());
         }},
        {"never acknowledge", [](Faults& f) { f.noAckBlock = 9; }, WriteCommand('!', 9, Data(1)),
         [](const Bytes& r, Unit& u) {
             EXPECT_TRUE(r.empty());
             EXPECT_EQ(Feed(u, WriteCommand('!', 8, Data(1))), Bytes{0x06});
         }},
        {"refuse twice",
         [](Faults& f) {
             f.nakBlock = 9;
             f.nakCount = 2;
         },
         WriteCommand('!', 9, Data(1)),
         [](const Bytes& r, Unit& u) {
             EXPECT_EQ(r, Bytes{0x15});
             EXPECT_EQ(Feed(u, WriteCommand('!', 9, Data(1))), Bytes{0x15});
             EXPECT_EQ(Feed(u, WriteCommand('!', 9, Data(1))), Bytes{0x06});
         }},
    };
    for (const auto& c : cases) {
        Config config;
        c.set(config.faults);
        Unit unit(config, Counting());
        SCOPED_TRACE(c.name);
        c.check(Feed(unit, c.command), unit);
    }
}

} // namespace
} // namespace kivo::sim
