// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the link tells the user, and the captions and version prefixes it works with.
#include <algorithm>
#include <string>
#include <vector>

namespace kivo {

// The caption for ordinary message boxes, such as the bad-version message shown while connecting.
inline constexpr const char* kAppTitle = "Kivo-Dovi";
// The caption for message boxes about failures on the serial line.
inline constexpr const char* kCommsErrorCaption = "Communications Error";

inline constexpr const char* kMsgUnableToOpen = "Unable to open selected Coms Port";
inline constexpr const char* kMsgVersionTimeout = "Comms timeout while getting Version";
// Shown when the unit answers the presence poll but GetVersion's lines are empty or do not start
// with kBannerPrefix and kCompiledPrefix.
inline constexpr const char* kMsgBadVersion =
    "Incorrect or missing version information from the Kivo ... are the PC/Kivo using the same "
    "serial port format?";
inline constexpr const char* kMsgGetFailure =
    "Comms failure while getting EEprom, please check Port, cables and connections";
inline constexpr const char* kMsgPutFailure =
    "Comms failure while putting EEprom, please check Port, cables and connections";
inline constexpr const char* kMsgBadResponse = "Missing/bad response while putting EEprom";
inline std::string TriedToWriteMessage(int attempts) {
    // For example, 3 gives "Tried to write 3 times, giving up now".
    return "Tried to write " + std::to_string(attempts) + " times, giving up now";
}

// The blocks a failed write left differing: "blocks 43, 44 and 50 still differ after pass 3".
inline std::string StillDifferText(const std::vector<int>& blocks, int pass) {
    // At most eight block numbers are named; any beyond that are only counted.
    constexpr std::size_t kNamed = 8;
    std::string text = blocks.size() == 1 ? "block " : "blocks ";
    const std::size_t named = std::min(blocks.size(), kNamed);
    for (std::size_t i = 0; i < named; ++i) {
        // The last named block is joined by " and " only when every block is named; otherwise the
        // count takes that place. For example, blocks 1..10 at pass 2 give "blocks 1, 2, 3, 4, 5,
        // 6, 7, 8 and 2 more still differ after pass 2".
        if (i > 0) text += (i + 1 == named && blocks.size() <= kNamed) ? " and " : ", ";
        text += std::to_string(blocks[i]);
    }
    if (blocks.size() > kNamed) text += " and " + std::to_string(blocks.size() - kNamed) + " more";
    // A single block takes the singular: block 50 at pass 3 gives "block 50 still differs after
    // pass 3".
    return text + (blocks.size() == 1 ? " still differs" : " still differ") + " after pass " +
           std::to_string(pass);
}

// Status lines: each command as it starts, then how it ended.
inline constexpr const char* kStatusConnecting = "Connecting…";
// SearchRate shows this before it tries each rate, starting from the fastest.
inline constexpr const char* kStatusSearching = "Searching for the unit's rate…";
inline constexpr const char* kStatusReading = "Reading…";
inline constexpr const char* kStatusWriting = "Writing…";
inline constexpr const char* kStatusComparing = "Reading the unit to compare…";
inline constexpr const char* kStatusVerifying = "Verifying…";
inline constexpr const char* kStatusResetting = "Resetting…";
inline constexpr const char* kStatusMacWriting = "Writing the MAC address…";
inline constexpr const char* kStatusTransmitter = "Switching the transmitter…";

// These end ToggleConnection. When connecting, the line is marked as failed exactly when the unit
// did not end up connected.
inline constexpr const char* kOutcomeConnected = "Connected";
inline constexpr const char* kOutcomeDisconnected = "Disconnected";
// WatchOnce reports this when a connected unit, with no exchange running, stops answering the
// presence poll.
inline constexpr const char* kOutcomeGone = "Disconnected: the unit stopped answering";
inline constexpr const char* kOutcomeNoAnswer = "Not connected: no unit answered";
inline constexpr const char* kOutcomeBadVersion =
    "Not connected: the unit's version lines are wrong or missing";
// SearchRate's outcome once every rate has been tried, or when a stop was requested partway
// through.
inline constexpr const char* kOutcomeNoRate = "No unit answered at any rate";
// SearchRate's outcome when the port cannot be opened at all.
inline constexpr const char* kOutcomeNoPort = "Unable to open the port";
inline constexpr const char* kOutcomeWritten = "Written and verified";
inline constexpr const char* kOutcomeNotVerified =
    "Write failed: the unit did not verify after 3 attempts";
inline constexpr const char* kOutcomePortGone = "Write failed: the unit's port went away";
inline constexpr const char* kOutcomeAlreadyHeld = "the unit already holds this configuration";
inline constexpr const char* kOutcomeNotPacked =
    "Not written: the configuration has entries that are not valid";
inline constexpr const char* kOutcomeMacFailed = "MAC address not written";
inline constexpr const char* kOutcomeResetBack = "Reset: the unit answers again";
inline constexpr const char* kOutcomeResetGone = "Reset sent; the unit has not answered since";
inline constexpr const char* kOutcomeSame = "The unit holds this configuration";
inline constexpr const char* kOutcomeReadToCompare = "Read the unit to compare";
inline constexpr const char* kOutcomeDiffers = "The unit's configuration differs";
inline std::string ReadOutcome(const std::string& backupPath, const std::string& backupError) {
    // The backup error decides the wording: with no error the backup path is named, otherwise the
    // error takes its place.
    return backupError.empty() ? "Read complete; backup saved as " + backupPath
                               : "Read complete; no backup: " + backupError;
}
inline std::string BlockReadOutcome(int block) {
    return "Block " + std::to_string(block) + " read";
}
inline std::string RateOutcome(const std::string& rate) {
    // For example, "9600" gives "The unit answers at 9600 baud"; SearchRate passes the text of the
    // rate that answered.
    return "The unit answers at " + rate + " baud";
}
inline std::string TransmitterOutcome(const std::string& mode) {
    return "Transmitter: " + mode;
}
inline std::string MacOutcome(const std::string& mac) {
    return "MAC address " + mac + " written";
}
// A status line and how far a failed transfer got.
inline std::string StatusText(const std::string& line, const std::string& where) {
    // "Writing…" with "no reply at block 40 of 256" gives "Writing… (no reply at block 40 of
    // 256)". An empty where leaves the line unchanged.
    return where.empty() ? line : line + " (" + where + ")";
}

// The banner lines a unit of this kind answers the version request with start so.
inline constexpr const char* kBannerPrefix = "Trelliwave Mk9 Version ";
// GetVersion requires the second version line to start with this text, and the first to start with
// kBannerPrefix. A match anywhere later in the line does not count.
inline constexpr const char* kCompiledPrefix = "Compiled on ";

// Captions for BusyCaption. This one shows while the presence poll and the version exchange run.
inline constexpr const char* kBusyConnecting = "CONNECTING";
inline constexpr const char* kBusyReading = "READING";
inline constexpr const char* kBusyWriting = "WRITING";
inline constexpr const char* kBusyVerifying = "VERIFYING";
inline constexpr const char* kBusyResetting = "RESETTING";

} // namespace kivo
