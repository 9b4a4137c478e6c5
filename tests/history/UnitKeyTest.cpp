// SPDX-License-Identifier: GPL-3.0-or-later
// A unit's key from its MAC block, and a unit named the ways a person types it.
#include <gtest/gtest.h>

#include "UnitKey.h"

namespace kivo::history {
namespace {

// Writes the six bytes at kMacAddress into an otherwise zero image, so only the MAC block decides
// the key.
EepromImage WithMac(std::array<std::uint8_t, 6> mac) {
    EepromImage image{};
    std::copy(mac.begin(), mac.end(), image.begin() + kMacAddress);
    return image;
}

TEST(UnitKey, IsTheMacBlocksAddressOrUnknownWhenErased) {
    EXPECT_EQ(UnitKeyOf(WithMac({0x50, 0x46, 0x4A, 0x33, 0x44, 0x55})), "50464A334455");
    // Only a fully erased block of six 0xFF bytes is the unknown unit; a single FE byte already
    // gives an ordinary key.
    EXPECT_EQ(UnitKeyOf(WithMac({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})), kUnknownUnit);
    EXPECT_EQ(UnitKeyOf(WithMac({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE})), "FFFFFFFFFFFE");
    EXPECT_EQ(UnitForPeople("50464A334455"), "50:46:4A:33:44:55");
    EXPECT_EQ(UnitForPeople(kUnknownUnit), "unknown unit");
    EXPECT_TRUE(IsUnitKey("50464A334455"));
    // A key must be upper-case hex; lower case or any other name is not a unit key.
    EXPECT_FALSE(IsUnitKey("50464a334455"));
    EXPECT_FALSE(IsUnitKey("index.log"));
}

TEST(UnitKey, QueriesAsPeopleTypeThem) {
    struct Case {
        const char* text;
        const char* whole; // nullptr: refused
        const char* tail;
    } const cases[] = {
        {"50:46:4A:33:44:55", "50464A334455", ""},
        {"50-46-4a-33-44-55", "50464A334455", ""},
        {"50464a334455", "50464A334455", ""},
        {"33:44:55", "", "334455"},
        {"334455", "", "334455"},
        {"unknown", "unknown", ""},
        {"Unknown unit", "unknown", ""},
        {"33:44", nullptr, ""},
        {"33:44:5", nullptr, ""},
        {"3:344:55", nullptr, ""},
        {"33:44:55:", nullptr, ""},
        {"zz:44:55", nullptr, ""},
        {"", nullptr, ""},
    };
    for (const Case& c : cases) {
        const auto query = ParseUnitQuery(c.text);
        if (!c.whole) {
            EXPECT_FALSE(query) << c.text;
            continue;
        }
        ASSERT_TRUE(query) << c.text;
        EXPECT_EQ(query->whole, c.whole) << c.text;
        EXPECT_EQ(query->tail, c.tail) << c.text;
    }
    const std::vector<std::string> known{"50464A334455", "50464B334455", "50464A000001",
                                         kUnknownUnit};
    // A tail matches every key ending in it, here across two prefixes; a whole key matches only
    // itself, and a tail no key ends in matches nothing.
    EXPECT_EQ(MatchingUnits(*ParseUnitQuery("33:44:55"), known),
              (std::vector<std::string>{"50464A334455", "50464B334455"}));
    EXPECT_EQ(MatchingUnits(*ParseUnitQuery("00:00:01"), known),
              (std::vector<std::string>{"50464A000001"}));
    EXPECT_EQ(MatchingUnits(*ParseUnitQuery("50:46:4B:33:44:55"), known),
              (std::vector<std::string>{"50464B334455"}));
    EXPECT_TRUE(MatchingUnits(*ParseUnitQuery("FF:FF:FF"), known).empty());
}

} // namespace
} // namespace kivo::history
