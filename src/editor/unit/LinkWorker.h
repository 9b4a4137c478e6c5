// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the unit link on its own thread so the window keeps painting during an exchange. The
// link's reports come back to the window as queued signals; its message boxes block the link
// until the window has shown them.
#include <QObject>
#include <QSemaphore>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

#include "ConfigurationRecord.h"
#include "Decode.h"
#include "EepromImage.h"
#include "HistoryRecorder.h"
#include "LinkReporter.h"
#include "PortSelection.h"
#include "Prompts.h"
#include "Transport.h"
#include "UnitLink.h"

namespace kivo::editor {

enum class UnitCommand {
    Connect,
    AutoBaud,
    Read,
    Write,
    WriteChanges,
    Reset,
    Preamble,
    MacWrite,
    Compare
};

// What one command starts from: the window's configuration and port choices.
struct LinkJob {
    UnitCommand command = UnitCommand::Connect;
    int mode = 0; // transmitter mode for Preamble
    EepromImage image{};
    ConfigurationRecord record;
    PortSelection selection;
    // For WriteChanges: what the unit is known to hold; read from the unit first when void.
    std::optional<EepromImage> unitHeld;
};

// Handed with a message: the link waits until it is released.
using MessageDone = std::shared_ptr<QSemaphore>;

class LinkWorker : public QObject, public LinkReporter {
    Q_OBJECT
  public:
    explicit LinkWorker(std::unique_ptr<Transport> transport = nullptr);
    ~LinkWorker() override;

    // On the link's thread.
    void run(const LinkJob& job);
    void watch(const PortSelection& selection);
    void setImageLoaded();
    void setTraceFile(const QString& path);

    // From any thread: stop waiting for the window (it is closing).
    void abandon() { abandoned_ = true; }

    // LinkReporter, called by the link on its thread.
    void ShowMessage(const std::string& text, MessageIcon icon,
                     const std::string& caption) override;
    void BusyCaption(const std::string& caption) override;
    void BusyVisible(bool visible) override;
    void Progress(int percent) override;
    void ProgressVisible(bool visible) override;
    void ConnectionState(bool isConnected, bool imageLoaded) override;
    void VersionLines(const std::string& banner, const std::string& compiled) override;
    void RateSelected(int rateIndex) override;
    void ImageChanged(const EepromImage& image, const ConfigurationRecord& record,
                      const DecodeResult* decode) override;
    void BackupSaved(const std::string& path, const std::string& error) override;
    void StatusLine(const std::string& line, bool failed, const std::string& where) override;

  signals:
    void messageRequested(const kivo::editor::Message& message, kivo::editor::MessageDone done);
    void busyCaptionChanged(const QString& caption);
    void busyVisibleChanged(bool visible);
    void progressChanged(int percent);
    void progressVisibleChanged(bool visible);
    void connectionStateChanged(bool isConnected, bool imageLoaded);
    void versionLinesReceived(const QString& banner, const QString& compiled);
    void rateSelected(int rateIndex);
    void imageChanged(const kivo::EepromImage& image, const kivo::ConfigurationRecord& record,
                      bool decoded, const kivo::DecodeResult& decode);
    void backupSaved(const QString& path, const QString& error);
    // The status line as the link tells it (a failure with how far it got).
    void statusLine(const QString& line, bool failed);
    // The unit's whole image, read to compare it with the window (the window is unchanged).
    void readForComparison(const kivo::EepromImage& unit);
    // The unit's whole image, read before writing what differs from it (the window is unchanged).
    void readBeforeWrite(const kivo::EepromImage& unit);
    // How a write (the whole configuration or its changes) ended.
    void writeEnded(kivo::LinkOutcome outcome);
    void finished(kivo::editor::UnitCommand command);

  private:
    void writeChanges(const LinkJob& job);

    UnitLink link_;
    history::HistoryRecorder history_{history::HistoryRecorder::ChosenAsVersionsCome{}};
    std::atomic<bool> abandoned_ = false;
};

} // namespace kivo::editor

Q_DECLARE_METATYPE(kivo::editor::Message)
Q_DECLARE_METATYPE(kivo::editor::MessageDone)
Q_DECLARE_METATYPE(kivo::EepromImage)
Q_DECLARE_METATYPE(kivo::ConfigurationRecord)
Q_DECLARE_METATYPE(kivo::DecodeResult)
Q_DECLARE_METATYPE(kivo::editor::UnitCommand)
Q_DECLARE_METATYPE(kivo::LinkOutcome)
