// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextNumbers.h"

#include <algorithm>
#include <string>

namespace kivo {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr std::size_t kMaxWholeDigits = 18; // 10^18 fits a signed 64-bit number

} // namespace

// An empty text is refused, which is why RoundDecimalText rejects "", ".5" and "5.".
bool IsDigitText(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!IsDigit(c)) return false;
    return true;
}

std::optional<std::int64_t> RoundDecimalText(std::string_view text, int tenthsShift) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    if (!IsDigitText(whole)) return std::nullopt;
    if (point != std::string_view::npos && !IsDigitText(fraction)) return std::nullopt;

    // Move the decimal point tenthsShift places to the left: the last digits of the whole part
    // join the fraction.
    std::string digits(whole.substr(std::min(whole.find_first_not_of('0'), whole.size())));
    const auto shift = static_cast<std::size_t>(tenthsShift);
    // Leading zeros are stripped first, then a short text is padded so the shift always has digits
    // to take. For example, "5" with shift 2 becomes "05": nothing is kept, "05" is dropped, and
    // the result rounds to 0.
    if (digits.size() < shift) digits.insert(0, shift - digits.size(), '0');
    const std::string kept = digits.substr(0, digits.size() - shift);
    const std::string dropped = digits.substr(digits.size() - shift) + std::string(fraction);
    // Only significant digits count, so "007" passes while a nineteenth significant digit is
    // refused. Eighteen nines plus one rounding step still fit in int64.
    if (kept.size() > kMaxWholeDigits) return std::nullopt;

    std::int64_t value = 0;
    for (char c : kept)
        value = value * 10 + (c - '0');

    if (!dropped.empty()) {
        const char first = dropped.front();
        const bool restNonZero = dropped.find_first_not_of('0', 1) != std::string::npos;
        // Ties go to the even neighbour: "12.5" stays 12, and "35" shifted one place (3, dropping
        // "5") becomes 4. "25.01" rounds up because a later dropped digit is non-zero.
        const bool up = first > '5' || (first == '5' && (restNonZero || value % 2 == 1));
        if (up) ++value;
    }
    return value;
}

std::optional<std::int64_t> ParseHexText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        int digit = 0;
        if (IsDigit(c))
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        // The check comes before the multiply, so value * 16 + digit stays well inside int64.
        if (value > (std::int64_t{1} << 56)) return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace kivo
