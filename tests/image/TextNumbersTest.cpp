// Numeric text conversions and the record/image character set.
#include <gtest/gtest.h>

#include <optional>

#include "CharacterSet.h"
#include "Layout.h"
#include "TextNumbers.h"

namespace kivo {
namespace {

struct RoundCase {
    const char* text;
    int tenthsShift;
    std::optional<std::int64_t> expected;
};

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
    for (const char* text : {"", "-1", "+1", " 1", "1 ", "1e3", "1.", ".5", "1,000", "0x10",
                             "1.2.3", "12a", "\xEF\xBC\x91", "1000000000000000000"})
        EXPECT_EQ(RoundDecimalText(text), std::nullopt) << '"' << text << '"';
}

TEST(TextNumbers, ParsesHexadecimalInEitherCase) {
    EXPECT_EQ(ParseHexText("ff"), 255);
    EXPECT_EQ(ParseHexText("0A"), 10);
    EXPECT_EQ(ParseHexText("000000000000000000000000F"), 15);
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
    EXPECT_EQ(NumberToText(Encoding::TenthsByte, 255), "2550");
    EXPECT_EQ(NumberToText(Encoding::TenthsWord, 65535), "655350");
    EXPECT_EQ(NumberToText(Encoding::WholeWord, 300), "300");
    EXPECT_EQ(NumberToText(Encoding::HexByte, 10), "0A");
    EXPECT_EQ(NumberToText(Encoding::Long, 73448), "73448");
}

TEST(CharacterSet, MapsLatin1BytesToUtf8AndBack) {
    const std::string bytes = "Caf\xE9 \xFF!";
    const std::string text = Latin1ToUtf8(bytes);
    EXPECT_EQ(text, "Caf\xC3\xA9 \xC3\xBF!");
    EXPECT_EQ(Utf8ToLatin1(text), bytes);
    EXPECT_EQ(Utf8ToLatin1("plain"), "plain");
}

TEST(CharacterSet, RefusesCharactersBeyondLatin1AndBrokenUtf8) {
    for (const char* text : {"\xC4\x80", "\xE2\x82\xAC", "\xC3", "\xC3(", "\xFF"})
        EXPECT_EQ(Utf8ToLatin1(text), std::nullopt);
}

} // namespace
} // namespace kivo
