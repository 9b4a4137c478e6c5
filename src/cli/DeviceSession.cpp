// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceSession.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CliSupport.h"
#include "HistoryOptions.h"
#include "ListTables.h"
#include "PortMap.h"
#include "PortSelection.h"
#include "RecordDefaults.h"
#include "StopSignals.h"

namespace kivo::cli {

// Open reads each of these back by name: port, rate, format and trace. Hiding -b only drops it
// from the help, and the option still parses.
void AddDeviceOptions(QCommandLineParser& parser, bool rateShown) {
    parser.addOption({{"p", "port"}, "Serial port: COM1..COM16 or a device path.", "PORT"});
    QCommandLineOption rate({"b", "rate"}, "PC baud rate: 1200 ... 115200.", "RATE");
    if (!rateShown) rate.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(rate);
    parser.addOption({{"f", "format"}, "PC serial format, parity,data bits,stop bits.", "P,D,S"});
    parser.addOption({"trace", "Record every byte sent and received in FILE.", "FILE"});
    AddHistoryOption(parser);
}

QString DeviceOptionsNote() {
    return QStringLiteral(
        "Without -p, -b or -f the port, rate and format are those the window last used (at "
        "first COM1, 2400, N,8,1), kept in the per-user settings (see 'kivo ports --help'). "
        "COMn is /dev/ttyS<n-1> unless 'kivo ports --map' or KIVO_COMn maps it. The port and "
        "line settings used are told on stderr (with --json, in the JSON output). --trace - "
        "writes the trace to stderr. Every read, verified write and MAC write is kept in the "
        "unit's history ('kivo history --help' tells where).");
}

// A value outside the listed cases also reaches the final return and gives kExitFailed.
int ExitStatusOf(LinkOutcome outcome) {
    switch (outcome) {
    case LinkOutcome::Done:
    case LinkOutcome::Unchanged:
        return kExitOk;
    case LinkOutcome::Refused:
        return kExitInvalid;
    case LinkOutcome::Failed:
        break;
    }
    return kExitFailed;
}

// reporter_ is declared before link_, so it is built first and is ready when the link is given it.
DeviceSession::DeviceSession(const QString& command)
    : command_(command), reporter_(command), link_(reporter_) {}

std::unique_ptr<DeviceSession> DeviceSession::Open(const QString& command,
                                                   const QCommandLineParser& parser, int& status) {
    // The constructor is private, so sessions come only from Open. `new` is used because
    // std::make_unique cannot reach a private constructor.
    std::unique_ptr<DeviceSession> session(new DeviceSession(command));
    // Each option given overrides only its own part of the saved selection, so -p alone keeps the
    // saved rate and format.
    PortSelection selection = SavedSelection(command, parser);
    if (parser.isSet("port")) {
        const QString port = parser.value("port");
        // COM followed by digits only names one of the sixteen ports, never a file of that name.
        static const QRegularExpression comName("^COM\\d+$",
                                                QRegularExpression::CaseInsensitiveOption);
        // A name such as COM17 matches the pattern, but ComPortNumber rejects it, so it is refused
        // rather than opened as a file. Any other text is taken as a device path as it stands.
        if (comName.match(port).hasMatch() && !ComPortNumber(port.toStdString())) {
            status = Refuse(command, "port " + port + " is not COM1 to COM16 or a device path");
            return nullptr;
        }
        selection.port = port.toStdString();
    }
    if (parser.isSet("rate")) {
        const auto rate = RateIndexOf(parser.value("rate").toStdString());
        if (!rate) {
            status = Refuse(command, "rate " + parser.value("rate") +
                                         " is not one of 1200, 2400, 4800, 9600, 19200, 38400, "
                                         "57600, 115200");
            return nullptr;
        }
        selection.rateIndex = *rate;
    }
    if (parser.isSet("format")) {
        // The text is upper-cased first, so n,8,1 is taken as N,8,1.
        const auto format = FormatIndexOf(parser.value("format").toUpper().toStdString());
        if (!format) {
            status = Refuse(command, "format " + parser.value("format") +
                                         " is not parity (N, E, O), data bits (5..8) and stop "
                                         "bits (1, 2), such as N,8,1");
            return nullptr;
        }
        selection.formatIndex = *format;
    }
    session->link_.SetSelection(selection);
    session->history_ = OpenHistory(command, parser);
    // The link reports the versions it reads to the history recorder, which the session owns and
    // which outlives each link call.
    session->link_.SetVersionObserver(session->history_.get());
    // What a read decodes onto: the window's start-up form, as for a file.
    session->link_.SetConfiguration(EepromImage{}, StartupRecord());
    if (parser.isSet("trace")) {
        std::string error;
        // "-" sends the trace to stderr. The reporter's bar is hidden then, so it does not write
        // into that stream.
        const bool toStderr = parser.value("trace") == QLatin1String("-");
        if (toStderr) session->reporter_.HideBar();
        const std::string trace = toStderr ? "/dev/stderr" : parser.value("trace").toStdString();
        // A trace file that cannot be opened ends the session before any connection, with the
        // link's own error text.
        if (!session->link_.comms().SetTraceFile(trace, error)) {
            status = session->Fail("cannot write the trace: " + QString::fromStdString(error));
            return nullptr;
        }
    }
    // Which port and line settings this run uses, and where they came from; in the JSON output
    // instead when there is one.
    if (!parser.optionNames().contains(QStringLiteral("json"))) {
        QStringList saved;
        // Options not given are listed as saved. With only -p given, for example, the line ends
        // "(rate, format as last saved)".
        for (const char* option : {"port", "rate", "format"})
            if (!parser.isSet(option)) saved << option;
        // autobaud tries every rate itself, so its line names the format but no rate, and "rate"
        // is dropped from the saved list.
        const bool search = command == QLatin1String("autobaud");
        QString line =
            search ? QStringLiteral("using %1 at %2, rates 115200 down to 1200")
                         .arg(session->Device(),
                              QString::fromLatin1(
                                  kFormatItems[static_cast<std::size_t>(selection.formatIndex)]
                                      .text.data()))
                   : QStringLiteral("using ") + session->Where();
        if (search) saved.removeAll(QStringLiteral("rate"));
        if (!saved.isEmpty())
            line += QStringLiteral(" (%1 as last saved)").arg(saved.join(QStringLiteral(", ")));
        Tell(command, line);
    }
    return session;
}

std::unique_ptr<DeviceSession> DeviceSession::OpenConnected(const QString& command,
                                                            const QCommandLineParser& parser,
                                                            int& status) {
    auto session = Open(command, parser, status);
    // Open's refusals have already set `status`, so only a connect failure sets kExitFailed here.
    if (session && !session->Connect()) {
        status = kExitFailed;
        return nullptr;
    }
    return session;
}

QString DeviceSession::Device() const {
    const std::string& port = link_.Selection().port;
    // A port given as a device path maps to itself and is shown once. A COM name is shown with its
    // device, as in "COM3 (/dev/ttyUSB0)".
    const std::string device = DevicePathFor(port);
    return QString::fromStdString(device == port ? device : port + " (" + device + ")");
}

QString DeviceSession::Where() {
    return Device() + " at " + QString::fromStdString(SettingsString(link_.Selection()));
}

QJsonObject DeviceSession::WhereJson() {
    const PortSelection& selection = link_.Selection();
    const auto text = [](std::string_view t) {
        return QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
    };
    // The rate item's text is converted with toInt, so "rate" is a JSON number such as 9600, while
    // "format" stays text.
    return {{"port", QString::fromStdString(selection.port)},
            {"device", QString::fromStdString(DevicePathFor(selection.port))},
            {"rate", text(kRateItems[static_cast<std::size_t>(selection.rateIndex)].text).toInt()},
            {"format", text(kFormatItems[static_cast<std::size_t>(selection.formatIndex)].text)}};
}

QString DeviceSession::OpenFailure() {
    const std::string& error = link_.comms().LastError();
    // An empty error makes Connect fall back to its no-answer message.
    if (error.empty()) return {};
    QString why = QString::fromStdString(error);
    const QString device = QString::fromStdString(DevicePathFor(link_.Selection().port));
    const QString lower = why.toLower();
    // The error text is matched in lower case, so "Lock" and "BUSY" lead to the same advice.
    if (lower.contains("lock") || lower.contains("busy"))
        return why + QStringLiteral(": the port is in use by another program; close it first");
    if (lower.contains("permission")) {
        // The group that owns the device gives access to it (dialout on Debian).
        struct stat info {};
        QString group;
        // The group comes from the device's owner gid. Gid 0 is skipped so the advice never names
        // root's group, and a failed stat or lookup gives the plain "ask for access" text.
        if (stat(device.toLocal8Bit().constData(), &info) == 0)
            if (const struct group* owner = getgrgid(info.st_gid); owner && info.st_gid != 0)
                group = QString::fromLocal8Bit(owner->gr_name);
        if (group.isEmpty()) return why + QStringLiteral(": ask for access to ") + device;
        return why + QStringLiteral(": join the %1 group to use %2 (sudo adduser $USER %1, then "
                                    "log out and in again)")
                         .arg(group, device);
    }
    // A device path that does not exist points to 'kivo ports', which lists ports and maps COM
    // names.
    if (!QFileInfo::exists(device))
        return why + QStringLiteral(": 'kivo ports' lists the serial ports and maps COM ports");
    return why;
}

bool DeviceSession::Connect() {
    // The count of messages taken before connecting shows whether the link has already told a
    // reason. The no-answer message is added only when it has not, so each failure is told once.
    const int before = reporter_.MessagesShown();
    link_.Connect();
    if (link_.IsConnected()) return true;
    if (const QString why = OpenFailure(); !why.isEmpty())
        Tell(command_, why);
    else if (reporter_.MessagesShown() == before)
        Tell(command_, "no unit answered on " + Where() +
                           QStringLiteral("; 'kivo autobaud -p %1' finds the rate it answers at")
                               .arg(QString::fromStdString(link_.Selection().port)));
    return false;
}

void DeviceSession::StopOnInterrupt() {
    // Signals are caught first. The link is then given the shared stop flag, which it checks
    // between blocks.
    CatchStopSignals();
    link_.SetStopFlag(&StopFlag());
}

bool DeviceSession::Interrupted() const {
    return StopRequested();
}

int DeviceSession::EndInterrupted(const QString& state) {
    // The progress display is turned off first, so the cause is not printed into the bar.
    reporter_.ProgressVisible(false);
    Tell(command_, StopCause() + QStringLiteral(": ") + state);
    // 128 + the signal, for example SIGINT (Ctrl+C) 130, SIGTERM 143 and SIGHUP 129.
    return StopExitStatus();
}

int DeviceSession::Fail(const QString& text) {
    Tell(command_, text);
    return kExitFailed;
}

} // namespace kivo::cli
