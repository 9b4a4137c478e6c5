// SPDX-License-Identifier: GPL-3.0-or-later
#include "MacAddress.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "Decode.h"

namespace kivo::provision {

namespace {

// The MAC write fixes the first three bytes to "P", "F", "J".
constexpr std::uint8_t kPrefix[] = {'P', 'F', 'J'};

// Converts between the 24-bit MAC counter and its text and byte forms. ParseMac splits text at ':'
// or '-' and converts each part with HexByte. It accepts three bytes, or six whose first three are
// the fixed prefix, and packs the last three high byte first. The writers all build on MacBytes,
// so the prefix is produced one way everywhere.
std::optional<std::uint8_t> HexByte(std::string_view part) {
    // Exactly two digits: "3" and "033" are refused, as is the empty part between the separators
    // in "33::44".
    if (part.size() != 2) return std::nullopt;
    int value = 0;
    for (const char c : part) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        const int digit = std::isdigit(static_cast<unsigned char>(c))
                              ? c - '0'
                              : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
        value = value * 16 + digit;
    }
    return static_cast<std::uint8_t>(value);
}

} // namespace

std::optional<MacCounter> ParseMac(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    std::size_t start = 0;
    // The loop runs one past the end so the last part, which has no separator after it, is also
    // converted; separators may be mixed, as in "33-44:55".
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ':' && text[i] != '-') continue;
        const auto byte = HexByte(text.substr(start, i - start));
        if (!byte) return std::nullopt;
        bytes.push_back(*byte);
        start = i + 1;
    }
    if (bytes.size() == 6) {
        for (std::size_t i = 0; i < 3; ++i)
            if (bytes[i] != kPrefix[i]) return std::nullopt;
        bytes.erase(bytes.begin(), bytes.begin() + 3);
    }
    if (bytes.size() != 3) return std::nullopt;
    // "33:44:55" packs as 0x33 << 16 | 0x44 << 8 | 0x55 = 0x334455.
    return static_cast<MacCounter>(bytes[0] << 16 | bytes[1] << 8 | bytes[2]);
}

std::array<std::uint8_t, 6> MacBytes(MacCounter mac) {
    return {kPrefix[0],
            kPrefix[1],
            kPrefix[2],
            static_cast<std::uint8_t>(mac >> 16 & 0xFF),
            static_cast<std::uint8_t>(mac >> 8 & 0xFF),
            static_cast<std::uint8_t>(mac & 0xFF)};
}

ConfigurationRecord WithMac(ConfigurationRecord record, MacCounter mac) {
    const auto texts = MacFieldTexts(mac);
    // Only txtMAC[3..5] are replaced; the first three entries keep whatever the record held.
    std::copy(texts.begin(), texts.end(), record.txtMAC.begin() + 3);
    return record;
}

std::array<std::string, 3> MacFieldTexts(MacCounter mac) {
    const auto bytes = MacBytes(mac);
    return {Hex2(bytes[3]), Hex2(bytes[4]), Hex2(bytes[5])};
}

std::string MacText(MacCounter mac) {
    std::string text;
    for (const std::uint8_t byte : MacBytes(mac))
        text += (text.empty() ? "" : ":") + Hex2(byte);
    return text;
}

} // namespace kivo::provision
