// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The session with the unit: the link and its thread, whether the unit is connected, whether an
// exchange is running (busy), and what the unit held when it was last read or written in this
// connection. Busy is told by one signal, busyChanged; each part of the window locks its own
// controls on it. The connection's own controls (Connect, the port lists, the unit's command
// buttons, BUSY and the progress bar) are the session's.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

#include "ConfigurationRecord.h"
#include "Decode.h"
#include "EepromImage.h"
#include "LinkWorker.h"
#include "PortSelection.h"
#include "Prompts.h"
#include "Transport.h"

namespace kivo::editor {

struct FormControls;

// What the unit held when last read or written, while the connection has not been lost since.
struct UnitContent {
    enum class How { Read, Written };
    EepromImage image{};
    ConfigurationRecord record;
    How how = How::Read;
    QDateTime when;
};

struct UnitOptions {
    // The link's byte pipe; the serial port when empty.
    std::function<std::unique_ptr<Transport>()> makeTransport;
    // Every byte to and from the unit is traced to this file (appended) when it is set.
    QString traceFile;
};

class UnitSession : public QObject {
    Q_OBJECT
  public:
    UnitSession(FormControls& c, const UnitOptions& options, const WindowPrompts& prompts,
                QObject* parent);
    ~UnitSession() override;

    bool isConnected() const { return connected_; }
    bool isBusy() const { return busy_; }
    // A write may be offered: connected, not busy, and the window's image holds a configuration.
    bool mayWrite() const { return connected_ && imageLoaded_ && !busy_; }
    // What the unit held when last read or written in this connection; void when unknown or
    // once the watch has lost the unit.
    const std::optional<UnitContent>& content() const { return content_; }
    // The unit's state for the status line: "unit: read 10:42", "unit: written and verified
    // 10:42", "unit differs from the form"; empty when nothing is known of it.
    QString stateText(const ConfigurationRecord& form) const;

    // Starts `command` with the window's image and record; false when the session is busy.
    // WriteChanges writes what differs from content(), or reads the unit first without it.
    bool start(UnitCommand command, const EepromImage& image, const ConfigurationRecord& record,
               int mode = 0);
    // The window's image holds a configuration: Write may be offered.
    void setImageLoaded();
    // Another exchange holds the port (a production run): busy without a command of its own.
    void setHeldElsewhere(bool held);
    // The port and settings as the form chooses them.
    PortSelection portSelection() const;
    // For exchanges that run beside the unit commands (a production run).
    QThread* linkThread() { return &linkThread_; }
    const std::function<std::unique_ptr<Transport>()>& makeTransport() const {
        return makeTransport_;
    }
    // The watch between commands (tmrConnect).
    void tmrConnect_Timer();

  signals:
    void busyChanged(bool busy);
    void connectedChanged(bool connected);
    // The window's image now holds a configuration (Write may be offered once connected).
    void imageLoadedChanged();
    // What the unit holds (content()) has changed.
    void contentChanged();
    // A complete read: the form is to show the unit's configuration.
    void unitRead(const kivo::EepromImage& image, const kivo::ConfigurationRecord& record,
                  const kivo::DecodeResult& decode);
    // A write packed the form onto `image`; `record` is what it sends (a MAC write's address).
    void unitWriting(const kivo::EepromImage& image, const kivo::ConfigurationRecord& record);
    // The unit's whole image, read to compare it with the form.
    void readForComparison(const kivo::EepromImage& unit);
    void statusLine(const QString& line, bool failed);
    void finished(kivo::editor::UnitCommand command);

  private:
    void setBusy(bool busy);
    void showConnected(bool connected);
    void commandFinished(UnitCommand command);
    void writeEnded(LinkOutcome outcome);
    void setContent(const UnitContent& content);
    void stop();

    FormControls& c_;
    const WindowPrompts& prompts_;
    QThread linkThread_;
    LinkWorker* worker_ = nullptr;
    std::function<std::unique_ptr<Transport>()> makeTransport_;
    bool connected_ = false;
    bool imageLoaded_ = false;
    bool busy_ = false;
    std::optional<UnitContent> content_;
    // The command running, what it sends, and whether it reported success.
    std::optional<UnitCommand> running_;
    UnitContent sending_;
    bool succeeded_ = false;
};

} // namespace kivo::editor
