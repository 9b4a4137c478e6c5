// SPDX-License-Identifier: GPL-3.0-or-later
#include "Driver.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>

#include "LineSettings.h"

namespace kivo::sim {

namespace {

constexpr auto kLongestWait = std::chrono::milliseconds(50);
// With pacing, the bytes inside a reply are handed over in bursts at most this often, as a
// UART's FIFO or a USB adapter passes them on; the last byte of a reply goes out when it is
// due, so every exchange still takes its line time.
constexpr auto kBurst = std::chrono::milliseconds(1);
// A USB adapter's chip passes received bytes on in packets of at most this many.
constexpr std::size_t kAdapterPacket = 62;

} // namespace

int BitsPerCharacter(const LineFormat& format) {
    return 1 + format.dataBits + (format.parity == 'N' ? 0 : 1) + format.stopBits;
}

std::optional<LineFormat> ParseLineFormat(int baudRate, const std::string& format) {
    // "P,D,S": parity N/E/O, data bits 5..8, stop bits 1..2.
    if (baudRate <= 0 || format.size() != 5 || format[1] != ',' || format[3] != ',')
        return std::nullopt;
    LineFormat line{baudRate, format[0], format[2] - '0', format[4] - '0'};
    if ((line.parity != 'N' && line.parity != 'E' && line.parity != 'O') || line.dataBits < 5 ||
        line.dataBits > 8 || line.stopBits < 1 || line.stopBits > 2)
        return std::nullopt;
    return line;
}

Driver::Driver(Pty& pty, Unit& unit, DriverOptions options)
    : pty_(pty), unit_(unit), options_(options),
      byteTime_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
          BitsPerCharacter(options.line) / static_cast<double>(options.line.baudRate)))),
      start_(Clock::now()) {
    // Until a program opens it, the port stands at another rate than the unit's, as a PC's
    // port does: a program that puts the old settings back when it closes is not heard.
    SetLineSettings(pty_.MasterFd(), {options_.line.baudRate == 38400 ? 9600 : 38400});
}

void Driver::Run(const std::atomic<bool>& stop) {
    // A paced byte is due at an exact moment: without this the kernel may add its default 50 us
    // of timer slack to every wake-up, which adds up over a transfer's thousand bursts.
    if (options_.pace) prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    std::uint8_t buffer[4096];
    while (!stop) {
        if (unit_.Gone()) {
            if (onNote) onNote("the unit's port went away");
            break;
        }
        Clock::time_point now = Clock::now();
        FeedHeld(now);
        SendDue(now);
        SaveIfQuiet(now, false);
        Clock::time_point wake = now + kLongestWait;
        if (nextOut_ < outgoing_.size()) wake = std::min(wake, NextSendTime());
        if (!held_.empty()) wake = std::min(wake, held_.front().lineDone);
        if (dirty_) wake = std::min(wake, lastInput_ + options_.quietBeforeSave);
        const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::max(Clock::duration::zero(), wake - now));
        struct timespec timeout {
            static_cast<time_t>(wait.count() / 1000000000),
                static_cast<long>(wait.count() % 1000000000)
        };
        struct pollfd fd {
            pty_.MasterFd(), POLLIN, 0
        };
        if (ppoll(&fd, 1, &timeout, nullptr) <= 0 || !(fd.revents & POLLIN)) continue;
        const ssize_t count = ::read(pty_.MasterFd(), buffer, sizeof buffer);
        if (count > 0)
            Receive(buffer, static_cast<std::size_t>(count), Clock::now());
        else if (count < 0 && errno != EAGAIN && errno != EINTR)
            std::this_thread::sleep_for(std::chrono::milliseconds(10)); // nobody at the far end
    }
    SaveIfQuiet(Clock::now(), true);
}

bool Driver::LineMatches() {
    // The unit hears its own rate only; at any other the bytes are noise to it.
    // Data bits and even parity do not show through a pseudo-terminal; odd parity does.
    const auto line = ReadLineSettings(pty_.MasterFd());
    const int rate = line ? line->baudRate : 0;
    const bool parityMatches = line && line->oddParity == (options_.line.parity == 'O');
    if (rate == options_.line.baudRate && parityMatches) {
        ignoredRate_ = 0;
        return true;
    }
    if (rate != ignoredRate_ && onNote)
        onNote("bytes at " + std::to_string(rate) + " baud" +
               (parityMatches ? "" : " with other parity") + " ignored (the unit runs at " +
               std::to_string(options_.line.baudRate) + ")");
    ignoredRate_ = rate;
    return false;
}

