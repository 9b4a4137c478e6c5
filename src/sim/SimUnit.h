// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulated unit's protocol: a state machine fed the bytes the unit receives, one at a
// time with the time each arrived, answering with the bytes the unit sends back. No I/O and no
// clock of its own, so every exchange can be tested byte by byte.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "EepromImage.h"

namespace kivo::sim {

// Ways to make the unit misbehave, for tests and for trying the utility's error handling.
struct Faults {
    bool mute = false;              // answers nothing at all
    std::uint8_t pollReply = 0x11;  // the byte the presence poll is answered with
    bool noVersion = false;         // no answer to the version request
    int nakBlock = -1;              // refuse writes of this block ...
    int nakCount = 0;               // ... this many times (then accept)
    int noAckBlock = -1;            // never answer a write of this block
    int corruptAddress = -1;        // read replies carry this byte with its lowest bit flipped
    int truncateRead = -1;          // read replies stop after this many bytes
    int extraByteBlock = -1;        // the read reply of this block has one byte too many
    bool asciiNibbles = false;      // nibbles sent as "0".."?" (upper bits set)
    long long stallAfterBytes = -1; // after sending this many bytes in all, silence
    int badStoreBlock = -1;         // accepted writes of this block store a flipped bit ...
    int badStoreCount = 0;          // ... this many times (then store what came)
    int vanishAtBlock = -1;         // a write of this block takes the unit's port away
};

// "Compiled on <the day this program was built>", the way the unit's firmware writes its own.
std::string BuiltOnLine();

struct Config {
    std::string banner = "Trelliwave Mk9 Version 3.10";
    std::string compiled = BuiltOnLine();
    int resetSilenceMs = 1500; // deaf while restarting after a reset
    Faults faults;
};

// What the unit did with a complete command.
struct Event {
    enum class Kind { Poll, Version, ReadBlock, WriteBlock, MacBlock, Reset, TransmitterMode };
    Kind kind = Kind::Poll;
    int block = -1;        // read and write commands
    bool accepted = false; // write commands: acknowledged with 0x06
    bool answered = true;  // false when a fault kept the unit silent
    int mode = -1;         // transmitter mode 0..5
};

std::string Describe(const Event& event);

class Unit {
  public:
    Unit(Config config, const EepromImage& image);

    // One received byte at `nowMs` (any monotonic millisecond count); the reply, possibly empty.
    std::vector<std::uint8_t> Feed(std::uint8_t byte, long long nowMs);

    // True when `byte` would complete a command the unit does not answer (reset, transmitter
    // mode).
    bool CompletesSilentCommand(std::uint8_t byte) const;
    // A garbled byte: the command being received is lost.
    void LineNoise() { command_.clear(); }

    const EepromImage& Image() const { return image_; }
    // Completed commands since the last call.
    std::vector<Event> TakeEvents();
    // True once after an accepted write changed the image.
    bool TakeImageChanged();
    int TransmitterMode() const { return mode_; }
    // True once a fault took the unit's port away: whoever serves it closes the line for good.
    bool Gone() const { return gone_; }

  private:
    std::vector<std::uint8_t> Complete(long long nowMs);
    std::vector<std::uint8_t> ReadReply(int block) const;
    std::vector<std::uint8_t> WriteReply(int block, bool macCommand);
    std::vector<std::uint8_t> Send(std::vector<std::uint8_t> bytes);

    Config config_;
    EepromImage image_;
    std::vector<std::uint8_t> command_; // bytes of the command being received
    long long lastByteMs_ = 0;
    long long deafUntilMs_ = -1;
    long long bytesSent_ = 0;
    int naksGiven_ = 0;
    int badStores_ = 0;
    bool gone_ = false;
    int mode_ = 0;
    bool imageChanged_ = false;
    std::vector<Event> events_;
};

} // namespace kivo::sim
