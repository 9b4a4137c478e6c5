// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkTap.h"

#include "LinkTexts.h"

namespace kivo::provision {

// Passes every report on to next_ unchanged while keeping copies of the last version lines, the
// last message, the last failed status line with its where-text, and whether any failed status was
// the no-port outcome. Clear forgets them between units, and Failure prefers the failed status
// line to the message.
void LinkTap::Clear() {
    banner_.clear();
    compiled_.clear();
    lastMessage_.clear();
    lastFailedStatus_.clear();
    portFailed_ = false;
}

std::string LinkTap::Failure() const {
    if (!lastFailedStatus_.empty()) return lastFailedStatus_;
    return lastMessage_;
}

void LinkTap::ShowMessage(const std::string& text, MessageIcon icon, const std::string& caption) {
    lastMessage_ = text;
    next_.ShowMessage(text, icon, caption);
}

void LinkTap::VersionLines(const std::string& banner, const std::string& compiled) {
    banner_ = banner;
    compiled_ = compiled;
    next_.VersionLines(banner, compiled);
}

void LinkTap::StatusLine(const std::string& line, bool failed, const std::string& where) {
    if (failed) lastFailedStatus_ = StatusText(line, where);
    // Once set, portFailed_ stays set until Clear, even if a later command opens the port.
    if (failed && line == kOutcomeNoPort) portFailed_ = true;
    next_.StatusLine(line, failed, where);
}

} // namespace kivo::provision
