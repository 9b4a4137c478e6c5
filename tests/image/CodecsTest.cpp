// SPDX-License-Identifier: GPL-3.0-or-later
// The field codecs read and write single fields at an address.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Codecs.h"
#include "Decode.h"
#include "ImageTestSupport.h"

namespace kivo {
namespace {

using test::Bytes;

// Builds a zeroed image with the given bytes placed from address onward, each int cut to one byte;
// callers keep the run inside the image.
EepromImage WithBytes(int address, std::initializer_list<int> bytes) {
    EepromImage image{};
    for (int b : bytes)
        image[static_cast<std::size_t>(address++)] = static_cast<std::uint8_t>(b);
    return image;
}

TEST(Codecs, LettersOfTypeBaudAndFunction) {
    struct Case {
        int byte;
        int type, baud; // any letter outside a list selects its first item
        int function;
    };
    // In every case the function column is the byte minus 'A': 'N' (0x4E) gives 13, 0xFF gives
    // 190, and 0x40 gives -1. Type is 1 only for 'N', and baud is 1 for 'F' and 2 for 'V'.
    const Case cases[] = {
        {'A', 0, 0, 0}, {'N', 1, 0, 13}, {'F', 0, 1, 5},   {'V', 0, 2, 21},
        {'E', 0, 0, 4}, {'D', 0, 0, 3},  {0x40, 0, 0, -1}, {0xFF, 0, 0, 190},
    };
    for (const auto& c : cases) {
        const auto image = WithBytes(100, {c.byte});
        EXPECT_EQ(GetType(image, 100), c.type) << c.byte;
        EXPECT_EQ(GetBaud(image, 100), c.baud) << c.byte;
        EXPECT_EQ(GetFunc(image, 100), c.function) << c.byte;
    }
}

TEST(Codecs, RicDigits) {
    const auto seven = WithBytes(10, {'0', '0', '0', '0', '0', '0', '7'});
    EXPECT_EQ(GetRIC(seven, 10), 7);
    EXPECT_TRUE(RicBytesValid(seven, 10));
    EepromImage erased;
    erased.fill(0xFF);
    // Erased bytes still give a nonzero number, so only RicBytesValid can tell stored digits from
    // erased bytes. A space among the digits is refused too.
    EXPECT_EQ(GetRIC(erased, 0), 229999977);
    EXPECT_FALSE(RicBytesValid(erased, 0));
    EXPECT_FALSE(RicBytesValid(WithBytes(0, {'1', '2', '3', ' ', '5', '6', '7'}), 0));
}

TEST(Codecs, StringsStopAtZeroOrLength) {
    const auto image = WithBytes(0, {'H', 'i', 0, 'x'});
    EXPECT_EQ(GetEEpromString(image, 0, 70), "Hi");
    EXPECT_EQ(GetEEpromString(image, 0, 1), "H");
    // Address 2 holds the zero byte itself, so reading from there gives an empty string.
    EXPECT_EQ(GetEEpromString(image, 2, 70), "");
}

TEST(Codecs, WordsAndLongsAreLittleEndian) {
    const auto image = WithBytes(0, {0x2C, 0x01, 0xE8, 0x1E, 0x01, 0x00, 0, 0, 0, 0x80});
    // The low byte comes first, so 0x2C + 0x01*256 = 300, and E8 1E 01 00 reads as 0x011EE8 =
    // 73448.
    EXPECT_EQ(GetEEpromWord(image, 0), 300);
    EXPECT_EQ(GetEEpromLong(image, 2), 73448);
    EXPECT_EQ(GetEEpromLong(image, 6), std::nullopt); // top byte 0x80: not a usable value
}

TEST(Codecs, WordWriterStoresOnlyWholeWords) {
    EepromImage image{};
    PutEEpromWord(image, 2005, 65535);
    EXPECT_EQ(Bytes(image, 2005, 2), (std::vector<int>{0xFF, 0xFF}));
    PutEEpromWord(image, 2005, 300);
    EXPECT_EQ(Bytes(image, 2005, 2), (std::vector<int>{0x2C, 0x01}));
    // Values outside 0..65535 throw before any byte is written, so the 300 stored earlier stays.
    EXPECT_THROW(PutEEpromWord(image, 2005, 65536), std::out_of_range);
    EXPECT_THROW(PutEEpromWord(image, 2005, -1), std::out_of_range);
    EXPECT_EQ(Bytes(image, 2005, 2), (std::vector<int>{0x2C, 0x01}));
}

TEST(Codecs, LongWriterTruncatesTowardZero) {
    EepromImage image{};
    PutEEpromLong(image, 2594, 73448);
    EXPECT_EQ(Bytes(image, 2594, 4), (std::vector<int>{0xE8, 0x1E, 0x01, 0x00}));
    // 2147483647, the largest value, sets the top byte only to 0x7F.
    PutEEpromLong(image, 2594, 2147483647);
    EXPECT_EQ(Bytes(image, 2594, 4), (std::vector<int>{0xFF, 0xFF, 0xFF, 0x7F}));
    PutEEpromLong(image, 2594, -1); // -1 / 256 is 0 toward zero
    EXPECT_EQ(Bytes(image, 2594, 4), (std::vector<int>{0xFF, 0x00, 0x00, 0x00}));
}

TEST(Codecs, StringWritersCutAndZeroFill) {
    EepromImage image;
    image.fill(0x55);
    // Short text is zero-filled up to the length and long text is cut to it. In both cases the
    // byte after the field keeps its 0x55.
    WriteEEpromString(image, 0, "abc", 5);
    EXPECT_EQ(Bytes(image, 0, 6), (std::vector<int>{'a', 'b', 'c', 0, 0, 0x55}));
    WriteEEpromString(image, 0, "abcdefg", 5);
    EXPECT_EQ(Bytes(image, 0, 6), (std::vector<int>{'a', 'b', 'c', 'd', 'e', 0x55}));
    // Only the first ten characters are written; byte 30 keeps its 0x55.
    WriteEEpromString10(image, 20, "AF0000123A-message");
    EXPECT_EQ(Bytes(image, 20, 11), test::Ascii(std::string("AF0000123A") + "\x55"));
}

TEST(Codecs, AddressesOutsideTheImageAreRefused) {
    EepromImage image{};
    // The image is 4096 bytes, so a word at 4095 would need byte 4096. Any field that reaches
    // outside the image throws out_of_range, whether it is read or written.
    EXPECT_THROW(GetEEpromWord(image, 4095), std::out_of_range);
    EXPECT_THROW(WriteEEpromString(image, 4090, "x", 80), std::out_of_range);
    EXPECT_THROW(GetRIC(image, -1), std::out_of_range);
}

TEST(Codecs, Hex2) {
    // Upper-case hex with at least two digits; 256 widens to three.
    EXPECT_EQ(Hex2(0), "00");
    EXPECT_EQ(Hex2(10), "0A");
    EXPECT_EQ(Hex2(255), "FF");
    EXPECT_EQ(Hex2(256), "100");
}

} // namespace
} // namespace kivo
