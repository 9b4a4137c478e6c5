// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text record of everything that crosses the serial line: each byte sent ('>') and received
// ('<') with the millisecond since the trace began, each receive time-out, open and close.
// Bytes of one direction within the same millisecond share a line.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

namespace kivo {

class SerialTrace {
  public:
    // Appends to `path`; nothing (with the reason) when the file cannot be opened.
    static std::unique_ptr<SerialTrace> Open(const std::string& path, std::string& error);
    ~SerialTrace();
    SerialTrace(const SerialTrace&) = delete;
    SerialTrace& operator=(const SerialTrace&) = delete;

    void Opened(const std::string& device, const std::string& settings);
    void OpenFailed(const std::string& device, const std::string& reason);
    void Closed();
    void Sent(std::span<const std::uint8_t> bytes);
    void Received(std::uint8_t byte);
    void TimedOut(int timeoutMs);
    void PortLost();
    // A line about the port itself ("low-latency mode set").
    void Note(const std::string& text);

  private:
    explicit SerialTrace(std::FILE* file);
    long long NowMs() const;
    void Bytes(char direction, std::span<const std::uint8_t> bytes);
    void Event(const std::string& text);
    void EndLine();

    std::FILE* file_;
    std::chrono::steady_clock::time_point start_;
    char lineDirection_ = 0; // direction of the open byte line, 0 when none is open
    long long lineMs_ = -1;
};

} // namespace kivo
