// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A reporter that keeps everything the link reported, in order.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "LinkReporter.h"
#include "LinkTexts.h"
#include "UnitLink.h"

namespace kivo {

// A command's outcome by name in a failed assertion.
inline void PrintTo(LinkOutcome outcome, std::ostream* os) {
    // Each named enumerator prints its name and returns, so the fallback below the switch is
    // reached only by a value outside the four, which prints as its number, for example
    // "LinkOutcome(7)".
    switch (outcome) {
    case LinkOutcome::Done:
        *os << "Done";
        return;
    case LinkOutcome::Refused:
        *os << "Refused";
        return;
    case LinkOutcome::Failed:
        *os << "Failed";
        return;
    case LinkOutcome::Unchanged:
        *os << "Unchanged";
        return;
    }
    *os << "LinkOutcome(" << static_cast<int>(outcome) << ")";
}

} // namespace kivo

namespace kivo::test {

// The three arguments of one ShowMessage call; the defaulted equality compares all three, so tests
// can compare whole vectors of messages at once.
struct ShownMessage {
    std::string text;
    MessageIcon icon;
    std::string caption;
    bool operator==(const ShownMessage&) const = default;
};

// Each override appends to a public vector or overwrites a flag, and keeps no other state, so a
// test can read the fields directly or start afresh by assigning a new RecordingReporter.
class RecordingReporter : public LinkReporter {
  public:
    void ShowMessage(const std::string& text, MessageIcon icon,
                     const std::string& caption) override {
        messages.push_back({text, icon, caption});
    }
    void BusyCaption(const std::string& caption) override { busyCaptions.push_back(caption); }
    // Only the latest visibility is kept, not its history.
    void BusyVisible(bool visible) override { busyVisible = visible; }
    void Progress(int percent) override { progress.push_back(percent); }
    void ProgressVisible(bool visible) override { progressVisible = visible; }
    // Every call is kept in connection, but writeEnabled holds only the latest state and is true
    // only when both arguments are: (true, false) gives false.
    void ConnectionState(bool isConnected, bool imageLoaded) override {
        connection.push_back(isConnected);
        writeEnabled = isConnected && imageLoaded;
    }
    void VersionLines(const std::string& banner, const std::string& compiled) override {
        versions.emplace_back(banner, compiled);
    }
    void RateSelected(int rateIndex) override { rates.push_back(rateIndex); }
    // imageChanges counts every call, while decodes counts only calls with a non-null decode, so
    // their difference is the changes that came without one.
    void ImageChanged(const EepromImage& image, const ConfigurationRecord& record,
                      const DecodeResult* decode) override {
        ++imageChanges;
        lastImage = image;
        lastRecord = record;
        if (decode) ++decodes;
    }
    // Both vectors grow together on every call, so the same index pairs a path with its error,
    // which may be empty.
    void BackupSaved(const std::string& path, const std::string& error) override {
        backups.push_back(path);
        backupErrors.push_back(error);
    }
    // The line is stored as StatusText composes it from line and where; failures gets only the
    // where part, and only for failed lines.
    void StatusLine(const std::string& line, bool failed, const std::string& where) override {
        statusLines.push_back(StatusText(line, where));
        if (failed) failures.push_back(where);
    }
    // The last status line, as a window's status bar shows it.
    std::string Status() const { return statusLines.empty() ? std::string() : statusLines.back(); }

    // Only the texts, in the order shown, so tests can compare them without icons or captions.
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : messages)
            texts.push_back(m.text);
        return texts;
    }

    std::vector<ShownMessage> messages;
    std::vector<std::string> busyCaptions;
    bool busyVisible = false;
    std::vector<int> progress;
    bool progressVisible = false;
    std::vector<bool> connection;
    bool writeEnabled = false;
    std::vector<std::pair<std::string, std::string>> versions;
    std::vector<int> rates;
    int imageChanges = 0;
    int decodes = 0;
    EepromImage lastImage{};
    ConfigurationRecord lastRecord;
    std::vector<std::string> backups;
    std::vector<std::string> backupErrors;
    std::vector<std::string> statusLines;
    std::vector<std::string> failures; // how far each failed command got (may be empty)
};

} // namespace kivo::test
