#pragma once
// What the unit commands (info, read, write, verify, mac-write, reset, test-mode, autobaud)
// share: the port options, a link whose reports go to the terminal, and connecting.
#include <memory>
#include <optional>
#include <string>

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include "LinkReporter.h"
#include "UnitLink.h"

namespace kivo::cli {

// -p/--port, -b/--rate, -f/--format, --trace.
void AddDeviceOptions(QCommandLineParser& parser);
// The help text's note on those options and their defaults.
QString DeviceOptionsNote();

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
    const QString& command() const { return command_; }
    // "/dev/ttyUSB0 at 9600,N,8,1"
    QString Where();

    // Presence poll and version check; false (told) when the unit does not connect.
    bool Connect();
    // Tells `text` and returns the status of a failed unit or link.
    int Fail(const QString& text);

  private:
    explicit DeviceSession(const QString& command);

    QString command_;
    TerminalReporter reporter_;
    UnitLink link_;
};

} // namespace kivo::cli
