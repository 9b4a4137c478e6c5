// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MAC addresses a production run gives out: the last three bytes (txtMAC[3..5]) as a 24-bit
// counter, txtMAC[5] the lowest; the first three are always 50:46:4A, as the MAC write sends.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ConfigurationRecord.h"

namespace kivo::provision {

// 0 .. 0xFFFFFF; one past the last (kMacEnd) means no address is left.
using MacCounter = std::uint32_t;
inline constexpr MacCounter kMacLast = 0xFFFFFF;
inline constexpr MacCounter kMacEnd = kMacLast + 1;

// "33:44:55", "33-44-55" or the whole "50:46:4A:33:44:55" (either case); nothing otherwise.
std::optional<MacCounter> ParseMac(std::string_view text);
// "50:46:4A:33:44:55".
std::string MacText(MacCounter mac);
// txtMAC[3..5]: two upper-case hexadecimal digits each.
std::array<std::string, 3> MacFieldTexts(MacCounter mac);
// `record` with `mac` as its address (txtMAC[3..5]): what a MAC write sends.
ConfigurationRecord WithMac(ConfigurationRecord record, MacCounter mac);
// The six bytes as the unit holds them at addresses 3840..3845.
std::array<std::uint8_t, 6> MacBytes(MacCounter mac);

} // namespace kivo::provision
