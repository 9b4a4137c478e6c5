// SPDX-License-Identifier: GPL-3.0-or-later
// Connecting: presence poll, version exchange, speed search and the connection watch.
#include <string_view>

#include "LinkTexts.h"
#include "RxString.h"
#include "UnitLink.h"

namespace kivo {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

bool UnitLink::Connected() {
    const std::uint8_t poll[] = {kPresencePoll};
    comms_.ComSend(poll);
    // A time-out returns 0, which is not the reply either.
    return comms_.com_Rx(kReplyTimeoutMs) == kPresenceReply;
}

bool UnitLink::GetVersion() {
    const std::uint8_t request[] = {kAttention, kCmdVersion};
    comms_.ComSend(request);
    record_.txtVer[0] = RxString(comms_, reporter_);
    record_.txtVer[1] = RxString(comms_, reporter_);
    reporter_.VersionLines(record_.txtVer[0], record_.txtVer[1]);
    if (record_.txtVer[0].empty() || record_.txtVer[1].empty()) return false;
    return StartsWith(record_.txtVer[0], kBannerPrefix) &&
           StartsWith(record_.txtVer[1], kCompiledPrefix);
}

void UnitLink::ConnectEnable() {
    isConnected_ = true;
    reporter_.ConnectionState(true, imageLoaded_);
}

void UnitLink::ConnectDisable() {
    isConnected_ = false;
    reporter_.ConnectionState(false, imageLoaded_);
}

void UnitLink::ToggleConnection() {
    if (isConnected_) {
        ConnectDisable();
        Status(kOutcomeDisconnected);
        return;
    }
    Status(kStatusConnecting);
    if (!OpenPort()) return;
    reporter_.BusyCaption(kBusyConnecting);
    reporter_.BusyVisible(true);
    const char* outcome = kOutcomeConnected;
    if (!Connected()) {
        ConnectDisable();
        outcome = kOutcomeNoAnswer;
    } else {
        // Connected while the version lines are read, as the unit has answered.
        ConnectEnable();
        if (!GetVersion()) {
            Message(kMsgBadVersion, MessageIcon::Information, kAppTitle);
            ConnectDisable();
            outcome = kOutcomeBadVersion;
        }
    }
    reporter_.BusyVisible(false);
    comms_.ComClose();
    Status(outcome, !isConnected_);
}

void UnitLink::SearchRate() {
    if (isConnected_) ToggleConnection(); // disconnects
    Status(kStatusSearching);
    if (!comms_.ComOpen(selection_)) {
        Status(kOutcomeNoPort, true);
        return;
    }
    // Only the rate varies, from the fastest down; the format stays as selected.
    for (int rate = static_cast<int>(kRateItems.size()) - 1; rate >= 0; --rate) {
        if (StopRequested()) break;
        selection_.rateIndex = rate;
        reporter_.RateSelected(rate);
        ToggleConnection();
        if (isConnected_) {
            Status(RateOutcome(std::string(kRateItems[static_cast<std::size_t>(rate)].text)));
            return;
        }
    }
    Status(kOutcomeNoRate, true);
}

void UnitLink::WatchOnce() {
    // The port is open only while an exchange runs; then the unit is busy, not gone.
    if (!isConnected_ || comms_.PortOpen()) return;
    comms_.ComOpen(selection_);
    if (!Connected()) {
        ToggleConnection(); // disconnects, without a message
        Status(kOutcomeGone, true);
    }
    comms_.ComClose();
}

} // namespace kivo
