// SPDX-License-Identifier: GPL-3.0-or-later
// The unit's other commands: reset, transmitter modes and the MAC write.
#include <chrono>
#include <thread>

#include "Encode.h"
#include "LinkTexts.h"
#include "UnitLink.h"

namespace kivo {

namespace {

constexpr auto kResetWait = std::chrono::seconds(2);
// The connection watch polls every 1.5 s, so it always looks once during the wait; the link
// looks at this point of the wait, while a resetting unit is still restarting.
constexpr auto kResetWatchAt = std::chrono::seconds(1);

// The MAC write fixes the first three MAC bytes to "P", "F", "J".
constexpr char kMacPrefix[] = {'P', 'F', 'J'};

} // namespace

bool UnitLink::ResetUnit() {
    Status(kStatusResetting);
    reporter_.BusyCaption(kBusyResetting);
    reporter_.BusyVisible(true);
    if (!OpenPort()) {
        reporter_.BusyVisible(false);
        return false;
    }
    const std::uint8_t command[] = {kAttention, kCmdReset};
    const bool sent = comms_.ComSend(command);
    comms_.ComClose();
    // The wait runs on the monotonic clock; a unit still restarting misses the watch's poll
    // and the window goes to the disconnected state, and is then connected again.
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_until(start + kResetWatchAt);
    WatchOnce();
    std::this_thread::sleep_until(start + kResetWait);
    if (!isConnected_) ToggleConnection();
    reporter_.BusyVisible(false);
    Status(isConnected_ ? kOutcomeResetBack : kOutcomeResetGone, !isConnected_);
    return sent;
}

bool UnitLink::SendTransmitterMode(int mode) {
    if (mode < 0 || mode >= kTransmitterModeCount) return false;
    Status(kStatusTransmitter);
    if (!OpenPort()) return false;
    const std::uint8_t command[] = {kAttention, static_cast<std::uint8_t>(kCmdFirstMode + mode)};
    const bool sent = comms_.ComSend(command);
    comms_.ComClose();
    if (sent) Status(TransmitterOutcome(kTransmitterModeNames[static_cast<std::size_t>(mode)]));
    return sent;
}

LinkOutcome UnitLink::WriteMacBlock() {
    Status(kStatusMacWriting);
    // Packed before the port opens; a record that does not pack changes nothing and sends
    // nothing.
    ConfigurationRecord record = record_;
    for (std::size_t i = 0; i < std::size(kMacPrefix); ++i)
        record.txtMAC[i] = Hex2(kMacPrefix[i]);
    EepromImage image = image_;
    const auto problems = PackEEprom(record, image);
    if (!problems.empty()) {
        Message(DescribePackProblems(problems), MessageIcon::Exclamation, kAppTitle);
        Status(kOutcomeNotPacked, true);
        return LinkOutcome::Refused;
    }
    record_ = record;
    image_ = image;
    reporter_.ImageChanged(image_, record_, nullptr);
    if (!OpenPort()) return LinkOutcome::Failed;
    reporter_.BusyVisible(true); // the caption stays as the last command left it
    const bool accepted = PutMAC2EEprom();
    reporter_.BusyVisible(false);
    comms_.ComClose();
    std::string mac;
    for (std::size_t i = 0; i < record_.txtMAC.size(); ++i)
        mac += (i ? ":" : "") + record_.txtMAC[i];
    if (accepted) TellVersion(UnitVersionEvent::MacWrite);
    Status(accepted ? MacOutcome(mac) : kOutcomeMacFailed, !accepted);
    return accepted ? LinkOutcome::Done : LinkOutcome::Failed;
}

} // namespace kivo
