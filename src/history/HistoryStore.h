// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history folder: every unit's versions, oldest first, each an ordinary configuration file
// in the unit's folder, with the index beside them.
//
//   <history>/index.log                   one line per version, appended only
//   <history>/<unit>/<name>.Kivo9         one file per version (VersionFile.h)
//
// Several programs, on one machine or many sharing the folder, may keep versions at once:
// names never collide, no file is ever rewritten, and a listing trusts the version files
// over the index (a line the index lacks is appended; a file deleted by hand drops out).
#include <string>
#include <vector>

#include "ConfigurationRecord.h"
#include "Decode.h"
#include "EepromImage.h"
#include "RecordDiff.h"
#include "VersionFacts.h"

namespace kivo::history {

// A configuration that came from a unit or went to one.
struct NewVersion {
    Action action = Action::Read;
    EepromImage image{};
    std::string versionLine1;
    std::string versionLine2;
    std::string writtenFile; // a write: the file it wrote
    std::string time;        // UTC as VersionFacts has it; empty: now
};

struct Recorded {
    bool kept = false;       // a new version file was saved
    bool sameAsLast = false; // the unit's last version holds the same image: nothing saved
    std::string path;        // the new version file, or the last one it equals
    std::string error;       // nothing was kept, and why
    std::string warning;     // kept, but the index line could not be appended
};

// A version as the folder holds it: its facts and its file, inside the history folder.
struct StoredVersion {
    VersionFacts facts;
    std::string file; // "<unit>/<name>.Kivo9"
};

struct UnitSummary {
    std::string unit;     // UnitKeyOf
    std::string lastSeen; // UTC: the newest version's time, or when it was last read again
    int versions = 0;
    std::string lastWritten;  // the file of the newest write, or empty
    std::string versionLine1; // the newest version's version lines
    std::string versionLine2;
};

// A version loaded for a person: its number (1 is the oldest), its image and record, and what
// changed from the version before it.
struct Version {
    int number = 0;
    StoredVersion stored;
    std::string path;
    EepromImage image{};
    ConfigurationRecord record;
    bool first = false;               // the unit's oldest version: nothing before to compare
    ConfigurationDifferences changes; // from the version before (first: empty)
};

class HistoryStore {
  public:
    explicit HistoryStore(std::string folder);
    const std::string& Folder() const { return folder_; }
    // The full path of a stored version's file.
    std::string PathOf(const StoredVersion& version) const;

    // Keeps a version of the image's unit, unless the unit's last version holds the same image.
    Recorded Record(const NewVersion& version);

    // Every unit's versions, oldest first, from the version files and the index; `unit` limits
    // it to one. Index lines the folder lacks are appended. Files the index names that are
    // gone, and files that cannot be read, are left out with a warning each.
    struct Listing {
        std::vector<std::pair<std::string, std::vector<StoredVersion>>> units; // by unit key
        std::vector<std::string> warnings;
    };
    Listing Scan(const std::string& unit = {});

    // The units, by key.
    std::vector<UnitSummary> Units(std::vector<std::string>& warnings);
    // The unit's keys as the folder holds them (for finding a unit by part of its MAC).
    std::vector<std::string> UnitKeys();
    // A unit's versions newest first, each loaded with its changes from the one before.
    std::vector<Version> Versions(const std::string& unit, std::vector<std::string>& warnings);

  private:
    std::string UnitFolder(const std::string& unit) const;
    // The unit's newest version file by name, or empty.
    std::string NewestFile(const std::string& unit) const;

    std::string folder_;
};

} // namespace kivo::history
