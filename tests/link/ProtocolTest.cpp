// SPDX-License-Identifier: GPL-3.0-or-later
// Block wire format: nibble pairs, block numbers, checksums and command layouts.
#include <gtest/gtest.h>

#include <numeric>

#include "Protocol.h"

namespace kivo {
namespace {

// One BlockChecksum example; the name is streamed with a failed comparison so the failing case can
// be told apart.
struct ChecksumCase {
    const char* name;
    BlockData data;
    std::uint8_t checksum;
};

BlockData Filled(std::uint8_t value) {
    BlockData data;
    data.fill(value);
    return data;
}

// Fills the block with first, first + 1, and so on, wrapping past 0xFF as uint8_t; Counting(0x01)
// gives 0x01 to 0x10.
BlockData Counting(std::uint8_t first) {
    BlockData data;
    std::iota(data.begin(), data.end(), first);
    return data;
}

// A block is 16 bytes: all FF sums to 4080 (0xFF0) and keeps 0x70, all 80 sums to 2048 (0x800) and
// keeps 0, and 1 to 16 sums to 136 (0x88) and keeps 0x08.
TEST(BlockChecksum, KeepsSevenBitsOfTheSum) {
    const ChecksumCase cases[] = {
        {"all FF", Filled(0xFF), 0x70},
        {"all zero", Filled(0x00), 0x00},
        {"01 to 10 sum 136", Counting(0x01), 0x08},
        {"all 80", Filled(0x80), 0x00},
        {"all 7F", Filled(0x7F), 0x70},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlockChecksum(c.data), c.checksum) << c.name;
}

TEST(NibblePairs, TravelLowNibbleFirstAndIgnoreUpperBitsOnReceipt) {
    struct Case {
        std::uint8_t value;
        std::uint8_t low, high;
    } const cases[] = {{0x00, 0, 0}, {0xFF, 0x0F, 0x0F}, {0x45, 0x05, 0x04}, {0xA1, 0x01, 0x0A}};
    for (const auto& c : cases) {
        EXPECT_EQ(NibblePair(c.value)[0], c.low);
        EXPECT_EQ(NibblePair(c.value)[1], c.high);
        EXPECT_EQ(FromNibbles(c.low, c.high), c.value);
    }
    // "5" and "4" as ASCII give 0x45: only the low four bits count.
    EXPECT_EQ(FromNibbles(0x35, 0x34), 0x45);
    // Any upper nibble gives the same byte.
    EXPECT_EQ(FromNibbles(0xF5, 0xE4), 0x45);
}

// A block number travels as the nibble pair of its byte value: 239 is 0xEF, so 0x0F then 0x0E; 240
// is 0xF0, so 0x00 then 0x0F.
TEST(BlockNumbers, OnTheWire) {
    struct Case {
        int block;
        std::uint8_t low, high;
    } const cases[] = {{0, 0x00, 0x00},   {16, 0x00, 0x01},  {239, 0x0F, 0x0E},
                       {240, 0x00, 0x0F}, {255, 0x0F, 0x0F}, {1, 0x01, 0x00}};
    for (const auto& c : cases) {
        const auto pair = BlockNumberPair(c.block);
        EXPECT_EQ(pair[0], c.low) << c.block;
        EXPECT_EQ(pair[1], c.high) << c.block;
        EXPECT_EQ(BlockFromPair(c.low, c.high), c.block);
    }
}

TEST(Commands, ReadBlockIsAttentionHashAndNumber) {
    const auto command = ReadBlockCommand(239);
    EXPECT_EQ(std::vector<std::uint8_t>(command.begin(), command.end()),
              (std::vector<std::uint8_t>{0x13, 0x23, 0x0F, 0x0E}));
}

// A write command is 37 bytes: the attention byte, the command letter, the block's nibble pair, 32
// data nibbles with the low one first, then the checksum at index 36.
TEST(Commands, WriteBlockCarriesNibblesAndChecksum) {
    const BlockData ff = Filled(0xFF);
    const auto write = WriteBlockCommand(kCmdWriteBlock, 5, ff);
    EXPECT_EQ(write[0], 0x13);
    EXPECT_EQ(write[1], '!');
    EXPECT_EQ(write[2], 0x05);
    EXPECT_EQ(write[3], 0x00);
    // Each 0xFF data byte becomes two 0x0F nibbles.
    for (std::size_t i = 4; i < 36; ++i)
        EXPECT_EQ(write[i], 0x0F) << i;
    EXPECT_EQ(write[36], 0x70);

    const BlockData counting = Counting(0x01);
    // Same layout under the '+' letter; the last data byte, 0x10, lands at 4 + 2 * 15 = 34 and 35,
    // and the checksum is that of 1 to 16.
    const auto mac = WriteBlockCommand(kCmdMacBlock, 240, counting);
    EXPECT_EQ(mac[1], '+');
    EXPECT_EQ(mac[2], 0x00);
    EXPECT_EQ(mac[3], 0x0F);
    EXPECT_EQ(mac[4], 0x01); // 0x01: low nibble, then high
    EXPECT_EQ(mac[5], 0x00);
    EXPECT_EQ(mac[34], 0x00); // 0x10
    EXPECT_EQ(mac[35], 0x01);
    EXPECT_EQ(mac[36], 0x08);
}

} // namespace
} // namespace kivo
