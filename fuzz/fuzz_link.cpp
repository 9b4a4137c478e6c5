// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the link's receive path: the real protocol code (connect, read, write with verify,
// MAC write) talks to a fake transport that either plays the input as the unit's replies, or
// puts a simulated unit behind the line and lets the input damage what it sends (bytes
// replaced, dropped, inserted, the line falling silent or the port going away). Whatever
// arrives, the link must end every exchange, with the port closed and the progress bar hidden.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "ImageFile.h"
#include "RecordDefaults.h"
#include "SimUnit.h"
#include "UnitLink.h"

namespace {

using namespace kivo;
using fuzz::Require;

// Reads the input front to back; zeros once it is used up.
class InputReader {
  public:
    InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    bool Empty() const { return pos_ >= size_; }
    std::vector<std::uint8_t> Rest() { return {data_ + std::min(pos_, size_), data_ + size_}; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// One change to the unit's outgoing byte stream, at a position counted in that stream.
struct Damage {
    enum Kind : std::uint8_t { Replace, Drop, Insert, Silence, PortLost, Count };
    std::size_t at;
    Kind kind;
    std::uint8_t value;
};

class FakeTransport final : public Transport {
  public:
    // Plays `replies` as everything the unit sends.
    explicit FakeTransport(std::vector<std::uint8_t> replies)
        : pending_(replies.begin(), replies.end()) {}
    // A simulated unit answers; `damage` (in stream order) spoils its replies.
    FakeTransport(std::unique_ptr<sim::Unit> unit, std::vector<Damage> damage)
        : unit_(std::move(unit)), damage_(std::move(damage)) {}

    bool open(const SerialSettings&, std::string& error) override {
        if (lost_) {
            error = "the device is gone";
            return false;
        }
        open_ = true;
        pending_.clear();
        return true;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool write(std::span<const std::uint8_t> bytes) override {
        if (!open_) return false;
        if (unit_)
            for (const std::uint8_t byte : bytes) {
                nowMs_ += 1;
                for (const std::uint8_t reply : unit_->Feed(byte, nowMs_))
                    Emit(reply);
            }
        return true;
    }
    std::optional<std::uint8_t> readByte(int timeoutMs) override {
        Require(timeoutMs > 0 && timeoutMs <= 1000, "a receive waits an unusual time");
        if (!open_ || pending_.empty()) {
            nowMs_ += timeoutMs; // the wait a real line would have taken
            return std::nullopt;
        }
        const std::uint8_t byte = pending_.front();
        pending_.pop_front();
        return byte;
    }
    void flush() override { pending_.clear(); }

  private:
    void Emit(std::uint8_t byte) {
        const std::size_t at = sent_++;
        bool keep = !silent_;
        std::optional<std::uint8_t> extra;
        for (; next_ < damage_.size() && damage_[next_].at <= at; ++next_) {
            const Damage& d = damage_[next_];
            switch (d.kind) {
            case Damage::Replace:
                byte = d.value;
                break;
            case Damage::Drop:
                keep = false;
                break;
            case Damage::Insert:
                extra = d.value;
                break;
            case Damage::Silence:
                silent_ = !silent_;
                break;
            case Damage::PortLost:
                open_ = false;
                lost_ = true;
                return;
            case Damage::Count:
                break;
            }
        }
        if (extra && !silent_) pending_.push_back(*extra);
        if (keep && !silent_) pending_.push_back(byte);
    }

    std::deque<std::uint8_t> pending_;
    std::unique_ptr<sim::Unit> unit_;
    std::vector<Damage> damage_;
    std::size_t next_ = 0;
    std::size_t sent_ = 0;
    long long nowMs_ = 0;
    bool silent_ = false;
    bool open_ = false;
    bool lost_ = false;
};

// Checks what the window would be shown.
class CheckingReporter final : public LinkReporter {
  public:
    void ShowMessage(const std::string& text, MessageIcon, const std::string&) override {
        Require(!text.empty(), "an empty message box");
    }
    void Progress(int percent) override {
        Require(percent >= 0 && percent <= 100, "progress outside 0..100");
    }
    void ProgressVisible(bool visible) override { progressVisible = visible; }
    void BusyVisible(bool visible) override { busyVisible = visible; }

    bool progressVisible = false;
    bool busyVisible = false;
};

std::vector<Damage> DamageFrom(InputReader& in) {
    std::vector<Damage> damage;
    std::size_t at = 0;
    while (!in.Empty()) {
        at += static_cast<std::size_t>(in.Byte()) | static_cast<std::size_t>(in.Byte()) << 8;
        const auto kind = static_cast<Damage::Kind>(in.Byte() % Damage::Count);
        damage.push_back({at, kind, in.Byte()});
    }
    return damage;
}

// Bits of the first input byte choose the exchanges; bit 7 chooses the simulated unit.
enum Step : std::uint8_t {
    StepConnect = 1,
    StepRead = 2,
    StepWrite = 4,
    StepMac = 8,
    StepVerify = 16,
    StepWatch = 32,
    StepSimulated = 128,
};

void ExpectIdle(UnitLink& link, const CheckingReporter& reporter, const char* after) {
    Require(!link.comms().PortOpen(), std::string("the port stayed open after ") + after);
    Require(!reporter.progressVisible, std::string("the progress bar stayed after ") + after);
    Require(!reporter.busyVisible, std::string("the busy label stayed after ") + after);
}

// The write and its verify as the Write command runs them, without the reset (and its 2 s wait).
void WriteAndVerify(UnitLink& link, CheckingReporter& reporter) {
    if (!link.comms().ComOpen(link.Selection())) return;
    link.PutEEprom();
    link.VerifyEEprom();
    link.comms().ComClose();
    Require(!reporter.progressVisible, "the progress bar stayed after a write");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::AbortOnTrappedErrors();
    fuzz::ScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const EepromImage factory = sim::FactoryImage();
    InputReader in(data, size);
    const std::uint8_t steps = in.Byte();

    std::unique_ptr<FakeTransport> transport;
    if (steps & StepSimulated) {
        sim::Config config;
        config.resetSilenceMs = 0;
        transport = std::make_unique<FakeTransport>(std::make_unique<sim::Unit>(config, factory),
                                                    DamageFrom(in));
    } else {
        transport = std::make_unique<FakeTransport>(in.Rest());
    }

    CheckingReporter reporter;
    UnitLink link(reporter, std::move(transport));
    PortSelection selection;
    selection.port = "/dev/null"; // the fake transport does not open it
    link.SetSelection(selection);
    link.SetConfiguration(factory, StartupRecord());

    if (steps & StepConnect) {
        link.Connect();
        ExpectIdle(link, reporter, "connecting");
    }
    if (steps & StepRead) {
        const EepromImage before = link.Image();
        const bool complete = link.Read();
        ExpectIdle(link, reporter, "a read");
        if (!complete) Require(link.Image() == before, "a failed read changed the image");
        std::filesystem::remove_all(fuzz::DataFolder()); // complete reads leave a backup each
    }
    if (steps & StepWrite) WriteAndVerify(link, reporter);
    if (steps & StepMac) {
        link.MacWrite();
        ExpectIdle(link, reporter, "a MAC write");
    }
    if (steps & StepVerify) {
        link.Verify();
        ExpectIdle(link, reporter, "a verify");
    }
    if (steps & StepWatch) {
        link.Watch();
        Require(!link.comms().PortOpen(), "the port stayed open after the connection watch");
    }
    return 0;
}
