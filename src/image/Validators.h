// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The unit's entry rules, shared by the window, the core and the kivo tools.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

enum class Rule {
    TimeGT255,
    TimeGT2550,
    TimeGT65535,
    TimeGT655350,
    IPinvalid,
    MACinvalid,
    RICinvalid
};

// nullopt when the text is valid for the rule; otherwise the message to show: the text itself
// followed by the rule's message (" is not a valid value. (Should be 0 - 255)" ...).
std::optional<std::string> CheckRule(Rule rule, std::string_view text);
// The values a rule allows, for people: "0 - 255", "00 - FF", "0 - 2097151 except ...".
std::string RuleRange(Rule rule);

// The named validators: true when the text is invalid.
bool TimeGT255(std::string_view text);
bool TimeGT2550(std::string_view text);
bool TimeGT65535(std::string_view text);
bool TimeGT655350(std::string_view text);
bool IPinvalid(std::string_view text);
bool MACinvalid(std::string_view text);
bool RICinvalid(std::string_view text);

// The window's validate step: an empty text becomes "0" ("00" for MAC), then the text is
// normalised (RIC: at least seven digits; times, IP: no leading zeros; MAC: two upper-case
// digits, only when valid). Non-numeric text is left unchanged.
std::string NormaliseForRule(Rule rule, std::string_view text);

// The key filter a field of the window has.
enum class KeyFilter {
    None,    // any key
    Digits,  // "0".."9" and backspace
    Hex,     // upper-cased, then "0".."9", "A".."F" and backspace
    Message, // any character the unit can store, up to 69 characters; then only backspace
};

// Key filters: true when the character may be typed into a field of that kind.
bool DigitKeyAccepted(char32_t key); // RIC, times, IP, Comp 2
bool HexKeyAccepted(char32_t key);   // MAC (the key is upper-cased first)
bool MessageKeyAccepted(char32_t key, std::size_t currentLength); // txtMsg, 69 characters
constexpr std::size_t kMaxMessageLength = 69;

// Comp 2 ranges: true when lblComp2Overlap must be shown.
bool Comp2Overlap(const std::array<std::string, 4>& txtComp2);
inline constexpr const char* kComp2OverlapText = "Incorrect ranges for Comp2 Alpha/Numeric";

} // namespace kivo
