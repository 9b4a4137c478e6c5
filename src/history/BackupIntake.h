// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The read backups of earlier releases (the backups folder, Kivo9-<yyyyMMdd-HHmmss-zzz>.Kivo9)
// taken into the history once, oldest first, each as a read of its unit at the time its name
// gives. A marker file in the backups folder remembers it was done; a second program starting
// at the same moment finds the marker and leaves it to the first.
#include <string>
#include <vector>

#include "HistoryStore.h"

namespace kivo::history {

inline constexpr const char* kIntakeMarker = ".taken-into-history";

struct Intake {
    bool ran = false;                  // false: done before, or the backups folder cannot be made
    int kept = 0;                      // new versions
    int same = 0;                      // backups equal to the unit's version before them
    std::vector<std::string> problems; // backups that could not be taken in, and why
};
Intake TakeInOldBackups(HistoryStore& store, const std::string& backupsFolder);

} // namespace kivo::history
