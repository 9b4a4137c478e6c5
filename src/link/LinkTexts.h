#pragma once
// What the link tells the user, and the captions and version prefixes it works with.
#include <string>

namespace kivo {

inline constexpr const char* kAppTitle = "Kivo-Dovi";
inline constexpr const char* kCommsErrorCaption = "Communications Error";

inline constexpr const char* kMsgUnableToOpen = "Unable to open selected Coms Port";
inline constexpr const char* kMsgVersionTimeout = "Comms timeout while getting Version";
inline constexpr const char* kMsgBadVersion =
    "Incorrect or missing version information from the Kivo ... are the PC/Kivo using the same "
    "serial port format?";
inline constexpr const char* kMsgGetFailure =
    "Comms failure while getting EEprom, please check Port, cables and connections";
inline constexpr const char* kMsgPutFailure =
    "Comms failure while putting EEprom, please check Port, cables and connections";
inline constexpr const char* kMsgBadResponse = "Missing/bad response while putting EEprom";
inline std::string TriedToWriteMessage(int attempts) {
    return "Tried to write " + std::to_string(attempts) + " times, giving up now";
}

// Write outcomes for a status line.
inline constexpr const char* kOutcomeWritten = "Written and verified";
inline constexpr const char* kOutcomeNotVerified =
    "Write failed: the unit did not verify after 3 attempts";
inline constexpr const char* kOutcomeNotPacked =
    "Not written: the configuration has entries that are not valid";
inline constexpr const char* kOutcomeNoPort = "Not written: unable to open the port";

// The banner lines a unit of this kind answers the version request with start so.
inline constexpr const char* kBannerPrefix = "Trelliwave Mk9 Version ";
inline constexpr const char* kCompiledPrefix = "Compiled on ";

inline constexpr const char* kBusyConnecting = "CONNECTING";
inline constexpr const char* kBusyReading = "READING";
inline constexpr const char* kBusyWriting = "WRITING";
inline constexpr const char* kBusyVerifying = "VERIFYING";
inline constexpr const char* kBusyResetting = "RESETTING";

} // namespace kivo
