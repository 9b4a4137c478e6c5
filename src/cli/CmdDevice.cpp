#include "CmdDevice.h"

#include <QSettings>

#include <cstdio>
#include <unistd.h>

#include "CliSupport.h"
#include "ListTables.h"
#include "PortMap.h"
#include "PortSelection.h"
#include "RecordDefaults.h"

namespace kivo::cli {

namespace {

constexpr int kBarWidth = 40;

// The port choices the window last used (its "Settings" keys), else its first-start defaults.
PortSelection SavedSelection() {
    PortSelection selection;
    QSettings settings("Kivo-Dovi", "Kivo-Dovi");
    settings.beginGroup("Settings");
    bool ok = false;
    const int port = settings.value("ComPort").toInt(&ok);
    if (ok && port >= 0 && port < kComPortCount) selection.port = ComPortName(port + 1);
    const int rate = settings.value("ComRate").toInt(&ok) - 2; // stored as position + 2
    if (ok && rate >= 0 && rate < static_cast<int>(kRateItems.size())) selection.rateIndex = rate;
    const int format = settings.value("ComFormat").toInt(&ok);
    if (ok && format >= 0 && format < static_cast<int>(kFormatItems.size()))
        selection.formatIndex = format;
    return selection;
}

} // namespace

void AddDeviceOptions(QCommandLineParser& parser) {
    parser.addOption({{"p", "port"}, "Serial port: COM1..COM16 or a device path.", "PORT"});
    parser.addOption({{"b", "rate"}, "PC baud rate: 1200 ... 115200.", "RATE"});
    parser.addOption({{"f", "format"}, "PC serial format, parity,data bits,stop bits.", "P,D,S"});
    parser.addOption({"trace", "Record every byte sent and received in FILE.", "FILE"});
}

QString DeviceOptionsNote() {
    return QStringLiteral(
        "Without -p, -b or -f the port, rate and format are those the window last used (at "
        "first COM1, 2400, N,8,1). COMn is /dev/ttyS<n-1> unless 'kivo ports --map' maps it.");
}

TerminalReporter::TerminalReporter(QString command)
    : command_(std::move(command)), drawBar_(isatty(fileno(stderr)) != 0) {}

void TerminalReporter::ShowMessage(const std::string& text, MessageIcon, const std::string&) {
    ProgressVisible(false);
    Tell(command_, QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    ++messagesShown_;
}

void TerminalReporter::BusyCaption(const std::string& caption) {
    caption_ = caption;
}

void TerminalReporter::Progress(int percent) {
    if (!barShown_ || percent == barPercent_) return;
    barPercent_ = percent;
    const int filled = percent * kBarWidth / 100;
    std::fprintf(stderr, "\r%-10s [%s%s] %3d%%", caption_.c_str(), std::string(filled, '#').c_str(),
                 std::string(kBarWidth - filled, ' ').c_str(), percent);
    std::fflush(stderr);
}

void TerminalReporter::ProgressVisible(bool visible) {
    if (!drawBar_ || visible == barShown_) return;
    barShown_ = visible;
    barPercent_ = -1;
    if (visible) return; // drawn with the first value
    std::fprintf(stderr, "\r%*s\r", kBarWidth + 20, "");
    std::fflush(stderr);
}

void TerminalReporter::BackupSaved(const std::string& path, const std::string& error) {
    backupPath_ = path;
    backupError_ = error;
}

void TerminalReporter::ImageChanged(const EepromImage&, const ConfigurationRecord&,
                                    const DecodeResult* decode) {
    if (decode) lastDecode_ = *decode;
}

void TerminalReporter::StatusLine(const std::string&, bool failed, const std::string& where) {
    if (!failed || where.empty()) return;
    ProgressVisible(false);
    Tell(command_, QString::fromStdString(where));
}

DeviceSession::DeviceSession(const QString& command)
    : command_(command), reporter_(command), link_(reporter_) {}

std::unique_ptr<DeviceSession> DeviceSession::Open(const QString& command,
                                                   const QCommandLineParser& parser, int& status) {
    std::unique_ptr<DeviceSession> session(new DeviceSession(command));
    PortSelection selection = SavedSelection();
    if (parser.isSet("port")) selection.port = parser.value("port").toStdString();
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
    // What a read decodes onto: the window's start-up form, as for a file.
    session->link_.SetConfiguration(EepromImage{}, StartupRecord());
    if (parser.isSet("trace")) {
        std::string error;
        if (!session->link_.comms().SetTraceFile(parser.value("trace").toStdString(), error)) {
            status = session->Fail("cannot write the trace: " + QString::fromStdString(error));
            return nullptr;
        }
    }
    return session;
}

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

QString DeviceSession::Where() {
    const PortSelection& selection = link_.Selection();
    return QString::fromStdString(DevicePathFor(selection.port) + " at " +
                                  SettingsString(selection));
}

bool DeviceSession::Connect() {
    const int before = reporter_.MessagesShown();
    link_.cmdConnect_Click();
    if (link_.IsConnected()) return true;
    const std::string& why = link_.comms().LastError();
    if (!why.empty())
        Tell(command_, QString::fromStdString(why));
    else if (reporter_.MessagesShown() == before)
        Tell(command_, "no unit answered on " + Where());
    return false;
}

int DeviceSession::Fail(const QString& text) {
    Tell(command_, text);
    return kExitFailed;
}

} // namespace kivo::cli
