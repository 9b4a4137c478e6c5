// SPDX-License-Identifier: GPL-3.0-or-later
#include "StopSignals.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace kivo::cli {

namespace {

// The signal that asked to stop; 0 while none did.
std::atomic<int> gSignal = 0;
// Raised by the first caught signal and read through StopFlag and StopRequested.
std::atomic<bool> gStop = false;
// The text the handler writes to stderr; set by CatchStopSignals.
const char* gNote = nullptr;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "set from a signal handler");

struct StopSignal {
    int number;
    const char* cause;
};
constexpr StopSignal kStopSignals[] = {
    {SIGINT, "interrupted"},
    {SIGTERM, "terminated (SIGTERM)"},
    {SIGHUP, "hung up (SIGHUP)"},
};

// compare_exchange keeps only the first signal's number, because a later signal finds gSignal
// nonzero and leaves it alone.
extern "C" void OnStopSignal(int number) {
    int none = 0;
    gSignal.compare_exchange_strong(none, number);
    gStop = true;
    // A second signal of any of them ends the program at once.
    for (const StopSignal& s : kStopSignals)
        std::signal(s.number, SIG_DFL);
    // ::write is used here, not stdio, because write may be called from a signal handler.
    if (gNote) {
        [[maybe_unused]] const auto written = ::write(STDERR_FILENO, gNote, std::strlen(gNote));
    }
}

} // namespace

// The flag and the number are cleared before the handlers go in, so a stop left from an earlier
// catch does not carry over.
void CatchStopSignals(const char* note) {
    gNote = note;
    gSignal = 0;
    gStop = false;
    for (const StopSignal& s : kStopSignals)
        std::signal(s.number, OnStopSignal);
}

void ReleaseStopSignals() {
    for (const StopSignal& s : kStopSignals)
        std::signal(s.number, SIG_DFL);
}

const std::atomic<bool>& StopFlag() {
    return gStop;
}

bool StopRequested() {
    return gStop;
}

int StopExitStatus() {
    const int number = gSignal;
    // With no signal recorded the status is as for SIGINT: 128 + 2 = 130.
    return 128 + (number ? number : SIGINT);
}

QString StopCause() {
    for (const StopSignal& s : kStopSignals)
        if (s.number == gSignal) return QString::fromLatin1(s.cause);
    // A number missing from kStopSignals, or 0, reads as "interrupted".
    return QStringLiteral("interrupted");
}

} // namespace kivo::cli
