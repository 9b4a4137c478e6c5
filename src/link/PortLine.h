// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What QSerialPort leaves out around opening and closing a real line: the settings a close puts
// back, and the bytes still leaving the UART when the port closes.
#include <string>

#include "Transport.h"

class QSerialPort;

namespace kivo {

// Puts the device at `settings` (raw, no flow control) before the port is opened, so that the
// settings a close puts back are the unit's own: otherwise the line changes back to whatever it
// was before, under the last bytes still on their way. Returns a descriptor to hold until the
// port is open (so the device is not hung up in between), or -1. A device that another program
// holds exclusively is left alone.
int PrepareLine(const SerialSettings& settings);
// Closes what PrepareLine returned.
void ReleasePreparedLine(int descriptor);

// Waits until every byte written to the open port has left the line: a UART still sends for a
// character time per byte after the write returned.
void DrainOutput(QSerialPort& port);

#if !defined(_WIN32)
// The system call DrainOutput makes (tcdrain), replaceable so that a test can see it made on
// the open descriptor, before the port closes. Returns the call it replaces.
using DrainCall = int (*)(int descriptor);
DrainCall ReplaceDrainCall(DrainCall call);
#endif
// The driver's low-latency mode, set for as long as the port is open: a USB adapter's chip
// then passes on what it received after 1 ms instead of its latency timer's 16 ms.
struct LowLatency {
    enum class Case { Set, AlreadyOn, Refused };
    Case what = Case::Refused;
    std::string why;    // Refused: what the driver said
    int timerMs = -1;   // a USB adapter's latency timer after setting it, -1 when there is none
    std::string advice; // set when that timer stays slow: how to make it fast for good
};
LowLatency SetLowLatency(int descriptor, const std::string& device);
// Puts the mode back as it was before SetLowLatency.
void RestoreLowLatency(int descriptor, const LowLatency& before);
// The trace line that says which case opening the port met.
std::string Describe(const LowLatency& lowLatency);

// Lets this thread's timed sleeps end when asked: the kernel otherwise adds up to 50 us to each
// wake-up, which a transfer of a thousand replies pays a thousand times.
void UsePreciseSleeps();

} // namespace kivo
