// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The transport over a real serial port (or a pseudo-terminal) through QSerialPort, used
// blocking without an event loop. The port object lives only while the port is open, so it
// always belongs to the thread that opened it. On Linux the bytes go through the port's
// descriptor: a reply is awaited with the terminal's minimum count, so the program wakes when
// a batch of bytes is there, not for every byte.
#include <chrono>
#include <memory>

#include "PortLine.h"
#include "Transport.h"

class QSerialPort;

namespace kivo {

class SerialTransport final : public Transport {
  public:
    SerialTransport();
    ~SerialTransport() override;

    bool open(const SerialSettings& settings, std::string& error) override;
    void close() override;
    bool isOpen() const override;
    bool write(std::span<const std::uint8_t> bytes) override;
    std::optional<std::uint8_t> readByte(int timeoutMs) override;
    std::size_t readBytes(std::span<std::uint8_t> out, int timeoutMs) override;
    void flush() override;
    std::string openNote() const override { return Describe(lowLatency_); }
    std::string advice() const override { return lowLatency_.advice; }

  private:
    // Bytes received and waiting in the driver; `gone` set when the far end went away.
    std::size_t Waiting(bool& gone);
    // Reads waiting bytes into `out`, without waiting; how many.
    std::size_t Take(std::span<std::uint8_t> out, bool& gone);
    // The count of bytes that makes the port readable.
    void SetReadMinimum(std::size_t count);

    std::unique_ptr<QSerialPort> port_;
    int baudRate_ = 2400;
    std::chrono::nanoseconds characterTime_{};
    // How many bytes one wake-up may wait for (1: every byte): those of 1.5 ms of line time.
    std::size_t batch_ = 1;
    int readMinimum_ = -1; // the terminal's minimum count as last set
    LowLatency lowLatency_;
};

} // namespace kivo
