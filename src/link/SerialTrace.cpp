// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialTrace.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace kivo {

std::unique_ptr<SerialTrace> SerialTrace::Open(const std::string& path, std::string& error) {
    // Opens in append mode, so traces from earlier runs stay in the file.
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    // Uses new here because the constructor is private and std::make_unique cannot reach it.
    return std::unique_ptr<SerialTrace>(new SerialTrace(file));
}

// start_ is taken from the monotonic clock, so every line's milliseconds count from this moment.
// The header alone carries the local wall-clock time.
SerialTrace::SerialTrace(std::FILE* file) : file_(file), start_(std::chrono::steady_clock::now()) {
    const std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    std::fprintf(file_, "# serial trace started %s; ms since start, > sent, < received\n", stamp);
}

SerialTrace::~SerialTrace() {
    // Ends an unfinished byte line first, so the file ends with a newline.
    EndLine();
    std::fclose(file_);
}

long long SerialTrace::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
        .count();
}

void SerialTrace::EndLine() {
    // Does nothing when no byte line is open.
    if (lineDirection_ == 0) return;
    std::fputc('\n', file_);
    lineDirection_ = 0;
}

void SerialTrace::Bytes(char direction, std::span<const std::uint8_t> bytes) {
    const long long ms = NowMs();
    // Starts a new line whenever the direction or the millisecond changes. Four bytes sent and a
    // reply received in the same millisecond therefore give two lines.
    if (direction != lineDirection_ || ms != lineMs_) {
        EndLine();
        // Right-aligns the milliseconds in nine columns so the lines stay aligned.
        std::fprintf(file_, "%9lld %c", ms, direction);
        lineDirection_ = direction;
        lineMs_ = ms;
    }
    for (std::uint8_t b : bytes)
        std::fprintf(file_, " %02X", b);
}

void SerialTrace::Event(const std::string& text) {
    EndLine();
    // Ends any open byte line first, so each event stands on a line of its own.
    std::fprintf(file_, "%9lld %s\n", NowMs(), text.c_str());
}

void SerialTrace::Opened(const std::string& device, const std::string& settings) {
    Event("OPEN " + device + " " + settings);
}

void SerialTrace::OpenFailed(const std::string& device, const std::string& reason) {
    Event("OPEN FAILED " + device + ": " + reason);
    // Open failures, closes and lost ports are flushed at once. Bytes, time-outs and notes stay
    // buffered until then.
    std::fflush(file_);
}

void SerialTrace::Closed() {
    Event("CLOSE");
    std::fflush(file_);
}

void SerialTrace::Sent(std::span<const std::uint8_t> bytes) {
    Bytes('>', bytes);
}
void SerialTrace::Received(std::uint8_t byte) {
    // Traces a single received byte as a one-byte span.
    Bytes('<', std::span(&byte, 1));
}

void SerialTrace::TimedOut(int timeoutMs) {
    Event("< TIMEOUT after " + std::to_string(timeoutMs) + " ms");
}

void SerialTrace::Note(const std::string& text) {
    Event("NOTE " + text);
}

void SerialTrace::PortLost() {
    Event("PORT LOST");
    std::fflush(file_);
}

} // namespace kivo
