// SPDX-License-Identifier: GPL-3.0-or-later
// The unit's entry rules, key filters and the Comp 2 range rule.
#include <gtest/gtest.h>

#include "Validators.h"

namespace kivo {
namespace {

struct RuleCase {
    Rule rule;
    const char* text;
    // True when CheckRule returns a message for the text.
    bool invalid;
    // What NormaliseForRule makes of the text, checked whether or not the text is valid.
    const char* normalised;
};

TEST(Validators, EdgeCasesOfEveryRule) {
    // Normalising drops leading zeros from decimal values, pads MAC bytes to two upper-case digits
    // and pads RICs to seven digits. Text that is no number, is negative or is in exponent form
    // comes back unchanged. "0300" is invalid even though it normalises, because 300 > 255. The
    // RIC cases probe both edges of the eight-number gaps 2007664 to 2007671 and 2045056 to
    // 2045063.
    const RuleCase cases[] = {
        {Rule::TimeGT255, "", true, "0"}, // emptied field becomes "0", then valid
        {Rule::TimeGT255, "0300", true, "300"},
        {Rule::TimeGT255, "255", false, "255"},
        {Rule::TimeGT255, "abc", true, "abc"},
        {Rule::TimeGT2550, "2550", false, "2550"},
        {Rule::TimeGT2550, "2551", true, "2551"},
        {Rule::TimeGT2550, "0010", false, "10"},
        {Rule::TimeGT65535, "65535", false, "65535"},
        {Rule::TimeGT65535, "65536", true, "65536"},
        {Rule::TimeGT65535, "-5", true, "-5"},
        {Rule::TimeGT65535, "1e3", true, "1e3"},
        {Rule::TimeGT655350, "655350", false, "655350"},
        {Rule::TimeGT655350, "655351", true, "655351"},
        {Rule::TimeGT655350, "99999999999", true, "99999999999"}, // beyond 32 bits
        {Rule::IPinvalid, "256", true, "256"},
        {Rule::IPinvalid, "007", false, "7"},
        {Rule::MACinvalid, "A", false, "0A"},
        {Rule::MACinvalid, "fe", false, "FE"},
        {Rule::MACinvalid, "", true, "00"},
        {Rule::MACinvalid, "G", true, "G"},
        {Rule::MACinvalid, "100", true, "100"},
        {Rule::RICinvalid, "123", false, "0000123"},
        {Rule::RICinvalid, "2097151", false, "2097151"},
        {Rule::RICinvalid, "2097152", true, "2097152"},
        {Rule::RICinvalid, "2007663", false, "2007663"},
        {Rule::RICinvalid, "2007664", true, "2007664"},
        {Rule::RICinvalid, "2007671", true, "2007671"},
        {Rule::RICinvalid, "2007672", false, "2007672"},
        {Rule::RICinvalid, "2045055", false, "2045055"},
        {Rule::RICinvalid, "2045056", true, "2045056"},
        {Rule::RICinvalid, "2045063", true, "2045063"},
        {Rule::RICinvalid, "2045064", false, "2045064"},
        {Rule::RICinvalid, "0", false, "0000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckRule(c.rule, c.text).has_value(), c.invalid) << c.text;
        EXPECT_EQ(NormaliseForRule(c.rule, c.text), c.normalised) << c.text;
    }
}

TEST(Validators, NamedValidatorsMatchTheirRule) {
    // Each named validator returns true when its text is invalid, matching CheckRule; the padded
    // RIC 0000123 is valid.
    EXPECT_TRUE(TimeGT255("256"));
    EXPECT_FALSE(TimeGT255("0"));
    EXPECT_TRUE(TimeGT2550("2551"));
    EXPECT_TRUE(TimeGT65535("65536"));
    EXPECT_TRUE(TimeGT655350("655351"));
    EXPECT_TRUE(IPinvalid("256"));
    EXPECT_TRUE(MACinvalid("1FF"));
    EXPECT_TRUE(RICinvalid("2045060"));
    EXPECT_FALSE(RICinvalid("0000123"));
}

TEST(Validators, MessagesFollowTheFieldsText) {
    // Messages quote the text as entered, so "0300" appears rather than its normalised "300".
    EXPECT_EQ(CheckRule(Rule::TimeGT255, "0300"), "0300 is not a valid value. (Should be 0 - 255)");
    EXPECT_EQ(CheckRule(Rule::TimeGT2550, "2551"),
              "2551 is not a valid value. (Should be 0 - 2550)");
    EXPECT_EQ(CheckRule(Rule::TimeGT65535, "x"), "x is not a valid value. (Should be 0 - 65535)");
    EXPECT_EQ(CheckRule(Rule::TimeGT655350, "655351"),
              "655351 is not a valid value. (Should be 0 - 655350)");
    EXPECT_EQ(CheckRule(Rule::IPinvalid, "256"),
              "256 is not a valid component of an IP address. IP addresses are of the form "
              "a.b.c.d where a-d are in the range 0-255");
    EXPECT_EQ(CheckRule(Rule::MACinvalid, "G"),
              "G is not a valid component of a MAC address. MAC addresses are of the form "
              "a:b:c:d:e:f where a-f are in the range 00-FF in hexadecimal");
    EXPECT_EQ(CheckRule(Rule::RICinvalid, "2097152"),
              "2097152 may not be a valid RIC. Valid RICs are in the range 0-2097151, and exclude "
              "the ranges 2007664-2007671 and 2045056-2045063.");
    EXPECT_EQ(CheckRule(Rule::RICinvalid, "2097151"), std::nullopt);
}

TEST(Validators, KeyFilters) {
    // Backspace (8) passes both the digit and the hex filter; the control codes 3 and 22 and a
    // non-ASCII digit fail the digit filter.
    for (char32_t key : {U'0', U'9', char32_t{8}}) {
        EXPECT_TRUE(DigitKeyAccepted(key));
        EXPECT_TRUE(HexKeyAccepted(key));
    }
    for (char32_t key : {U'a', U'-', U'.', U' ', char32_t{3}, char32_t{22}, U'\u0661'})
        EXPECT_FALSE(DigitKeyAccepted(key)) << static_cast<int>(key);
    for (char32_t key : {U'a', U'f', U'A', U'F'})
        EXPECT_TRUE(HexKeyAccepted(key));
    for (char32_t key : {U'g', U'G', U'z', char32_t{22}})
        EXPECT_FALSE(HexKeyAccepted(key));

    // Message keys are taken at length 0 and 68 and refused at 69, and a paste (22) follows the
    // same limit; backspace is still taken at 69.
    EXPECT_TRUE(MessageKeyAccepted(U'x', 0));
    EXPECT_TRUE(MessageKeyAccepted(char32_t{22}, 68)); // paste below the limit
    EXPECT_FALSE(MessageKeyAccepted(U'x', 69));
    EXPECT_FALSE(MessageKeyAccepted(char32_t{22}, 69));
    EXPECT_TRUE(MessageKeyAccepted(char32_t{8}, 69));
}

TEST(Validators, Comp2Ranges) {
    struct Case {
        std::array<std::string, 4> values;
        bool shown;
    };
    // Each case holds two ranges, first then second. A warning shows when they touch or overlap,
    // when either runs backwards, when the second lies below the first, for a non-number and for
    // 65536. Four zeros are not reported, but 0,0 with 0,5 is, since both ranges hold 0.
    const Case cases[] = {
        {{"0", "0", "0", "0"}, false},
        {{"1", "10", "11", "20"}, false},
        {{"1", "10", "10", "20"}, true},
        {{"10", "1", "20", "30"}, true},
        {{"1", "10", "20", "11"}, true},
        {{"100", "200", "1", "50"}, true},
        {{"0", "0", "0", "5"}, true},
        {{"0", "0", "1", "5"}, false},
        {{"1", "40000", "40001", "65535"}, false},
        {{"1", "x", "3", "4"}, true},
        {{"1", "2", "3", "65536"}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Comp2Overlap(c.values), c.shown)
            << c.values[0] << " " << c.values[1] << " " << c.values[2] << " " << c.values[3];
}

} // namespace
} // namespace kivo
