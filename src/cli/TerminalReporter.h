// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The link's reports for a kivo command: messages on stderr, a progress bar on stderr when it
// is a terminal, and what the commands ask afterwards (the backup kept, the last decode).
#include <string>

#include <QString>

#include "LinkReporter.h"

namespace kivo::cli {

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
    void Advice(const std::string& text) override;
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

} // namespace kivo::cli
