// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An in-memory transport for the pure byte-level cases: it hands out scripted bytes and keeps
// what was sent. An empty slot in the script is a receive time-out.
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "Transport.h"

namespace kivo::test {

class FakeTransport : public Transport {
  public:
    struct Line {
        std::deque<std::optional<std::uint8_t>> incoming;
        std::vector<std::uint8_t> sent;
        std::vector<int> timeouts; // the time-out of every read that found nothing
        bool open = false;
        bool refuseOpen = false;
    };

    explicit FakeTransport(std::shared_ptr<Line> line) : line_(std::move(line)) {}

    bool open(const SerialSettings&, std::string& error) override {
        if (line_->refuseOpen) {
            error = "refused";
            return false;
        }
        return line_->open = true;
    }
    void close() override { line_->open = false; }
    bool isOpen() const override { return line_->open; }
    bool write(std::span<const std::uint8_t> bytes) override {
        if (!line_->open) return false;
        line_->sent.insert(line_->sent.end(), bytes.begin(), bytes.end());
        return true;
    }
    std::optional<std::uint8_t> readByte(int timeoutMs) override {
        if (!line_->open) return std::nullopt;
        if (line_->incoming.empty() || !line_->incoming.front()) {
            if (!line_->incoming.empty()) line_->incoming.pop_front();
            line_->timeouts.push_back(timeoutMs);
            return std::nullopt;
        }
        const std::uint8_t byte = *line_->incoming.front();
        line_->incoming.pop_front();
        return byte;
    }
    // Discards the bytes that are waiting: those before the next time-out slot.
    void flush() override {
        while (!line_->incoming.empty() && line_->incoming.front())
            line_->incoming.pop_front();
    }

  private:
    std::shared_ptr<Line> line_;
};

// Appends bytes (and time-outs as nullopt) to a script.
inline void Script(FakeTransport::Line& line,
                   std::initializer_list<std::optional<std::uint8_t>> bytes) {
    line.incoming.insert(line.incoming.end(), bytes.begin(), bytes.end());
}

} // namespace kivo::test
