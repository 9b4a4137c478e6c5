#pragma once
// Every complete read from a unit is also kept as a configuration file in a per-user backups
// folder, so an overwritten configuration can always be found again.
#include <string>

#include "EepromImage.h"

namespace kivo {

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
