// SPDX-License-Identifier: GPL-3.0-or-later
#include "DamagingUnit.h"

#include <chrono>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace kivo::test {

// The unit is built from the image first; if the pseudo-terminal cannot open, the constructor
// throws before the thread starts, so no thread is left running. The thread starts last because
// Serve reads pty_.
DamagingUnit::DamagingUnit(const EepromImage& image) : unit_(sim::Config{}, image) {
    std::string error;
    pty_ = sim::Pty::Open(error);
    if (!pty_) throw std::runtime_error(error);
    thread_ = std::thread([this] { Serve(); });
}

// Serve checks stop_ after every poll, which waits at most 50 ms, so the join returns shortly
// after.
DamagingUnit::~DamagingUnit() {
    stop_ = true;
    thread_.join();
}

// Image, TakeEvents and Sent lock the same mutex that Serve holds while it feeds the unit, so they
// never see it half way through a byte.
EepromImage DamagingUnit::Image() {
    std::lock_guard lock(mutex_);
    return unit_.Image();
}

std::vector<sim::Event> DamagingUnit::TakeEvents() {
    std::lock_guard lock(mutex_);
    return unit_.TakeEvents();
}

std::size_t DamagingUnit::Sent() {
    std::lock_guard lock(mutex_);
    return sent_;
}

void DamagingUnit::Damage(Line line) {
    std::lock_guard lock(mutex_);
    line_ = std::move(line);
    // Positions given to the line restart at 0 here: if 240 bytes have already gone, the next byte
    // the unit sends is position 0.
    damageFrom_ = sent_;
}

// These bytes go straight to the master side: the line does not see them and sent_ does not count
// them.
void DamagingUnit::Inject(const std::vector<std::uint8_t>& bytes) {
    std::lock_guard lock(mutex_);
    if (::write(pty_->MasterFd(), bytes.data(), bytes.size()) < 0)
        throw std::runtime_error("cannot write to the pseudo-terminal");
}

// Called from Serve with the mutex held. Every byte the unit produces advances sent_ by one,
// whether the line drops it, replaces it or adds to it, so positions follow the unit's output
// rather than what reaches the program.
void DamagingUnit::Send(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> out;
    for (const std::uint8_t byte : bytes) {
        const auto passed =
            line_ ? line_(sent_ - damageFrom_, byte) : std::vector<std::uint8_t>{byte};
        ++sent_;
        out.insert(out.end(), passed.begin(), passed.end());
    }
    // A reply that the line dropped entirely leaves out empty, and nothing is written.
    if (!out.empty() && ::write(pty_->MasterFd(), out.data(), out.size()) < 0)
        throw std::runtime_error("cannot write to the pseudo-terminal");
}

// Reads up to 256 bytes at a time and feeds them to the unit one by one, each with the
// milliseconds elapsed since Serve began; the lock is held across feeding and sending, so a Damage
// call takes effect between batches.
void DamagingUnit::Serve() {
    const auto start = std::chrono::steady_clock::now();
    while (!stop_) {
        pollfd fd{pty_->MasterFd(), POLLIN, 0};
        // A time-out, a poll error or an event other than input all go back round the loop, where
        // stop_ is checked again.
        if (::poll(&fd, 1, 50) <= 0 || !(fd.revents & POLLIN)) continue;
        std::uint8_t buffer[256];
        const ssize_t count = ::read(pty_->MasterFd(), buffer, sizeof buffer);
        if (count <= 0) continue;
        const long long nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count();
        std::lock_guard lock(mutex_);
        for (ssize_t i = 0; i < count; ++i)
            Send(unit_.Feed(buffer[i], nowMs));
    }
}

// At position the extra bytes arrive ahead of the unit's own byte: position 5 with {0x11} delivers
// 0x11 and then the sixth byte.
DamagingUnit::Line InsertBefore(std::size_t position, std::vector<std::uint8_t> bytes) {
    return [=](std::size_t at, std::uint8_t byte) {
        std::vector<std::uint8_t> out = at == position ? bytes : std::vector<std::uint8_t>{};
        out.push_back(byte);
        return out;
    };
}

// The byte at position never arrives, so the reply reaches the program one byte short.
DamagingUnit::Line DropAt(std::size_t position) {
    return [=](std::size_t at, std::uint8_t byte) {
        return at == position ? std::vector<std::uint8_t>{} : std::vector<std::uint8_t>{byte};
    };
}

// Exactly one byte comes out for each byte in, so the reply keeps its length.
DamagingUnit::Line ReplaceAt(std::size_t position, std::uint8_t replacement) {
    return [=](std::size_t at, std::uint8_t byte) {
        return std::vector<std::uint8_t>{at == position ? replacement : byte};
    };
}

} // namespace kivo::test
