// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminalReporter.h"

#include <cstdio>
#include <unistd.h>

#include "CliSupport.h"

namespace kivo::cli {

namespace {

constexpr int kBarWidth = 40;

} // namespace

TerminalReporter::TerminalReporter(QString command)
    : command_(std::move(command)), drawBar_(isatty(fileno(stderr)) != 0) {}

void TerminalReporter::ShowMessage(const std::string& text, MessageIcon, const std::string&) {
    // The bar is cleared first so the message starts on a clean line. The icon and caption are not
    // used.
    ProgressVisible(false);
    Tell(command_, QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    ++messagesShown_;
}

void TerminalReporter::BusyCaption(const std::string& caption) {
    caption_ = caption;
}

void TerminalReporter::Progress(int percent) {
    // Nothing is drawn while the bar is hidden or when the percentage has not changed.
    if (!barShown_ || percent == barPercent_) return;
    barPercent_ = percent;
    // With kBarWidth 40, 50 percent fills 20 '#' and leaves 20 blanks; the caption is padded to 10
    // characters.
    const int filled = percent * kBarWidth / 100;
    std::fprintf(stderr, "\r%-10s [%s%s] %3d%%", caption_.c_str(), std::string(filled, '#').c_str(),
                 std::string(kBarWidth - filled, ' ').c_str(), percent);
    std::fflush(stderr);
}

void TerminalReporter::ProgressVisible(bool visible) {
    if (!drawBar_ || visible == barShown_) return;
    barShown_ = visible;
    // Resetting barPercent_ makes the next Progress call draw, even if its value equals the last
    // one shown.
    barPercent_ = -1;
    if (visible) return; // drawn with the first value
    // The line is overwritten with 60 blanks (the 40 of the bar and 20 for the caption, brackets
    // and percentage), and the cursor goes back to its start.
    std::fprintf(stderr, "\r%*s\r", kBarWidth + 20, "");
    std::fflush(stderr);
}

void TerminalReporter::BackupSaved(const std::string& path, const std::string& error) {
    backupPath_ = path;
    backupError_ = error;
}

void TerminalReporter::ImageChanged(const EepromImage&, const ConfigurationRecord&,
                                    const DecodeResult* decode) {
    // A null decode keeps the decode stored before.
    if (decode) lastDecode_ = *decode;
}

void TerminalReporter::StatusLine(const std::string&, bool failed, const std::string& where) {
    // Only a failed transfer that says where it stopped is told. Other status lines are dropped.
    if (!failed || where.empty()) return;
    ProgressVisible(false);
    Tell(command_, QString::fromStdString(where));
}

void TerminalReporter::Advice(const std::string& text) {
    ProgressVisible(false);
    Tell(command_, QString::fromStdString(text));
}

} // namespace kivo::cli
