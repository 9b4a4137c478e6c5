// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The signals that stop unit work: Ctrl+C (SIGINT), SIGTERM (timeout, a CI job that ends) and
// SIGHUP (a terminal or SSH session that goes away). While they are caught, the first raises a
// flag that the link looks at between blocks (a production run between steps), so the line is
// never left in the middle of an exchange and the command can say what the unit may hold; a
// second one ends the program at once.
#include <atomic>

#include <QString>

namespace kivo::cli {

// From here on the three signals raise StopFlag(); `note` (kept, may be null) goes to stderr
// as the first arrives.
void CatchStopSignals(const char* note = nullptr);
// The signals' default actions again.
void ReleaseStopSignals();

const std::atomic<bool>& StopFlag();
bool StopRequested();
// The exit status of a command that stopped: 128 + the signal, as a shell reports it (130
// Ctrl+C, 143 SIGTERM, 129 SIGHUP).
int StopExitStatus();
// What stopped it: "interrupted" (Ctrl+C), "terminated (SIGTERM)", "hung up (SIGHUP)".
QString StopCause();

} // namespace kivo::cli
