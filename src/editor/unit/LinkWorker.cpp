// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkWorker.h"

#include "LinkTexts.h"

namespace kivo::editor {

namespace {

// Paths and the link's own texts.
QString Text(const std::string& utf8) {
    // fromStdString reads the bytes as UTF-8.
    return QString::fromStdString(utf8);
}
// What the unit sent and what the record holds: one byte a character (Latin-1).
QString Bytes(const std::string& bytes) {
    // Each byte becomes the character of the same value, so no byte sequence is rejected or
    // merged.
    return QString::fromLatin1(bytes);
}

// How often a waiting link looks whether the window has gone.
constexpr int kMessagePollMs = 100;

} // namespace

// The types are registered so they can travel as arguments of queued signals between the link's
// thread and the window's. The link reports to this object.
LinkWorker::LinkWorker(std::unique_ptr<Transport> transport) : link_(*this, std::move(transport)) {
    qRegisterMetaType<Message>();
    qRegisterMetaType<MessageDone>();
    qRegisterMetaType<EepromImage>();
    qRegisterMetaType<ConfigurationRecord>();
    qRegisterMetaType<DecodeResult>();
    qRegisterMetaType<UnitCommand>();
    link_.SetVersionObserver(&history_);
    qRegisterMetaType<LinkOutcome>();
}

LinkWorker::~LinkWorker() = default;

// Selection and configuration are set again before every command, so each job starts from the
// window's state when it was queued.
void LinkWorker::run(const LinkJob& job) {
    link_.SetSelection(job.selection);
    link_.SetConfiguration(job.image, job.record);
    switch (job.command) {
    case UnitCommand::Connect:
        link_.Connect();
        break;
    case UnitCommand::AutoBaud:
        link_.AutoBaud();
        break;
    case UnitCommand::Read:
        link_.Read();
        break;
    case UnitCommand::Write:
        // Of all the commands, only Write and WriteChanges report their outcome through
        // writeEnded.
        emit writeEnded(link_.Write());
        break;
    case UnitCommand::WriteChanges:
        writeChanges(job);
        break;
    case UnitCommand::Reset:
        link_.Reset();
        break;
    case UnitCommand::Preamble:
        link_.SetTransmitterMode(job.mode);
        break;
    case UnitCommand::MacWrite:
        link_.MacWrite();
        break;
    case UnitCommand::Compare: {
        EepromImage unit{};
        // Braces scope this image to its case. It is emitted only when the read succeeds.
        if (link_.ReadForComparison(unit)) emit readForComparison(unit);
        break;
    }
    }
    // finished follows every command, including one that failed or returned early.
    emit finished(job.command);
}

void LinkWorker::writeChanges(const LinkJob& job) {
    // Unknown contents are read first, into an image of their own; the window keeps its own.
    EepromImage unit{};
    if (job.unitHeld) {
        unit = *job.unitHeld;
    } else {
        // When that read fails, nothing is written and no writeEnded is emitted, though run still
        // emits finished.
        if (!link_.ReadForComparison(unit)) return;
        emit readBeforeWrite(unit);
    }
    emit writeEnded(link_.WriteChanges(unit));
}

void LinkWorker::watch(const PortSelection& selection) {
    // Watching does nothing when the link is not connected.
    if (!link_.IsConnected()) return;
    link_.SetSelection(selection);
    link_.Watch();
}

void LinkWorker::setImageLoaded() {
    link_.SetImageLoaded();
}

void LinkWorker::setTraceFile(const QString& path) {
    std::string error;
    // A trace file that cannot be set is reported through ShowMessage, so this call waits until
    // the window has shown it.
    if (!link_.comms().SetTraceFile(path.toStdString(), error))
        ShowMessage(error, MessageIcon::Exclamation, kAppTitle);
}

// The link's thread blocks here until the window releases the semaphore. The shared pointer keeps
// the semaphore alive for whichever side finishes last.
void LinkWorker::ShowMessage(const std::string& text, MessageIcon icon,
                             const std::string& caption) {
    if (abandoned_) return;
    auto done = std::make_shared<QSemaphore>(0);
    // The link's messages may quote record texts (a field that does not pack).
    emit messageRequested(Message{Bytes(text), icon, Text(caption)}, done);
    // The wait ends after at most 100 ms once abandon() has been called, even when the window
    // never releases the semaphore.
    while (!done->tryAcquire(1, kMessagePollMs))
        if (abandoned_) return;
}

void LinkWorker::BusyCaption(const std::string& caption) {
    emit busyCaptionChanged(Text(caption));
}
void LinkWorker::BusyVisible(bool visible) {
    emit busyVisibleChanged(visible);
}
void LinkWorker::Progress(int percent) {
    emit progressChanged(percent);
}
void LinkWorker::ProgressVisible(bool visible) {
    emit progressVisibleChanged(visible);
}
void LinkWorker::ConnectionState(bool isConnected, bool imageLoaded) {
    emit connectionStateChanged(isConnected, imageLoaded);
}
void LinkWorker::VersionLines(const std::string& banner, const std::string& compiled) {
    emit versionLinesReceived(Bytes(banner), Bytes(compiled));
}
void LinkWorker::RateSelected(int rateIndex) {
    emit rateSelected(rateIndex);
}
void LinkWorker::ImageChanged(const EepromImage& image, const ConfigurationRecord& record,
                              const DecodeResult* decode) {
    // The decode pointer becomes a flag and a value copied into the signal. A null pointer sends
    // decoded = false with an empty DecodeResult.
    emit imageChanged(image, record, decode != nullptr, decode ? *decode : DecodeResult{});
}
void LinkWorker::BackupSaved(const std::string& path, const std::string& error) {
    emit backupSaved(Text(path), Text(error));
}
// StatusText combines the line with where it happened before it is converted.
void LinkWorker::StatusLine(const std::string& line, bool failed, const std::string& where) {
    // A line may quote what the unit sent; the rest is the link's own UTF-8.
    emit statusLine(Text(StatusText(line, where)), failed);
}

} // namespace kivo::editor
