// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one byte pipe the link talks through: the serial port, the simulated unit's far end, or
// an in-memory fake in tests. Blocking calls, used from one thread at a time.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kivo {

struct SerialSettings {
    std::string device; // "/dev/ttyS0", "/dev/pts/5", "COM1" on Windows
    int baudRate = 2400;
    char parity = 'N'; // 'N', 'E' or 'O'
    int dataBits = 8;  // 5..8
    int stopBits = 1;  // 1 or 2
};

class Transport {
  public:
    virtual ~Transport() = default;

    // Opens the device with the settings (applied before opening) and discards anything
    // already waiting. False with a reason when it cannot be opened.
    virtual bool open(const SerialSettings& settings, std::string& error) = 0;
    virtual void close() = 0;
    // False once closed, and after the other end went away.
    virtual bool isOpen() const = 0;
    // Sends every byte unchanged, in order. False when they could not all be sent.
    virtual bool write(std::span<const std::uint8_t> bytes) = 0;
    // The next received byte, waiting at most timeoutMs for it; nothing on time-out or when the
    // port is (or has just become) closed.
    virtual std::optional<std::uint8_t> readByte(int timeoutMs) = 0;
    // Fills `out` with the next received bytes, waiting at most timeoutMs for each; fewer when a
    // byte did not come in time or the port closed. A transport that knows the line's speed
    // may take a reply in fewer wake-ups.
    virtual std::size_t readBytes(std::span<std::uint8_t> out, int timeoutMs) {
        std::size_t got = 0;
        for (; got < out.size(); ++got) {
            const auto byte = readByte(timeoutMs);
            if (!byte) break;
            out[got] = *byte;
        }
        return got;
    }
    // Discards every received byte that is waiting, without waiting for more.
    virtual void flush() = 0;
    // What opening met that the trace should show (the driver's low-latency mode), and advice
    // for the user when the line is slower than it has to be. Empty when there is none.
    virtual std::string openNote() const { return {}; }
    virtual std::string advice() const { return {}; }
};

} // namespace kivo
