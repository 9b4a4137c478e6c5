#include "SimUnit.h"

#include <algorithm>
#include <array>
#include <utility>

#include "Protocol.h"

namespace kivo::sim {

namespace {

// A command whose next byte is this late was abandoned by the sender.
constexpr long long kCommandGapMs = 500;

// Command length once its command character is known; 0 for an unknown command.
std::size_t CommandLength(std::uint8_t command) {
    switch (command) {
    case kCmdReadBlock:
        return kReadCommandBytes;
    case kCmdWriteBlock:
    case kCmdMacBlock:
        return kWriteCommandBytes;
    case kCmdVersion:
    case kCmdReset:
        return 2;
    default:
        return command >= kCmdFirstMode && command < kCmdFirstMode + kTransmitterModeCount ? 2 : 0;
    }
}

} // namespace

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
    return command_.size() == 1 &&
           (byte == kCmdReset ||
            (byte >= kCmdFirstMode && byte < kCmdFirstMode + kTransmitterModeCount));
}

std::vector<std::uint8_t> Unit::Feed(std::uint8_t byte, long long nowMs) {
    if (nowMs < deafUntilMs_) return {}; // restarting
    if (!command_.empty() && nowMs - lastByteMs_ > kCommandGapMs) command_.clear();
    lastByteMs_ = nowMs;
    if (command_.empty()) {
        if (byte == kPresencePoll) {
            events_.push_back({Event::Kind::Poll});
            return Send({config_.faults.pollReply});
        }
        if (byte == kAttention) command_.push_back(byte);
        return {}; // anything else between commands is line noise
    }
    command_.push_back(byte);
    const std::size_t length = CommandLength(command_[1]);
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
    case kCmdVersion: {
        event.kind = Event::Kind::Version;
        event.answered = !config_.faults.noVersion;
        if (event.answered) {
            const std::string text = config_.banner + "\r\n" + config_.compiled + "\r\n";
            reply.assign(text.begin(), text.end());
        }
        break;
    }
    case kCmdReadBlock:
        event.kind = Event::Kind::ReadBlock;
        event.block = BlockFromPair(command_[2], command_[3]);
        reply = ReadReply(event.block);
        break;
    case kCmdWriteBlock:
    case kCmdMacBlock: {
        const bool mac = command == kCmdMacBlock;
        event.kind = mac ? Event::Kind::MacBlock : Event::Kind::WriteBlock;
        event.block = BlockFromPair(command_[2], command_[3]);
        reply = WriteReply(mac);
        event.answered = !reply.empty();
        event.accepted = event.answered && reply[0] == kAck;
        break;
    }
    case kCmdReset:
        event.kind = Event::Kind::Reset;
        deafUntilMs_ = nowMs + config_.resetSilenceMs;
        mode_ = 0;
        break;
    default:
        event.kind = Event::Kind::TransmitterMode;
        event.mode = command - kCmdFirstMode;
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
    std::vector<std::uint8_t> reply{kCmdReadBlock, command_[2], command_[3]};
    const std::uint8_t upper = f.asciiNibbles ? 0x30 : 0x00;
    for (std::size_t i = 0; i < kBlockBytes; ++i) {
        const std::size_t address = kBlockBytes * static_cast<std::size_t>(block) + i;
        std::uint8_t value = image_[address];
        if (static_cast<long long>(address) == f.corruptAddress) value ^= 0x01;
        for (std::uint8_t nibble : NibblePair(value))
            reply.push_back(nibble | upper);
    }
    if (block == f.extraByteBlock) reply.push_back(0x00);
    if (f.truncateRead >= 0 && reply.size() > static_cast<std::size_t>(f.truncateRead))
        reply.resize(static_cast<std::size_t>(f.truncateRead));
    return reply;
}

std::vector<std::uint8_t> Unit::WriteReply(bool macCommand) {
    const Faults& f = config_.faults;
    const int block = BlockFromPair(command_[2], command_[3]);
    if (block == f.noAckBlock) return {};
    if (block == f.nakBlock && naksGiven_ < f.nakCount) {
        ++naksGiven_;
        return {kNak};
    }
    // The configuration blocks take "!", the MAC block only "+"; nibbles are 0..15.
    const bool rightBlock = macCommand ? block == static_cast<int>(kMacBlock)
                                       : block < static_cast<int>(kWriteBlockCount);
    BlockData data{};
    bool wellFormed = rightBlock;
    for (std::size_t i = 0; i < kBlockBytes; ++i) {
        const std::uint8_t low = command_[4 + 2 * i];
        const std::uint8_t high = command_[5 + 2 * i];
        wellFormed = wellFormed && low < 16 && high < 16;
        data[i] = FromNibbles(low, high);
    }
    if (!wellFormed || BlockChecksum(data) != command_[kWriteCommandBytes - 1]) return {kNak};
    auto target = image_.begin() + static_cast<std::ptrdiff_t>(kBlockBytes) * block;
    if (!std::equal(data.begin(), data.end(), target)) {
        std::copy(data.begin(), data.end(), target);
        imageChanged_ = true;
    }
    return {kAck};
}

} // namespace kivo::sim
