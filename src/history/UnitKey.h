// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A unit is known by its MAC address (block 240, the first six bytes). Its key names its folder
// in the history: twelve upper-case hexadecimal digits, or "unknown" for an erased block.
#include <optional>
#include <string>
#include <vector>

#include "EepromImage.h"

namespace kivo::history {

inline constexpr const char* kUnknownUnit = "unknown";

// "50464A334455", or kUnknownUnit when the six MAC bytes are all FF.
std::string UnitKeyOf(const EepromImage& image);
// "50:46:4A:33:44:55", or "unknown unit".
std::string UnitForPeople(const std::string& key);
// Whether `key` is a key this module makes (a folder name it may hold).
bool IsUnitKey(const std::string& key);

// What a person typed to name a unit: the whole address ("50:46:4A:33:44:55", with ':' or '-'
// or without separators, either case), its last three bytes ("33:44:55") or "unknown".
struct UnitQuery {
    std::string whole; // a whole key, or empty
    std::string tail;  // the last six hexadecimal digits, or empty
};
std::optional<UnitQuery> ParseUnitQuery(const std::string& text);
// The keys among `known` that the query names.
std::vector<std::string> MatchingUnits(const UnitQuery& query,
                                       const std::vector<std::string>& known);

} // namespace kivo::history
