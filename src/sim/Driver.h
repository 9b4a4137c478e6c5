// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a simulated unit at the master end of a pseudo-terminal: hands it the bytes the program
// sends, sends back its replies, optionally paced to the line time of the unit's rate, and
// hears nothing while the program's port runs at another rate.
//
// A pseudo-terminal passes bytes on at once, but a UART sends each for a character time, and
// a program that changes its port's settings before its bytes have left garbles them. So the
// program's settings are read when bytes arrive and again when each byte's line time is over;
// a byte that finds other settings either time is noise to the unit.
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "Pty.h"
#include "SimUnit.h"

namespace kivo::sim {

struct LineFormat {
    int baudRate = 9600;
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 1;
};
// Start bit, data bits, parity bit and stop bits: 10 at 8N1.
int BitsPerCharacter(const LineFormat& format);
// "9600,N,8,1" -> format; nothing for anything else.
std::optional<LineFormat> ParseLineFormat(int baudRate, const std::string& format);

struct DriverOptions {
    LineFormat line;
    bool pace = false;      // each byte takes its line time, both ways
    bool paceBytes = false; // with pace: replies handed over a byte at a time, not in bursts
    int latencyMs = 0;      // extra delay before every reply
    // Read replies stop for readPauseMs after their first readPauseAfter bytes.
    int readPauseMs = 0;
    int readPauseAfter = 2;
    // Reply bytes held as a USB adapter holds them: passed on once 62 are waiting, or this
    // many milliseconds after the last bytes were passed on (0: passed on as they come).
    int adapterLatencyMs = 0;
    // After an accepted write changed the image, it is handed over once the line has been
    // quiet this long (and when the driver stops).
    std::chrono::milliseconds quietBeforeSave{50};
};

class Driver {
  public:
    Driver(Pty& pty, Unit& unit, DriverOptions options);

    // Every completed command, and lines worth logging ("bytes at 19200 baud ignored").
    std::function<void(const Event&)> onEvent;
    std::function<void(const std::string&)> onNote;
    // The image after accepted writes changed it.
    std::function<void(const EepromImage&)> onImageChanged;

    // Serves the line until `stop` is set (looking at it at least every 50 ms), or until a fault
    // took the unit's port away.
    void Run(const std::atomic<bool>& stop);

    // The unit, locked against the serving thread.
    template <class F> auto WithUnit(F&& f) {
        std::lock_guard lock(mutex_);
        return f(static_cast<const Unit&>(unit_));
    }

  private:
    using Clock = std::chrono::steady_clock;
    struct Outgoing {
        Clock::time_point due;
        std::uint8_t byte;
    };
    // A received byte the unit takes only once its line time is over.
    struct Held {
        Clock::time_point lineDone;
        std::uint8_t byte;
    };

    void Receive(const std::uint8_t* bytes, std::size_t count, Clock::time_point now);
    // True when the program's port runs at the unit's settings now; tells once when not.
    bool LineMatches();
    // Hands the unit a byte that arrived (its line time over) at `arrival`.
    void Feed(std::uint8_t byte, Clock::time_point arrival, std::vector<Event>& events);
    void FeedHeld(Clock::time_point now);
    void SendDue(Clock::time_point now);
    Clock::time_point NextSendTime() const; // with bytes queued
    void SaveIfQuiet(Clock::time_point now, bool force);

    Pty& pty_;
    Unit& unit_;
    DriverOptions options_;
    Clock::duration byteTime_;
    Clock::time_point start_;
    Clock::time_point rxFree_{}; // when the last byte received so far is over on the line
    std::deque<Held> held_;
    Clock::time_point txFree_{};
    Clock::time_point lastInput_{};
    Clock::time_point lastSend_{};
    std::vector<Outgoing> outgoing_; // in due order
    std::size_t nextOut_ = 0;
    bool dirty_ = false;
    int ignoredRate_ = 0;
    std::mutex mutex_;
};

} // namespace kivo::sim
