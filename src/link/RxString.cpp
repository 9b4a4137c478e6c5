// SPDX-License-Identifier: GPL-3.0-or-later
#include "RxString.h"

#include "LinkTexts.h"
#include "Protocol.h"

namespace kivo {

namespace {

// The line's characters so far; a CR at its end may still be the start of its terminator.
std::size_t TextLength(const std::string& line) {
    return line.size() - (!line.empty() && line.back() == '\r' ? 1 : 0);
}

} // namespace

std::string RxString(Comms& comms, LinkReporter& reporter) {
    std::string line;
    while (TextLength(line) < kMaxLineLength) {
        const std::uint8_t byte = comms.com_Rx(kReplyTimeoutMs);
        if (comms.ComTimeout()) {
            reporter.ShowMessage(kMsgVersionTimeout, MessageIcon::None, kAppTitle);
            return {};
        }
        if (byte == 0 || byte == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
        line.push_back(static_cast<char>(byte));
    }
    return line;
}

} // namespace kivo
