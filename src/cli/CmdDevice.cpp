/*
 * Shared setup for the commands that talk to the unit: the saved port choices from the per-user
 * settings, a session that lets -p, -b and -f override them, a reporter that puts link messages
 * and a progress bar on stderr, and Ctrl+C handling. DeviceSession::Open builds the selection
 * (saved values first, then each given option), attaches the history recorder, sets the decode
 * target and the optional trace, and tells which port it uses; callers then run Connect or a link
 * action such as AutoBaud. Once StopOnInterrupt has run, the signal handler and the link share one
 * global atomic flag. SaveFoundRate writes the rate and port in the same encoding that
 * SavedSelection reads.
 */
#include "CmdDevice.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CliSupport.h"
#include "HistoryOptions.h"
#include "ListTables.h"
#include "PortMap.h"
#include "PortSelection.h"
#include "RecordDefaults.h"

namespace kivo::cli {

namespace {

// The blanking write in ProgressVisible uses kBarWidth + 20 = 60 columns, which covers the 58
// columns of a bar line whose caption fits its 10-column field.
constexpr int kBarWidth = 40;

// Raised by Ctrl+C while a session stops on it; the link looks at it between blocks.
std::atomic<bool> gInterrupted = false;
// A signal handler may only write an atomic that is lock-free, so the build fails on a platform
// where this one is not.
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// Restoring SIG_DFL before returning means the next SIGINT is no longer caught.
extern "C" void OnInterrupt(int) {
    gInterrupted = true;
    std::signal(SIGINT, SIG_DFL); // a second Ctrl+C ends the program at once
}

// The per-user settings the window keeps its port choices in (group "Settings").
QSettings WindowSettings() {
    // The same organisation and application names as the window, so the CLI reads and writes the
    // window's own settings.
    return QSettings("Kivo-Dovi", "Kivo-Dovi");
}

// The port choices the window last used (its "Settings" keys), else its first-start defaults.
PortSelection SavedSelection() {
    PortSelection selection;
    QSettings settings = WindowSettings();
    settings.beginGroup("Settings");
    bool ok = false;
    // ComPort is stored zero-based: a stored 2 becomes ComPortName(3). A value that is not a
    // number or is outside the sixteen ports leaves the default port.
    const int port = settings.value("ComPort").toInt(&ok);
    if (ok && port >= 0 && port < kComPortCount) selection.port = ComPortName(port + 1);
    // A failed toInt also sets ok to false, so the -2 offset applied to its 0 is never used.
    // Example: a stored 5 gives rate position 3.
    const int rate = settings.value("ComRate").toInt(&ok) - 2; // stored as position + 2
    if (ok && rate >= 0 && rate < static_cast<int>(kRateItems.size())) selection.rateIndex = rate;
    const int format = settings.value("ComFormat").toInt(&ok);
    if (ok && format >= 0 && format < static_cast<int>(kFormatItems.size()))
        selection.formatIndex = format;
    // Each key is checked on its own, so one bad value falls back to its default without
    // discarding the others.
    return selection;
}

} // namespace

void AddDeviceOptions(QCommandLineParser& parser) {
    parser.addOption({{"p", "port"}, "Serial port: COM1..COM16 or a device path.", "PORT"});
    parser.addOption({{"b", "rate"}, "PC baud rate: 1200 ... 115200.", "RATE"});
    parser.addOption({{"f", "format"}, "PC serial format, parity,data bits,stop bits.", "P,D,S"});
    parser.addOption({"trace", "Record every byte sent and received in FILE.", "FILE"});
    AddHistoryOption(parser);
}

QString DeviceOptionsNote() {
    return QStringLiteral(
        "Without -p, -b or -f the port, rate and format are those the window last used (at "
        "first COM1, 2400, N,8,1), kept in the per-user settings (see 'kivo ports --help'). "
        "COMn is /dev/ttyS<n-1> unless 'kivo ports --map' or KIVO_COMn maps it. The port and "
        "line settings used are told on stderr. --trace - writes the trace to stderr. Every "
        "read, verified write and MAC write is kept in the unit's history ('kivo history "
        "--help' tells where).");
}

// Inverse of SavedSelection: rate position 3 is stored as "5", and COM3 as ComPort "2". A port
// that is not a COMn leaves the saved port as it was. sync flushes to disk so that status()
// reports write errors.
bool SaveFoundRate(const PortSelection& selection) {
    QSettings settings = WindowSettings();
    settings.beginGroup("Settings");
    settings.setValue("ComRate", QString::number(selection.rateIndex + 2)); // position + 2
    if (const auto number = ComPortNumber(selection.port))
        settings.setValue("ComPort", QString::number(*number - 1));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// The bar is drawn only when stderr is a terminal; redirected stderr gets only the messages.
TerminalReporter::TerminalReporter(QString command)
    : command_(std::move(command)), drawBar_(isatty(fileno(stderr)) != 0) {}

// The bar is cleared first so the message does not land in the middle of the bar line. The count
// lets Connect tell whether the link already explained a failure.
void TerminalReporter::ShowMessage(const std::string& text, MessageIcon, const std::string&) {
    ProgressVisible(false);
    Tell(command_, QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    ++messagesShown_;
}

void TerminalReporter::BusyCaption(const std::string& caption) {
    caption_ = caption;
}

// Redraws only a shown bar whose percent changed, overwriting the same line after \r. Example: 50
// gives 40*50/100 = 20 '#' and 20 spaces.
void TerminalReporter::Progress(int percent) {
    if (!barShown_ || percent == barPercent_) return;
    barPercent_ = percent;
    const int filled = percent * kBarWidth / 100;
    std::fprintf(stderr, "\r%-10s [%s%s] %3d%%", caption_.c_str(), std::string(filled, '#').c_str(),
                 std::string(kBarWidth - filled, ' ').c_str(), percent);
    std::fflush(stderr);
}

// Resetting barPercent_ to -1 makes the first Progress after showing always draw. Hiding
// overwrites the line with blanks and returns the cursor to its start.
void TerminalReporter::ProgressVisible(bool visible) {
    if (!drawBar_ || visible == barShown_) return;
    barShown_ = visible;
    barPercent_ = -1;
    if (visible) return; // drawn with the first value
    std::fprintf(stderr, "\r%*s\r", kBarWidth + 20, "");
    std::fflush(stderr);
}

// Only kept here; the command reads them back through BackupPath and BackupError after the
// transfer.
void TerminalReporter::BackupSaved(const std::string& path, const std::string& error) {
    backupPath_ = path;
    backupError_ = error;
}

// A null decode keeps the previous result, so LastDecode holds the last report that came with one.
void TerminalReporter::ImageChanged(const EepromImage&, const ConfigurationRecord&,
                                    const DecodeResult* decode) {
    if (decode) lastDecode_ = *decode;
}

// Only failed lines that name a place are told; all other status lines are dropped.
void TerminalReporter::StatusLine(const std::string&, bool failed, const std::string& where) {
    if (!failed || where.empty()) return;
    ProgressVisible(false);
    Tell(command_, QString::fromStdString(where));
}

// reporter_ is declared before link_, so it is fully built when link_ takes it.
DeviceSession::DeviceSession(const QString& command)
    : command_(command), reporter_(command), link_(reporter_) {}

std::unique_ptr<DeviceSession> DeviceSession::Open(const QString& command,
                                                   const QCommandLineParser& parser, int& status) {
    // Created first, so each refusal below frees it just by returning nullptr.
    std::unique_ptr<DeviceSession> session(new DeviceSession(command));
    // Saved choices are the base, and each option given replaces only its own part.
    PortSelection selection = SavedSelection();
    if (parser.isSet("port")) {
        const QString port = parser.value("port");
        // COM followed by digits only names one of the sixteen ports, never a file of that name.
        static const QRegularExpression comName("^COM\\d+$",
                                                QRegularExpression::CaseInsensitiveOption);
        // Example: COM17 matches the pattern, but ComPortNumber rejects it, so it is refused
        // instead of being opened as a file; /dev/ttyUSB0 does not match and is used as a path.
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
        // Upper-cased before the lookup, so n,8,1 is looked up as N,8,1.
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
    // The link reports the unit's versions to the history recorder that the session owns.
    session->link_.SetVersionObserver(session->history_.get());
    // What a read decodes onto: the window's start-up form, as for a file.
    session->link_.SetConfiguration(EepromImage{}, StartupRecord());
    if (parser.isSet("trace")) {
        std::string error;
        const bool toStderr = parser.value("trace") == QLatin1String("-");
        // The bar is turned off so it does not mix with trace lines on the same stream.
        if (toStderr) session->reporter_.HideBar();
        const std::string trace = toStderr ? "/dev/stderr" : parser.value("trace").toStdString();
        // A trace that cannot be opened ends the command with the failed status before any port
        // traffic.
        if (!session->link_.comms().SetTraceFile(trace, error)) {
            status = session->Fail("cannot write the trace: " + QString::fromStdString(error));
            return nullptr;
        }
    }
    // Which port and line settings this run uses, and where they came from; in the JSON output
    // instead when there is one.
    if (!parser.optionNames().contains(QStringLiteral("json"))) {
        QStringList saved;
        // Every option not given came from the saved settings, and the line names them.
        for (const char* option : {"port", "rate", "format"})
            if (!parser.isSet(option)) saved << option;
        // For autobaud the line names the format and the rate span but no rate, and the rate is
        // not listed as saved. Example: "using COM1 (/dev/ttyS0) at N,8,1, rates 115200 down to
        // 1200 (port, format as last saved)".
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

// Connect has already told why it failed, so only the status is set here.
std::unique_ptr<DeviceSession> DeviceSession::OpenConnected(const QString& command,
                                                            const QCommandLineParser& parser,
                                                            int& status) {
    auto session = Open(command, parser, status);
    if (session && !session->Connect()) {
        status = kExitFailed;
        return nullptr;
    }
    return session;
}

QString DeviceSession::Device() const {
    const std::string& port = link_.Selection().port;
    const std::string device = DevicePathFor(port);
    // When DevicePathFor returns the port unchanged, only the path is shown; otherwise the COM
    // name and its device path are both shown.
    return QString::fromStdString(device == port ? device : port + " (" + device + ")");
}

QString DeviceSession::Where() {
    return Device() + " at " + QString::fromStdString(SettingsString(link_.Selection()));
}

// The rate goes out as a number made from its text, for example "9600" becomes 9600.
QJsonObject DeviceSession::WhereJson() {
    const PortSelection& selection = link_.Selection();
    const auto text = [](std::string_view t) {
        return QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
    };
    return {{"port", QString::fromStdString(selection.port)},
            {"device", QString::fromStdString(DevicePathFor(selection.port))},
            {"rate", text(kRateItems[static_cast<std::size_t>(selection.rateIndex)].text).toInt()},
            {"format", text(kFormatItems[static_cast<std::size_t>(selection.formatIndex)].text)}};
}

// Sorts the link's error text by substring: lock or busy means the port is in use, permission
// leads to the device's owning group, and a missing device points to 'kivo ports'. Any other text
// is returned unchanged.
QString DeviceSession::OpenFailure() {
    const std::string& error = link_.comms().LastError();
    if (error.empty()) return {};
    QString why = QString::fromStdString(error);
    const QString device = QString::fromStdString(DevicePathFor(link_.Selection().port));
    const QString lower = why.toLower();
    if (lower.contains("lock") || lower.contains("busy"))
        return why + QStringLiteral(": the port is in use by another program; close it first");
    if (lower.contains("permission")) {
        // The group that owns the device gives access to it (dialout on Debian).
        struct stat info {};
        QString group;
        // A failed stat, an unknown group or group id 0 leaves the group empty and gives the plain
        // access hint.
        if (stat(device.toLocal8Bit().constData(), &info) == 0)
            if (const struct group* owner = getgrgid(info.st_gid); owner && info.st_gid != 0)
                group = QString::fromLocal8Bit(owner->gr_name);
        if (group.isEmpty()) return why + QStringLiteral(": ask for access to ") + device;
        return why + QStringLiteral(": join the %1 group to use %2 (sudo adduser $USER %1, then "
                                    "log out and in again)")
                         .arg(group, device);
    }
    if (!QFileInfo::exists(device))
        return why + QStringLiteral(": 'kivo ports' lists the serial ports and maps COM ports");
    return why;
}

// A port that failed to open is explained first. The generic "no unit answered" line is added only
// when the link showed no message of its own during Connect, judged by comparing the count before
// and after.
bool DeviceSession::Connect() {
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

// The flag is cleared before the handler is installed, so an earlier interrupt cannot stop this
// run. The link then polls the flag through the pointer.
void DeviceSession::StopOnInterrupt() {
    gInterrupted = false;
    std::signal(SIGINT, OnInterrupt);
    link_.SetStopFlag(&gInterrupted);
}

bool DeviceSession::Interrupted() const {
    return gInterrupted;
}

// The bar is hidden first so the message starts on a clean line.
int DeviceSession::EndInterrupted(const QString& state) {
    reporter_.ProgressVisible(false);
    Tell(command_, QStringLiteral("interrupted: ") + state);
    return kExitInterrupted;
}

int DeviceSession::Fail(const QString& text) {
    Tell(command_, text);
    return kExitFailed;
}

} // namespace kivo::cli
