// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The unit's serial protocol bytes and the block wire format: nibble pairs, block numbers and
// the modulo-128 block checksum. Shared by the link and the simulated unit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kivo {

constexpr std::uint8_t kAttention = 0x13;     // opens every command but the presence poll
constexpr std::uint8_t kPresencePoll = 0x14;  // sent alone
constexpr std::uint8_t kPresenceReply = 0x11; // the unit is there
constexpr std::uint8_t kAck = 0x06;           // block accepted
constexpr std::uint8_t kNak = 0x15;           // block refused (any byte but kAck refuses)

constexpr std::uint8_t kCmdVersion = 'V';
constexpr std::uint8_t kCmdReadBlock = '#';
constexpr std::uint8_t kCmdWriteBlock = '!';
constexpr std::uint8_t kCmdMacBlock = '+';
constexpr std::uint8_t kCmdReset = 'R';
constexpr std::uint8_t kCmdFirstMode = '0'; // transmitter modes '0'..'5'
constexpr int kTransmitterModeCount = 6;
// The transmitter modes by their digit, as the mode buttons are captioned.
inline constexpr std::array<const char*, kTransmitterModeCount> kTransmitterModeNames{
    "Normal Operation", "Preamble 512",  "Preamble 1200",
    "Preamble 2400",    "Constant Mark", "Constant Space"};

constexpr std::size_t kBlockBytes = 16;
constexpr std::size_t kNibbleBytes = 2 * kBlockBytes; // 32
constexpr std::size_t kReadFillerBytes = 3;           // ignored bytes before the data
constexpr std::size_t kReadReplyBytes = kReadFillerBytes + kNibbleBytes; // 35
constexpr std::size_t kReadCommandBytes = 4;
constexpr std::size_t kWriteCommandBytes = 4 + kNibbleBytes + 1; // 37

// Per-byte receive time-outs.
constexpr int kReplyTimeoutMs = 250;
constexpr int kAckTimeoutMs = 1000;

using BlockData = std::array<std::uint8_t, kBlockBytes>;

// A byte as it travels: low nibble first, then the high nibble, each 0..15.
constexpr std::array<std::uint8_t, 2> NibblePair(std::uint8_t value) {
    return {static_cast<std::uint8_t>(value & 0x0F), static_cast<std::uint8_t>(value >> 4)};
}
// A received pair: only the low four bits of each byte count.
constexpr std::uint8_t FromNibbles(std::uint8_t low, std::uint8_t high) {
    return static_cast<std::uint8_t>((low & 0x0F) | ((high & 0x0F) << 4));
}
// Block number on the wire: b AND 0x0F, then (b div 16) AND 0x0F.
constexpr std::array<std::uint8_t, 2> BlockNumberPair(int block) {
    return {static_cast<std::uint8_t>(block & 0x0F),
            static_cast<std::uint8_t>((block >> 4) & 0x0F)};
}
constexpr int BlockFromPair(std::uint8_t low, std::uint8_t high) {
    return (low & 0x0F) | ((high & 0x0F) << 4);
}

// Running sum of the data bytes, kept to seven bits.
std::uint8_t BlockChecksum(std::span<const std::uint8_t, kBlockBytes> data);

// 0x13, "#", block number pair.
std::array<std::uint8_t, kReadCommandBytes> ReadBlockCommand(int block);
// 0x13, command ("!" or "+"), block number pair, 32 nibble bytes, checksum.
std::array<std::uint8_t, kWriteCommandBytes>
WriteBlockCommand(std::uint8_t command, int block, std::span<const std::uint8_t, kBlockBytes> data);
// The 32 nibble bytes of a block, in address order.
std::array<std::uint8_t, kNibbleBytes>
BlockNibbles(std::span<const std::uint8_t, kBlockBytes> data);

} // namespace kivo
