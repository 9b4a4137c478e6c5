// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial primitives every exchange with the unit is built from. The port is open only
// while an exchange runs: ComOpen at its start, ComClose at its end.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "PortSelection.h"
#include "SerialTrace.h"
#include "Transport.h"

namespace kivo {

class Comms {
  public:
    // Talks through a real serial port unless given another transport.
    explicit Comms(std::unique_ptr<Transport> transport = nullptr);
    ~Comms();
    Comms(const Comms&) = delete;
    Comms& operator=(const Comms&) = delete;

    // Closes the port if open, opens it with the selection and discards anything waiting.
    // False when the port cannot be opened (LastError() says why).
    bool ComOpen(const PortSelection& selection);
    // Discards anything waiting and closes the port.
    void ComClose();
    // The next byte within timeoutMs. On time-out (or with no open port) returns 0 and sets
    // ComTimeout(); a received byte clears it.
    std::uint8_t com_Rx(int timeoutMs);
    // Fills `out` as com_Rx would byte by byte (each byte within timeoutMs); the count received.
    // Fewer than asked for sets ComTimeout().
    std::size_t com_RxBytes(std::span<std::uint8_t> out, int timeoutMs);
    // Discards every byte that is waiting.
    void com_RxFlush();
    // Sends the bytes in one piece; false when the port is not open or the send failed.
    bool ComSend(std::span<const std::uint8_t> bytes);

    bool ComTimeout() const { return comTimeout_; }
    bool PortOpen() const { return transport_->isOpen(); }
    const std::string& LastError() const { return lastError_; }
    const std::string& DevicePath() const { return devicePath_; }
    // Advice on the port the last open met (a USB adapter's slow latency timer), given once
    // in a run of the program: empty after that, and when there is none.
    std::string TakeAdvice();

    // Starts tracing every byte to `path` (appending); an empty path stops tracing.
    bool SetTraceFile(const std::string& path, std::string& error);

  private:
    void NoteIfLost(bool wasOpen);

    std::unique_ptr<Transport> transport_;
    std::unique_ptr<SerialTrace> trace_;
    bool comTimeout_ = false;
    std::string lastError_;
    std::string devicePath_;
};

} // namespace kivo
