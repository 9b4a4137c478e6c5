// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What is known of one version of a unit: when, what brought it, the unit's version lines, the
// image's SHA-256, the file a write wrote, and who. The facts sit in the version file's own
// [History] section (so the file alone is enough) and, for a quick listing, as one line of the
// folder's index.
#include <optional>
#include <string>
#include <string_view>

#include "EepromImage.h"
#include "ImageChecksum.h" // ImageSha256, the digest a version is known by

namespace kivo::history {

enum class Action {
    Read,         // a complete read
    Backup,       // the read that keeps the unit's configuration before a write
    Write,        // a verified write
    WriteChanges, // a verified write of the changed blocks
    MacWrite,     // the MAC block alone
    Provisioned,  // a production run's unit: configuration, MAC, read back
};

// "read", "backup", "write", "write changes", "MAC write", "provisioned"
const char* ActionName(Action action);
std::optional<Action> ActionFromName(std::string_view name);

struct VersionFacts {
    std::string unit; // UnitKeyOf the image
    std::string time; // UTC, ISO 8601 with milliseconds: "2026-12-13T10:45:12.123Z"
    Action action = Action::Read;
    std::string versionLine1; // txtVer[0] and txtVer[1] as the unit sent them (Latin-1)
    std::string versionLine2;
    std::string sha256;      // of the 4096 bytes, lower-case hexadecimal
    std::string writtenFile; // a write: the configuration file it wrote (local 8-bit path)
    std::string host;        // the machine and the user that kept it
    std::string user;
    bool operator==(const VersionFacts&) const = default;
};

// The section's name in a version file.
inline constexpr const char* kSectionHistory = "History";

// The facts as the [History] section of `text` (a configuration file's text).
std::string WithFactsSection(std::string_view text, const VersionFacts& facts);
// The facts of a version file's text; nullopt when it has no complete [History] section.
std::optional<VersionFacts> FactsOfFileText(std::string_view text);

// One index line (no line break): compact JSON with the facts and `file`, the version file's
// path inside the history folder.
std::string IndexLine(const VersionFacts& facts, const std::string& file);
// The facts and file of an index line; nullopt for a torn or foreign line.
std::optional<std::pair<VersionFacts, std::string>> ParseIndexLine(std::string_view line);

// Now, UTC, as VersionFacts::time has it.
std::string UtcTimeNow();
// A fact time for a person: local time, "2026-12-13 11:45:12".
std::string LocalTimeText(const std::string& utc);

} // namespace kivo::history
