// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimUnit.h"

#include <algorithm>
#include <array>
#include <utility>

#include "Protocol.h" // the transmitter modes' names only

namespace kivo::sim {

namespace {

// The unit's end of the wire, written from the unit's command table on its own and sharing no
// code with the link's: a slip in how the link frames a block then shows as a refused or
// misplaced block, never as two sides agreeing on the same mistake.
namespace wire {

constexpr std::uint8_t kAttention = 0x13;
constexpr std::uint8_t kPoll = 0x14;
constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kNak = 0x15;
constexpr std::uint8_t kVersion = 'V';
constexpr std::uint8_t kRead = '#';
constexpr std::uint8_t kWrite = '!';
constexpr std::uint8_t kMacWrite = '+';
constexpr std::uint8_t kReset = 'R';
constexpr std::uint8_t kFirstMode = '0';
constexpr std::uint8_t kLastMode = '5';

constexpr std::size_t kDataBytes = 16;
constexpr std::size_t kNumberAt = 2;  // block number: low nibble, high nibble
constexpr std::size_t kNibblesAt = 4; // write commands: 16 pairs, low nibble first
constexpr std::size_t kChecksumAt = kNibblesAt + 2 * kDataBytes; // then the checksum

// Whole command lengths, attention byte included.
struct Shape {
    std::uint8_t character;
    std::size_t length;
};
constexpr Shape kShapes[] = {
    {kVersion, 2}, {kRead, kNibblesAt}, {kWrite, kChecksumAt + 1}, {kMacWrite, kChecksumAt + 1},
    {kReset, 2},
};

bool IsMode(std::uint8_t character) {
    return character >= kFirstMode && character <= kLastMode;
}

// 0 for a command the unit does not know.
std::size_t CommandLength(std::uint8_t character) {
    if (IsMode(character)) return 2;
    for (const Shape& shape : kShapes)
        if (shape.character == character) return shape.length;
    return 0;
}

// The block a command names; only the low four bits of each number byte count.
int BlockNumber(const std::vector<std::uint8_t>& command) {
    return command[kNumberAt] % 16 + 16 * (command[kNumberAt + 1] % 16);
}

// The sum of the data bytes, modulo 128.
std::uint8_t Checksum(const std::array<std::uint8_t, kDataBytes>& data) {
    unsigned sum = 0;
    for (const std::uint8_t byte : data)
        sum += byte;
    return static_cast<std::uint8_t>(sum % 128);
}

} // namespace wire

// A command whose next byte is this late was abandoned by the sender.
constexpr long long kCommandGapMs = 500;

} // namespace

std::string BuiltOnLine() {
    return "Compiled on " KIVO_SIM_BUILT_ON;
}

std::string Describe(const Event& event) {
    const std::string block = " block " + std::to_string(event.block);
    const std::string silent = event.answered ? "" : " (no answer)";
    switch (event.kind) {
    case Event::Kind::Poll:
        return "presence poll" + silent;
    case Event::Kind::Version:
        return "version request" + silent;
    case Event::Kind::ReadBlock:
        return "read" + block + silent;
    case Event::Kind::WriteBlock:
    case Event::Kind::MacBlock:
        return std::string(event.kind == Event::Kind::MacBlock ? "MAC write" : "write") + block +
               (event.answered ? (event.accepted ? " accepted" : " refused") : silent);
    case Event::Kind::Reset:
        return "reset";
    case Event::Kind::TransmitterMode:
        return "transmitter mode " + std::to_string(event.mode) + " (" +
               (event.mode >= 0 && event.mode < kTransmitterModeCount
                    ? kTransmitterModeNames[static_cast<std::size_t>(event.mode)]
                    : "unknown") +
               ")";
    }
    return "?";
}

Unit::Unit(Config config, const EepromImage& image) : config_(std::move(config)), image_(image) {}

std::vector<Event> Unit::TakeEvents() {
    return std::exchange(events_, {});
}
bool Unit::TakeImageChanged() {
    return std::exchange(imageChanged_, false);
}

std::vector<std::uint8_t> Unit::Send(std::vector<std::uint8_t> bytes) {
    const Faults& f = config_.faults;
    if (f.mute) return {};
    if (f.stallAfterBytes >= 0) {
        const long long room = std::max(0LL, f.stallAfterBytes - bytesSent_);
        if (static_cast<long long>(bytes.size()) > room)
            bytes.resize(static_cast<std::size_t>(room));
    }
    bytesSent_ += static_cast<long long>(bytes.size());
    return bytes;
}

bool Unit::CompletesSilentCommand(std::uint8_t byte) const {
    return command_.size() == 1 && (byte == wire::kReset || wire::IsMode(byte));
}

std::vector<std::uint8_t> Unit::Feed(std::uint8_t byte, long long nowMs) {
    if (nowMs < deafUntilMs_) return {}; // restarting
    if (!command_.empty() && nowMs - lastByteMs_ > kCommandGapMs) command_.clear();
    lastByteMs_ = nowMs;
    if (command_.empty()) {
        if (byte == wire::kPoll) {
            events_.push_back({Event::Kind::Poll});
            return Send({config_.faults.pollReply});
        }
        if (byte == wire::kAttention) command_.push_back(byte);
        return {}; // anything else between commands is line noise
    }
    command_.push_back(byte);
    const std::size_t length = wire::CommandLength(command_[1]);
    if (length == 0) {
        command_.clear();
        return {};
    }
    return command_.size() < length ? std::vector<std::uint8_t>{} : Complete(nowMs);
}

std::vector<std::uint8_t> Unit::Complete(long long nowMs) {
    const std::uint8_t command = command_[1];
    std::vector<std::uint8_t> reply;
    Event event;
    switch (command) {
    case wire::kVersion: {
        event.kind = Event::Kind::Version;
        event.answered = !config_.faults.noVersion;
        if (event.answered) {
            const std::string text = config_.banner + "\r\n" + config_.compiled + "\r\n";
            reply.assign(text.begin(), text.end());
        }
        break;
    }
    case wire::kRead:
        event.kind = Event::Kind::ReadBlock;
        event.block = wire::BlockNumber(command_);
        reply = ReadReply(event.block);
        break;
    case wire::kWrite:
    case wire::kMacWrite: {
        const bool mac = command == wire::kMacWrite;
        event.kind = mac ? Event::Kind::MacBlock : Event::Kind::WriteBlock;
        event.block = wire::BlockNumber(command_);
        reply = WriteReply(event.block, mac);
        event.answered = !reply.empty();
        event.accepted = event.answered && reply[0] == wire::kAck;
        break;
    }
    case wire::kReset:
        event.kind = Event::Kind::Reset;
        deafUntilMs_ = nowMs + config_.resetSilenceMs;
        mode_ = 0;
        break;
    default:
        event.kind = Event::Kind::TransmitterMode;
        event.mode = command - wire::kFirstMode;
        mode_ = event.mode;
        break;
    }
    command_.clear();
    events_.push_back(event);
    return Send(std::move(reply));
}

std::vector<std::uint8_t> Unit::ReadReply(int block) const {
    const Faults& f = config_.faults;
    // Three bytes ahead of the data: the unit echoes the command.
    std::vector<std::uint8_t> reply(command_.begin() + 1, command_.end());
    const std::uint8_t upper = f.asciiNibbles ? 0x30 : 0x00;
    for (std::size_t i = 0; i < wire::kDataBytes; ++i) {
        const std::size_t address = wire::kDataBytes * static_cast<std::size_t>(block) + i;
        std::uint8_t value = image_[address];
        if (static_cast<long long>(address) == f.corruptAddress) value ^= 0x01;
        reply.push_back(static_cast<std::uint8_t>(value % 16 | upper));
        reply.push_back(static_cast<std::uint8_t>(value / 16 | upper));
    }
    if (block == f.extraByteBlock) reply.push_back(0x00);
    if (f.truncateRead >= 0 && reply.size() > static_cast<std::size_t>(f.truncateRead))
        reply.resize(static_cast<std::size_t>(f.truncateRead));
    return reply;
}

std::vector<std::uint8_t> Unit::WriteReply(int block, bool macCommand) {
    const Faults& f = config_.faults;
    if (block == f.noAckBlock) return {};
    if (block == f.vanishAtBlock) {
        gone_ = true;
        return {};
    }
    if (block == f.nakBlock && naksGiven_ < f.nakCount) {
        ++naksGiven_;
        return {wire::kNak};
    }
    // The configuration blocks take "!", the MAC block only "+"; nibbles are 0..15.
    const bool rightBlock = macCommand ? block == static_cast<int>(kMacBlock)
                                       : block < static_cast<int>(kWriteBlockCount);
    std::array<std::uint8_t, wire::kDataBytes> data{};
    bool wellFormed = rightBlock;
    for (std::size_t i = 0; i < wire::kDataBytes; ++i) {
        const std::uint8_t low = command_[wire::kNibblesAt + 2 * i];
        const std::uint8_t high = command_[wire::kNibblesAt + 2 * i + 1];
        wellFormed = wellFormed && low < 16 && high < 16;
        data[i] = static_cast<std::uint8_t>(low + 16 * high);
    }
    if (!wellFormed || wire::Checksum(data) != command_[wire::kChecksumAt]) return {wire::kNak};
    // A cell that did not take the new value: acknowledged, yet it reads back wrong.
    if (block == f.badStoreBlock && badStores_ < f.badStoreCount) {
        ++badStores_;
        data[0] ^= 0x01;
    }
    auto target = image_.begin() + static_cast<std::ptrdiff_t>(wire::kDataBytes) * block;
    if (!std::equal(data.begin(), data.end(), target)) {
        std::copy(data.begin(), data.end(), target);
        imageChanged_ = true;
    }
    return {wire::kAck};
}

} // namespace kivo::sim
