// SPDX-License-Identifier: GPL-3.0-or-later
#include "Protocol.h"

#include <algorithm>

namespace kivo {

std::uint8_t BlockChecksum(std::span<const std::uint8_t, kBlockBytes> data) {
    std::uint8_t sum = 0;
    // The sum is kept to seven bits at every step. For example, 0x7F plus 0x02 gives 0x81 & 0x7F =
    // 0x01.
    for (std::uint8_t d : data)
        sum = static_cast<std::uint8_t>((sum + d) & 0x7F);
    return sum;
}

std::array<std::uint8_t, kReadCommandBytes> ReadBlockCommand(int block) {
    const auto number = BlockNumberPair(block);
    return {kAttention, kCmdReadBlock, number[0], number[1]};
}

std::array<std::uint8_t, kNibbleBytes>
BlockNibbles(std::span<const std::uint8_t, kBlockBytes> data) {
    std::array<std::uint8_t, kNibbleBytes> out{};
    for (std::size_t i = 0; i < kBlockBytes; ++i) {
        // Each byte becomes its low nibble then its high nibble, so 0xA5 is placed as 0x05, 0x0A.
        const auto pair = NibblePair(data[i]);
        out[2 * i] = pair[0];
        out[2 * i + 1] = pair[1];
    }
    return out;
}

std::array<std::uint8_t, kWriteCommandBytes>
WriteBlockCommand(std::uint8_t command, int block,
                  std::span<const std::uint8_t, kBlockBytes> data) {
    std::array<std::uint8_t, kWriteCommandBytes> out{};
    const auto number = BlockNumberPair(block);
    out[0] = kAttention;
    out[1] = command;
    out[2] = number[0];
    out[3] = number[1];
    const auto nibbles = BlockNibbles(data);
    // The nibbles fill bytes 4..35. The checksum in the last byte covers the 16 raw data bytes,
    // not the nibbles.
    std::copy(nibbles.begin(), nibbles.end(), out.begin() + 4);
    out[kWriteCommandBytes - 1] = BlockChecksum(data);
    return out;
}

} // namespace kivo
