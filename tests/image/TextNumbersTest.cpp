// SPDX-License-Identifier: GPL-3.0-or-later
// Numeric text conversions.
#include <gtest/gtest.h>

#include <optional>

#include "Layout.h"
#include "TextNumbers.h"

namespace kivo {
namespace {

struct RoundCase {
    const char* text;
    int tenthsShift;
    std::optional<std::int64_t> expected;
};

// With tenthsShift 1 the text is read as tenths and rounded half to even: 2555 is 255.5 and gives
// 256, 2565 is 256.5 and also gives 256, and 25.01 is 2.501 and gives 3. Leading zeros of any
// length are accepted, and eighteen nines still fit.
TEST(TextNumbers, RoundsHalvesToTheEvenNeighbour) {
    const RoundCase cases[] = {
        {"25", 1, 2},
        {"35", 1, 4},
        {"15", 1, 2},
        {"45", 1, 4},
        {"5", 1, 0},
        {"6", 1, 1},
        {"2554", 1, 255},
        {"2555", 1, 256},
        {"2565", 1, 256},
        {"25.01", 1, 3},
        {"24.99", 1, 2},
        {"0", 1, 0},
        {"2.5", 0, 2},
        {"3.5", 0, 4},
        {"2.51", 0, 3},
        {"2.500", 0, 2},
        {"0.5", 0, 0},
        {"1.5", 0, 2},
        {"0007", 0, 7},
        {"655350", 1, 65535},
        {"000000000000000000000012", 0, 12},
        {"999999999999999999", 0, 999999999999999999},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundDecimalText(c.text, c.tenthsShift), c.expected)
            << c.text << " shift " << c.tenthsShift;
}

TEST(TextNumbers, RefusesAnythingButPlainUnsignedNumbers) {
    // Only ASCII digits, with at most one point between digits, pass. A sign, blank, exponent,
    // comma, prefix, second point, letter, other bytes or nineteen digits all give nullopt.
    for (const char* text : {"", "-1", "+1", " 1", "1 ", "1e3", "1.", ".5", "1,000", "0x10",
                             "1.2.3", "12a", "\xEF\xBC\x91", "1000000000000000000"})
        EXPECT_EQ(RoundDecimalText(text), std::nullopt) << '"' << text << '"';
}

TEST(TextNumbers, ParsesHexadecimalInEitherCase) {
    EXPECT_EQ(ParseHexText("ff"), 255);
    EXPECT_EQ(ParseHexText("0A"), 10);
    EXPECT_EQ(ParseHexText("000000000000000000000000F"), 15);
    // An empty text, a letter past F, a sign, a leading blank and the &H and 0x prefixes all give
    // nullopt.
    for (const char* text : {"", "G", "-1", " A", "&HFF", "0x1"})
        EXPECT_EQ(ParseHexText(text), std::nullopt) << text;
}

struct ConversionCase {
    Encoding encoding;
    const char* text;
    std::optional<std::int64_t> stored;
};

TEST(TextNumbers, ConvertsEachNumericEncodingWithinItsRange) {
    using E = Encoding;
    // Each pair sets the largest accepted text against the first refused one. Tenths encodings
    // round first, so 2554 fits a byte as 255 while 2555 rounds to 256 and is refused; HexByte 100
    // is 256; Long stops at 2147483647.
    const ConversionCase cases[] = {
        {E::TenthsByte, "2554", 255},
        {E::TenthsByte, "2555", std::nullopt},
        {E::TenthsWord, "655350", 65535},
        {E::TenthsWord, "655355", std::nullopt},
        {E::WholeWord, "65535", 65535},
        {E::WholeWord, "65536", std::nullopt},
        {E::WholeByte, "255", 255},
        {E::WholeByte, "256", std::nullopt},
        {E::DecimalByte, "255", 255},
        {E::DecimalByte, "", std::nullopt},
        {E::HexByte, "fe", 254},
        {E::HexByte, "100", std::nullopt},
        {E::Long, "2147483647", 2147483647},
        {E::Long, "2147483648", std::nullopt},
        {E::RateCode, "3", std::nullopt}, // not a text encoding
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertText(c.encoding, c.text), c.stored) << c.text;
}

TEST(TextNumbers, ShowsStoredNumbersAsTheWindowDoes) {
    // Tenths encodings show the stored number times ten, HexByte shows two upper-case digits, and
    // the others show plain decimal.
    EXPECT_EQ(NumberToText(Encoding::TenthsByte, 255), "2550");
    EXPECT_EQ(NumberToText(Encoding::TenthsWord, 65535), "655350");
    EXPECT_EQ(NumberToText(Encoding::WholeWord, 300), "300");
    EXPECT_EQ(NumberToText(Encoding::HexByte, 10), "0A");
    EXPECT_EQ(NumberToText(Encoding::Long, 73448), "73448");
}

} // namespace
} // namespace kivo
