// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The unit's 4096-byte configuration EEPROM as the utility holds it.
#include <array>
#include <cstddef>
#include <cstdint>

namespace kivo {

constexpr std::size_t kEepromSize = 4096;
constexpr std::size_t kBlockSize = 16;
constexpr std::size_t kBlockCount = kEepromSize / kBlockSize; // 256
constexpr std::size_t kWriteBlockCount = 240; // blocks 0..239 hold the configuration
constexpr std::size_t kMacBlock = 240;        // addresses 3840..3855
constexpr std::size_t kMacAddress = 3840;

// Plain value: zero-initialised, copyable, comparable.
using EepromImage = std::array<std::uint8_t, kEepromSize>;

} // namespace kivo
