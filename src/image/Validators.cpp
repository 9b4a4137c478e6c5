// SPDX-License-Identifier: GPL-3.0-or-later
#include "Validators.h"

#include <cstdint>

#include "Decode.h"
#include "TextNumbers.h"

namespace kivo {
namespace {

// Each row pairs a rule with the largest value it accepts and the message that is appended to the
// rejected text.
struct RuleRow {
    Rule rule;
    std::int64_t maximum;
    const char* message;
};

constexpr std::array<RuleRow, 7> kRules{{
    {Rule::TimeGT255, 255, " is not a valid value. (Should be 0 - 255)"},
    {Rule::TimeGT2550, 2550, " is not a valid value. (Should be 0 - 2550)"},
    {Rule::TimeGT65535, 65535, " is not a valid value. (Should be 0 - 65535)"},
    {Rule::TimeGT655350, 655350, " is not a valid value. (Should be 0 - 655350)"},
    {Rule::IPinvalid, 255,
     " is not a valid component of an IP address. IP addresses are of the form a.b.c.d where a-d "
     "are in the range 0-255"},
    {Rule::MACinvalid, 0xFF,
     " is not a valid component of a MAC address. MAC addresses are of the form a:b:c:d:e:f where "
     "a-f are in the range 00-FF in hexadecimal"},
    {Rule::RICinvalid, 2097151,
     " may not be a valid RIC. Valid RICs are in the range 0-2097151, and exclude the ranges "
     "2007664-2007671 and 2045056-2045063."},
}};

// Each of the seven Rule values has a row, so a declared rule never reaches the fallback to the
// first row.
const RuleRow& RowOf(Rule rule) {
    for (const auto& row : kRules)
        if (row.rule == rule) return row;
    return kRules.front();
}

// The text as the unit's 32-bit number (MAC texts are hexadecimal); nullopt if it isn't one.
std::optional<std::int64_t> RuleValue(Rule rule, std::string_view text) {
    const auto value = rule == Rule::MACinvalid ? ParseHexText(text) : RoundDecimalText(text);
    // MAC texts are read as hexadecimal; all others are read as decimal with ties rounded to even,
    // so "2.5" counts as 2. Anything above INT32_MAX is refused before the rule's own maximum is
    // checked.
    if (!value || *value > INT32_MAX) return std::nullopt;
    return value;
}

// RICs whose address bits equal those of the POCSAG idle and synchronisation codewords.
constexpr std::array<std::array<std::int64_t, 2>, 2> kReservedRics{{
    {2007664, 2007671},
    {2045056, 2045063},
}};

bool Invalid(Rule rule, std::string_view text) {
    const auto value = RuleValue(rule, text);
    // Reserved blocks include both ends: 2007664 and 2007671 are refused as RICs, while 2007672 is
    // accepted.
    if (!value || *value > RowOf(rule).maximum) return true;
    if (rule == Rule::RICinvalid)
        for (const auto& block : kReservedRics)
            if (*value >= block[0] && *value <= block[1]) return true;
    return false;
}

} // namespace

std::optional<std::string> CheckRule(Rule rule, std::string_view text) {
    if (!Invalid(rule, text)) return std::nullopt;
    // For example, "256" under TimeGT255 gives "256 is not a valid value. (Should be 0 - 255)".
    return std::string(text) + RowOf(rule).message;
}

std::string RuleRange(Rule rule) {
    const std::int64_t maximum = RowOf(rule).maximum;
    if (rule == Rule::MACinvalid) return "00 - " + Hex2(static_cast<int>(maximum));
    std::string range = "0 - " + std::to_string(maximum);
    if (rule == Rule::RICinvalid) {
        const char* joint = " except ";
        // The first block is joined with " except " and later ones with " and ", giving "0 -
        // 2097151 except 2007664-2007671 and 2045056-2045063".
        for (const auto& block : kReservedRics) {
            range += joint + std::to_string(block[0]) + "-" + std::to_string(block[1]);
            joint = " and ";
        }
    }
    return range;
}

bool TimeGT255(std::string_view text) {
    return Invalid(Rule::TimeGT255, text);
}
bool TimeGT2550(std::string_view text) {
    return Invalid(Rule::TimeGT2550, text);
}
bool TimeGT65535(std::string_view text) {
    return Invalid(Rule::TimeGT65535, text);
}
bool TimeGT655350(std::string_view text) {
    return Invalid(Rule::TimeGT655350, text);
}
bool IPinvalid(std::string_view text) {
    return Invalid(Rule::IPinvalid, text);
}
bool MACinvalid(std::string_view text) {
    return Invalid(Rule::MACinvalid, text);
}
bool RICinvalid(std::string_view text) {
    return Invalid(Rule::RICinvalid, text);
}

std::string NormaliseForRule(Rule rule, std::string_view text) {
    if (text.empty()) return rule == Rule::MACinvalid ? "00" : "0";
    const auto value = RuleValue(rule, text);
    if (!value) return std::string(text); // not numeric: left for the user to see
    switch (rule) {
    case Rule::MACinvalid:
        // A MAC value over FF keeps its typed text, so the error still shows what was entered.
        return Invalid(rule, text) ? std::string(text) : Hex2(static_cast<int>(*value));
    case Rule::RICinvalid: {
        // RICs are zero-padded to seven digits whether or not they are in range, so "42" becomes
        // "0000042". Times and IP parts lose their leading zeros, so "007" becomes "7".
        std::string digits = std::to_string(*value);
        if (digits.size() < 7) digits.insert(0, 7 - digits.size(), '0');
        return digits;
    }
    default:
        return std::to_string(*value);
    }
}

bool DigitKeyAccepted(char32_t key) {
    // Key 8 is backspace. It passes every filter, so a field that is full or restricted can still
    // be edited.
    return key == 8 || (key >= '0' && key <= '9');
}

bool HexKeyAccepted(char32_t key) {
    // Only ASCII lower-case letters are upper-cased, which lets "a".."f" pass as hexadecimal
    // digits.
    if (key >= 'a' && key <= 'z') key = key - 'a' + 'A';
    return DigitKeyAccepted(key) || (key >= 'A' && key <= 'F');
}

bool MessageKeyAccepted(char32_t key, std::size_t currentLength) {
    // Below the limit any key is accepted; once the text reaches kMaxMessageLength, only backspace
    // is.
    return currentLength < kMaxMessageLength || key == 8;
}

bool Comp2Overlap(const std::array<std::string, 4>& txtComp2) {
    // The fields are unsigned words; a text that is not one can't form a valid range.
    std::array<std::int64_t, 4> v{};
    for (std::size_t i = 0; i < v.size(); ++i) {
        const auto value = RoundDecimalText(txtComp2[i]);
        if (!value || *value > 65535) return true;
        v[i] = *value;
    }
    if (v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 0) return false; // no ranges configured
    // Each range must be in order, and the first must end strictly before the second starts. So
    // 0-99 with 100-199 passes, but 0-100 with 100-199 overlaps.
    return !(v[0] <= v[1] && v[2] <= v[3] && v[1] < v[2]);
}

} // namespace kivo
