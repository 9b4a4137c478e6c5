// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitKey.h"

#include <algorithm>
#include <cctype>

#include "Decode.h"

namespace kivo::history {

namespace {

constexpr std::size_t kMacBytes = 6;

bool AllHex(const std::string& text) {
    return std::ranges::all_of(text,
                               [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// Reads six bytes starting at kMacAddress. An erased block (all 0xFF) gives kUnknownUnit, so every
// such unit shares one folder.
std::string UnitKeyOf(const EepromImage& image) {
    const auto first = image.begin() + static_cast<std::ptrdiff_t>(kMacAddress);
    if (std::all_of(first, first + kMacBytes, [](std::uint8_t b) { return b == 0xFF; }))
        return kUnknownUnit;
    std::string key;
    for (std::size_t i = 0; i < kMacBytes; ++i)
        key += Hex2(image[kMacAddress + i]);
    return key;
}

std::string UnitForPeople(const std::string& key) {
    // Both an invalid key and the unknown key give "unknown unit". Otherwise the digits are split
    // into pairs: "50464A334455" becomes "50:46:4A:33:44:55".
    if (!IsUnitKey(key) || key == kUnknownUnit) return "unknown unit";
    std::string text;
    for (std::size_t i = 0; i < key.size(); i += 2)
        text += (i ? ":" : "") + key.substr(i, 2);
    return text;
}

bool IsUnitKey(const std::string& key) {
    if (key == kUnknownUnit) return true;
    // Lower-case digits fail the Upper comparison, so "50464a334455" is not a key.
    return key.size() == 2 * kMacBytes && AllHex(key) && Upper(key) == key;
}

std::optional<UnitQuery> ParseUnitQuery(const std::string& text) {
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "unknown" or "unknown unit", in any case, names the unknown unit.
    if (lower == kUnknownUnit || lower == "unknown unit") return UnitQuery{kUnknownUnit, {}};
    // Pairs of digits with one kind of separator, or none.
    std::string digits;
    for (char c : text)
        if (c != ':' && c != '-') digits += c;
    if (!AllHex(digits)) return std::nullopt;
    const std::size_t separators = text.size() - digits.size();
    const std::size_t pairs = digits.size() / 2;
    // When separators are present they must number one less than the pairs: "33:44:55" has three
    // pairs and two separators.
    if (digits.size() % 2 != 0 || (separators != 0 && separators != pairs - 1)) return std::nullopt;
    if (separators != 0)
        for (std::size_t i = 2; i < text.size(); i += 3)
            if (text[i] != ':' && text[i] != '-') return std::nullopt;
    // Six pairs form a whole key and three pairs a tail. Any other count is rejected.
    if (pairs == kMacBytes) return UnitQuery{Upper(digits), {}};
    if (pairs == 3) return UnitQuery{{}, Upper(digits)};
    return std::nullopt;
}

std::vector<std::string> MatchingUnits(const UnitQuery& query,
                                       const std::vector<std::string>& known) {
    std::vector<std::string> found;
    for (const std::string& key : known) {
        // A whole query must match exactly. A tail matches any key that ends with it, except the
        // unknown key.
        if (!query.whole.empty() ? key == query.whole
                                 : key != kUnknownUnit && key.ends_with(query.tail))
            found.push_back(key);
    }
    return found;
}

} // namespace kivo::history
