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
#include "LinkReporter.h"
#include "PortSelection.h"
#include "UnitLink.h"

namespace kivo::cli {

// -p/--port, -b/--rate, -f/--format, --trace, --history.
void AddDeviceOptions(QCommandLineParser& parser);
// The help text's note on those options and their defaults.
QString DeviceOptionsNote();
// Keeps the rate position as the saved rate (the window's ComRate) and, for a COMn, that port
// as the saved port, as the window keeps what its search found. False when it cannot be saved.
bool SaveFoundRate(const PortSelection& selection);

// The link's reports on the terminal: messages on stderr, a progress bar on stderr when it is a
// terminal.
class TerminalReporter : public LinkReporter {
  public:
    explicit TerminalReporter(QString command);
    void ShowMessage(const std::string& text, MessageIcon icon,
                     const std::string& caption) override;
    void BusyCaption(const std::string& caption) override;
    void Progress(int percent) override;
    void ProgressVisible(bool visible) override;
    void BackupSaved(const std::string& path, const std::string& error) override;
    void ImageChanged(const EepromImage& image, const ConfigurationRecord& record,
                      const DecodeResult* decode) override;
    // How far a failed transfer got, on its own line after the unit's message.
    void StatusLine(const std::string& line, bool failed, const std::string& where) override;
    // No progress bar (the trace goes to stderr).
    void HideBar() { drawBar_ = false; }

    int MessagesShown() const { return messagesShown_; }
    const std::string& BackupPath() const { return backupPath_; }
    const std::string& BackupError() const { return backupError_; }
    // What decoding the last complete read found.
    const DecodeResult& LastDecode() const { return lastDecode_; }

  private:
    QString command_;
    bool drawBar_;
    bool barShown_ = false;
    int barPercent_ = -1;
    std::string caption_;
    int messagesShown_ = 0;
    std::string backupPath_;
    std::string backupError_;
    DecodeResult lastDecode_;
};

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

    // From here on Ctrl+C stops the link between blocks instead of ending the program; a
    // second Ctrl+C ends it at once.
    void StopOnInterrupt();
    bool Interrupted() const;
    // Tells "interrupted: <state>" and returns the status of an interrupted command.
    int EndInterrupted(const QString& state);

  private:
    explicit DeviceSession(const QString& command);

    QString command_;
    TerminalReporter reporter_;
    UnitLink link_;
    std::unique_ptr<history::HistoryRecorder> history_;
};

} // namespace kivo::cli