void Driver::Feed(std::uint8_t byte, Clock::time_point arrival, std::vector<Event>& events) {
    std::lock_guard lock(mutex_);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(arrival - start_).count();
    const auto reply = unit_.Feed(byte, ms);
    bool pauses = false;
    for (Event& event : unit_.TakeEvents()) {
        pauses = pauses || (event.kind == Event::Kind::ReadBlock && options_.readPauseMs > 0);
        events.push_back(event);
    }
    Clock::time_point due = arrival + std::chrono::milliseconds(options_.latencyMs);
    for (std::size_t i = 0; i < reply.size(); ++i) {
        if (pauses && i == static_cast<std::size_t>(options_.readPauseAfter))
            due = txFree_ =
                std::max(due, txFree_) + std::chrono::milliseconds(options_.readPauseMs);
        if (options_.pace) due = txFree_ = std::max(due, txFree_) + byteTime_;
        outgoing_.push_back({due, reply[i]});
    }
    dirty_ = unit_.TakeImageChanged() || dirty_;
}

void Driver::Receive(const std::uint8_t* bytes, std::size_t count, Clock::time_point now) {
    lastInput_ = now;
    if (!LineMatches()) return;
    std::vector<Event> events;
    // On the line each byte takes its character time after the one before. Unpaced, the
    // program's earlier writes count as over already.
    if (!options_.pace || rxFree_ < now) rxFree_ = now;
    for (std::size_t i = 0; i < count; ++i) {
        rxFree_ += byteTime_;
        // Paced, the unit takes every byte once its line time is over. Unpaced, replies come at
        // once; but a command with no reply (reset, transmitter mode) takes effect only after
        // its line time, when the program may have changed its port's settings under it.
        bool hold = options_.pace || !held_.empty();
        if (!hold) {
            std::lock_guard lock(mutex_);
            hold = unit_.CompletesSilentCommand(bytes[i]);
        }
        if (hold)
            held_.push_back({rxFree_, bytes[i]});
        else
            Feed(bytes[i], now, events);
    }
    if (onEvent)
        for (const Event& event : events)
            onEvent(event);
    SendDue(Clock::now());
}

void Driver::FeedHeld(Clock::time_point now) {
    if (held_.empty() || held_.front().lineDone > now) return;
    std::vector<Event> events;
    const bool matches = LineMatches();
    while (!held_.empty() && held_.front().lineDone <= now) {
        const Held held = held_.front();
        held_.pop_front();
        if (matches) {
            Feed(held.byte, held.lineDone, events);
        } else {
            std::lock_guard lock(mutex_);
            unit_.LineNoise();
        }
    }
    if (onEvent)
        for (const Event& event : events)
            onEvent(event);
}

Driver::Clock::time_point Driver::NextSendTime() const {
    const Clock::time_point next = outgoing_[nextOut_].due;
    if (options_.adapterLatencyMs > 0) {
        // A full packet goes at once; fewer bytes wait for the adapter's timer.
        const auto timer =
            std::max(next, lastSend_ + std::chrono::milliseconds(options_.adapterLatencyMs));
        const std::size_t full = nextOut_ + kAdapterPacket - 1;
        return full < outgoing_.size() ? std::min(timer, std::max(next, outgoing_[full].due))
                                       : timer;
    }
    if (options_.paceBytes) return next;
    return std::min(outgoing_.back().due, std::max(next, lastSend_ + kBurst));
}

void Driver::SendDue(Clock::time_point now) {
    if (nextOut_ == outgoing_.size() || now < NextSendTime()) return;
    std::size_t end = nextOut_;
    const std::size_t most =
        options_.adapterLatencyMs > 0 ? kAdapterPacket : outgoing_.size() - nextOut_;
    while (end < outgoing_.size() && end - nextOut_ < most && outgoing_[end].due <= now)
        ++end;
    std::vector<std::uint8_t> chunk;
    chunk.reserve(end - nextOut_);
    for (std::size_t i = nextOut_; i < end; ++i)
        chunk.push_back(outgoing_[i].byte);
    // A port nobody reads fills up; what does not fit is lost, as on a real line.
    [[maybe_unused]] const ssize_t written = ::write(pty_.MasterFd(), chunk.data(), chunk.size());
    lastSend_ = now;
    nextOut_ = end;
    if (nextOut_ == outgoing_.size()) {
        outgoing_.clear();
        nextOut_ = 0;
    }
}

void Driver::SaveIfQuiet(Clock::time_point now, bool force) {
    if (!dirty_ || (!force && now - lastInput_ < options_.quietBeforeSave)) return;
    dirty_ = false;
    EepromImage image;
    {
        std::lock_guard lock(mutex_);
        image = unit_.Image();
    }
    if (onImageChanged) onImageChanged(image);
}

} // namespace kivo::sim
