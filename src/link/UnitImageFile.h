// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An image as it came from a unit, saved byte for byte (never packed) as a configuration file.
// Every complete read is also kept this way in a per-user backups folder, so an overwritten
// configuration can always be found again.
#include <optional>
#include <string>

#include "EepromImage.h"

namespace kivo {

// Saves the image and version lines over `path` atomically; an existing file keeps its other
// sections and keys. Nothing on success, else why not.
std::optional<std::string> SaveUnitImage(const std::string& path, const EepromImage& image,
                                         const std::string& versionLine1,
                                         const std::string& versionLine2);

struct BackupResult {
    std::string path;  // the file written, empty on failure
    std::string error; // why it was not written
};

// <application data folder>/backups
std::string BackupFolder();
// Saves the image and version lines as <folder>/Kivo9-<yyyyMMdd-HHmmss-zzz>.Kivo9 (a name that
// is taken gets a counter).
BackupResult SaveReadBackup(const EepromImage& image, const std::string& versionLine1,
                            const std::string& versionLine2,
                            const std::string& folder = BackupFolder());

} // namespace kivo
