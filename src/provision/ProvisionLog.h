// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The provisioning log: CSV (RFC 4180) with a header, one line per unit, appended and forced to
// the disk as each unit ends, so it survives a crash.
#include <optional>
#include <string>
#include <string_view>

#include "EepromImage.h"
#include "ImageChecksum.h" // the log names the configuration by its ImageSha256

namespace kivo::provision {

inline constexpr const char* kLogHeader = "time,mac,version,compiled,config_sha256,result,seconds";
inline constexpr const char* kResultOk = "ok";

struct UnitEntry {
    std::string time;     // ISO 8601 with the UTC offset
    std::string mac;      // "50:46:4A:00:00:01"; empty when no address went to the unit
    std::string banner;   // the unit's version lines, as it sent them (one byte a character)
    std::string compiled; //
    std::string configSha256;
    std::string result; // kResultOk or why the unit failed
    double seconds = 0;
};

// A field as RFC 4180 wants it: in double quotes (doubled inside) when it holds a comma, a
// quote or a line break.
std::string CsvField(std::string_view text);
// One line of the log, without its line break. The version lines become UTF-8.
std::string LogLine(const UnitEntry& entry);
// Now, local time with its offset: "2024-05-01T14:03:22+02:00".
std::string IsoTimeNow();

class ProvisionLog {
  public:
    // Makes the log with its header, or takes an existing one that starts with the header.
    // Nullopt on success, else why not; NotALog() tells a file that is something else.
    std::optional<std::string> Open(const std::string& path);
    bool NotALog() const { return notALog_; }
    // Appends the unit's line and forces it to the disk. Nullopt on success, else why not.
    std::optional<std::string> Append(const UnitEntry& entry);
    const std::string& Path() const { return path_; }

  private:
    std::optional<std::string> AppendText(const std::string& text);

    std::string path_;
    bool notALog_ = false;
};

} // namespace kivo::provision
