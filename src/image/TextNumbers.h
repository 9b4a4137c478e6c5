// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Strict conversion of the window's numeric texts. Accepted: one or more decimal digits,
// optionally a point and one or more digits. Signs, blanks, exponents and thousands separators
// are refused, so a text means the same number wherever it is read.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kivo {

// The text divided by 10^tenthsShift, rounded to a whole number with halves going to the even
// neighbour (25 / 10 -> 2, 35 / 10 -> 4). nullopt if the text is not a plain unsigned number or
// the result is above 10^18.
std::optional<std::int64_t> RoundDecimalText(std::string_view text, int tenthsShift = 0);

// One or more hexadecimal digits, either case. nullopt otherwise or above 2^60.
std::optional<std::int64_t> ParseHexText(std::string_view text);

// True when the text is one or more decimal digits and nothing else.
bool IsDigitText(std::string_view text);

} // namespace kivo
