// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the unit commands (info, read, write, verify, mac-write, reset, test-mode, autobaud)
// share: the port options, a link whose reports go to the terminal, and connecting.
#include <memory>
#include <optional>
#include <string>

#include <QCommandLineParser>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "HistoryRecorder.h"
#include "PortSelection.h"
#include "StoredPortChoices.h"
#include "TerminalReporter.h"
#include "UnitLink.h"

namespace kivo::cli {

// -p/--port, -b/--rate, -f/--format, --trace, --history. Without `rateShown`, -b is left out of the
// help (a command that finds the rate itself refuses it with a reason).
void AddDeviceOptions(QCommandLineParser& parser, bool rateShown = true);
// The help text's note on those options and their defaults.
QString DeviceOptionsNote();

// The exit status of a link command's outcome: done 0, refused 2 (nothing was sent), failed 3.
int ExitStatusOf(LinkOutcome outcome);

class DeviceSession {
  public:
    // Nothing, after telling why, when the options are refused; `status` is then the exit status.
    static std::unique_ptr<DeviceSession> Open(const QString& command,
                                               const QCommandLineParser& parser, int& status);
    // Open, then Connect: nothing (told, `status` set) unless the unit answered.
    static std::unique_ptr<DeviceSession>
    OpenConnected(const QString& command, const QCommandLineParser& parser, int& status);

    UnitLink& link() { return link_; }
    TerminalReporter& reporter() { return reporter_; }
    // Keeps every read, verified write and MAC write in the unit's history.
    history::HistoryRecorder& history() { return *history_; }
    const QString& command() const { return command_; }
    // "COM3 (/dev/ttyUSB0)" or "/dev/pts/4"
    QString Device() const;
    // "/dev/ttyUSB0 at 9600,N,8,1"
    QString Where();
    // The port and line settings as JSON: port, device, rate, format.
    QJsonObject WhereJson();

    // Presence poll and version check; false (told) when the unit does not connect.
    bool Connect();
    // Tells `text` and returns the status of a failed unit or link.
    int Fail(const QString& text);
    // Why the port could not be opened, with what fixes it: "in use by another program", the
    // group that gives access. Empty when the port opened.
    QString OpenFailure();

    // From here on Ctrl+C, SIGTERM and SIGHUP stop the link between blocks instead of ending
    // the program (StopSignals.h); a second one ends it at once.
    void StopOnInterrupt();
    bool Interrupted() const;
    // Tells "interrupted: <state>" (or "terminated (SIGTERM): ...") and returns the status of
    // the stopped command: 128 + the signal.
    int EndInterrupted(const QString& state);

  private:
    explicit DeviceSession(const QString& command);

    QString command_;
    TerminalReporter reporter_;
    UnitLink link_;
    std::unique_ptr<history::HistoryRecorder> history_;
};

} // namespace kivo::cli
