// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One version as an ordinary configuration file: the image byte for byte, the unit's version
// lines, and the facts in a [History] section that the window and older tools pass over.
//
// Its name, <unit>/<yyyyMMdd-HHmmss-zzz>Z-<host>-<process>-<count>.Kivo9, starts with the
// time (UTC), so names sort in time order, and names the machine and the process, so two
// technicians saving at the same moment never pick the same one; the name is also claimed by
// creating the file exclusively.
#include <optional>
#include <string>

#include "ConfigurationRecord.h"
#include "Decode.h"
#include "EepromImage.h"
#include "VersionFacts.h"

namespace kivo::history {

struct SavedFile {
    std::string path;  // the file written; empty on failure
    std::string error; // why not
};
// Saves the version into `unitFolder` (made when missing).
SavedFile SaveVersionFile(const std::string& unitFolder, const VersionFacts& facts,
                          const EepromImage& image);

// A version file's facts; nullopt when it cannot be read or holds none (a file still being
// written is empty).
std::optional<VersionFacts> ReadVersionFacts(const std::string& path);

struct LoadedVersion {
    bool ok = false;
    std::string error;
    EepromImage image{};
    ConfigurationRecord record; // the window's start-up state with the image decoded onto it
    DecodeResult decode;
};
// The version's image and record, as the window opens the file.
LoadedVersion LoadVersionFile(const std::string& path);

// The machine's name as it goes into a file name: letters, digits and '-' only.
std::string HostForFileName(const std::string& host);
// This machine and this user.
std::string ThisHost();
std::string ThisUser();

} // namespace kivo::history
