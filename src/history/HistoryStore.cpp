// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryStore.h"

#include <algorithm>
#include <map>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "ConfigurationFile.h"
#include "HistoryIndex.h"
#include "UnitKey.h"
#include "VersionFile.h"

namespace kivo::history {

namespace {

// Matches any name ending in the version file extension within one unit folder.
const QStringList kVersionFiles{QStringLiteral("*") + kFileExtension};

QStringList VersionFileNames(const QString& unitFolder) {
    // Sorted by name. Because names start with the time, the last entry is the newest, which
    // NewestFile relies on.
    return QDir(unitFolder).entryList(kVersionFiles, QDir::Files, QDir::Name);
}

// Orders by time, then by file path when two versions share a time, so the sort order is
// deterministic.
bool Older(const StoredVersion& a, const StoredVersion& b) {
    return std::tie(a.facts.time, a.file) < std::tie(b.facts.time, b.file);
}

// Units uses this to find the newest version that sent a file; Read, Backup and MacWrite are not
// counted.
bool IsWrite(Action action) {
    return action == Action::Write || action == Action::WriteChanges ||
           action == Action::Provisioned;
}

// When the unit was last seen holding a version: its file's modification time, UTC.
std::string SeenTime(const std::string& path) {
    const QDateTime time = QFileInfo(QString::fromStdString(path)).lastModified();
    // A missing or unreadable file gives an empty string, which never wins against a time in
    // Units' std::max.
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs).toStdString() : std::string();
}

} // namespace

HistoryStore::HistoryStore(std::string folder) : folder_(std::move(folder)) {}

std::string HistoryStore::PathOf(const StoredVersion& version) const {
    return folder_ + "/" + version.file;
}

std::string HistoryStore::UnitFolder(const std::string& unit) const {
    return folder_ + "/" + unit;
}

std::string HistoryStore::NewestFile(const std::string& unit) const {
    // If the unit folder does not exist, QDir lists nothing and the result is empty.
    const QString dir = QString::fromStdString(UnitFolder(unit));
    const QStringList names = VersionFileNames(dir);
    // Names start with the time. A file another program has only claimed is still empty, and
    // a file without facts is not a version.
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        const std::string path = (dir + "/" + *name).toStdString();
        // Walks from the newest name and stops at the first file that is non-empty and whose facts
        // can be read.
        if (QFileInfo(dir + "/" + *name).size() > 0 && ReadVersionFacts(path)) return path;
    }
    return {};
}

Recorded HistoryStore::Record(const NewVersion& version) {
    VersionFacts facts;
    facts.unit = UnitKeyOf(version.image);
    facts.sha256 = ImageSha256(version.image);
    // Only the newest file is compared, so an image equal to an older version, but not to the
    // newest, is saved again.
    if (const std::string newest = NewestFile(facts.unit); !newest.empty()) {
        const LoadedVersion last = LoadVersionFile(newest);
        if (last.ok && last.image == version.image) {
            // Seen again unchanged: the file's time says so, for "last seen" (best effort; a
            // team member's file may refuse it).
            ::utimensat(AT_FDCWD, newest.c_str(), nullptr, 0);
            // In order: not kept, same as the last version, the path of the equal file, no error,
            // no warning.
            return {false, true, newest, {}, {}};
        }
    }
    facts.time = version.time.empty() ? UtcTimeNow() : version.time;
    facts.action = version.action;
    facts.versionLine1 = version.versionLine1;
    facts.versionLine2 = version.versionLine2;
    facts.writtenFile = version.writtenFile;
    facts.host = ThisHost();
    facts.user = ThisUser();
    const SavedFile saved = SaveVersionFile(UnitFolder(facts.unit), facts, version.image);
    // An empty path means nothing was saved: its error is passed on and no index line is written.
    if (saved.path.empty()) return {false, false, {}, saved.error, {}};
    // The index holds the path relative to the history folder, such as "<unit>/<name>.Kivo9". This
    // is the same form Scan builds from key + "/" + name, so the two match.
    const std::string file = QDir(QString::fromStdString(folder_))
                                 .relativeFilePath(QString::fromStdString(saved.path))
                                 .toStdString();
    Recorded recorded{true, false, saved.path, {}, {}};
    // A failed append only warns. The file already exists, and the next Scan finds it missing from
    // the index and appends its line.
    if (auto error = AppendIndexLines(folder_, {IndexLine(facts, file)}))
        recorded.warning = "the version is kept, but the index could not be appended to (" +
                           *error + "); the next listing adds it";
    return recorded;
}

std::vector<std::string> HistoryStore::UnitKeys() {
    std::vector<std::string> keys;
    // Only folder names that pass IsUnitKey count, so other folders beside the units are skipped.
    for (const QString& name : QDir(QString::fromStdString(folder_))
                                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (IsUnitKey(name.toStdString())) keys.push_back(name.toStdString());
    return keys;
}

HistoryStore::Listing HistoryStore::Scan(const std::string& unit) {
    Listing listing;
    const IndexRead index = ReadIndex(folder_);
    // An unreadable index still lets the listing go on from the files. A missing index gives no
    // warning at all.
    if (!index.error.empty())
        listing.warnings.push_back(index.error + "; the versions are listed from their files");
    std::map<std::string, VersionFacts> indexed; // by file
    for (const auto& [facts, file] : index.entries)
        indexed.insert_or_assign(file, facts);

    std::map<std::string, std::vector<StoredVersion>> units;
    std::set<std::string> onDisk;
    std::vector<std::string> missingLines;
    // With a unit given, only that folder is listed, even if it does not exist.
    const std::vector<std::string> keys = unit.empty() ? UnitKeys() : std::vector{unit};
    for (const std::string& key : keys) {
        const QString dir = QString::fromStdString(UnitFolder(key));
        for (const QString& name : VersionFileNames(dir)) {
            const std::string file = key + "/" + name.toStdString();
            onDisk.insert(file);
            if (const auto found = indexed.find(file); found != indexed.end()) {
                units[key].push_back({found->second, file});
                continue;
            }
            // Not in the index: its line was torn, lost, or is being appended right now.
            const std::string path = PathOf({{}, file});
            // A zero-size file has been claimed by another writer but not yet filled. It is
            // skipped without a warning or an index line.
            if (QFileInfo(QString::fromStdString(path)).size() == 0) continue; // being written
            const auto facts = ReadVersionFacts(path);
            if (!facts) {
                listing.warnings.push_back(path + ": not a version file (no [History] section); "
                                                  "left out");
                continue;
            }
            units[key].push_back({*facts, file});
            // These lines are collected and appended in one call after the loop, so the index is
            // repaired with a single write.
            missingLines.push_back(IndexLine(*facts, file));
        }
    }
    for (const auto& [file, facts] : indexed) {
        // With a unit given, an index entry is checked only if its facts name that unit or its
        // path lies in that unit's folder.
        if (!unit.empty() && facts.unit != unit && !file.starts_with(unit + "/")) continue;
        if (!onDisk.contains(file))
            listing.warnings.push_back(PathOf({{}, file}) +
                                       ": the version file is gone (deleted by hand?); left out");
    }
    // AppendIndexLines returns nullopt at once on an empty list, so an index that lacks nothing is
    // not touched.
    if (auto error = AppendIndexLines(folder_, missingLines))
        listing.warnings.push_back("the index could not be rebuilt: " + *error);
    // The std::map yields units in key order, and each unit's versions are then sorted oldest
    // first.
    for (auto& [key, versions] : units) {
        std::ranges::sort(versions, Older);
        listing.units.emplace_back(key, std::move(versions));
    }
    return listing;
}

std::vector<UnitSummary> HistoryStore::Units(std::vector<std::string>& warnings) {
    Listing listing = Scan();
    warnings.insert(warnings.end(), listing.warnings.begin(), listing.warnings.end());
    std::vector<UnitSummary> units;
    for (const auto& [key, versions] : listing.units) {
        if (versions.empty()) continue;
        UnitSummary summary;
        summary.unit = key;
        summary.versions = static_cast<int>(versions.size());
        const VersionFacts& newest = versions.back().facts;
        // Times in the same UTC ISO form compare as strings. std::max therefore picks the later of
        // the version's time and its file's modification time, which Record refreshes when an
        // unchanged image is seen again.
        summary.lastSeen = std::max(newest.time, SeenTime(PathOf(versions.back())));
        summary.versionLine1 = newest.versionLine1;
        summary.versionLine2 = newest.versionLine2;
        // Searches from newest to oldest and stops at the first write that names a file, so a
        // later write without a file does not hide an earlier one.
        for (auto v = versions.rbegin(); v != versions.rend(); ++v)
            if (IsWrite(v->facts.action) && !v->facts.writtenFile.empty()) {
                summary.lastWritten = v->facts.writtenFile;
                break;
            }
        units.push_back(std::move(summary));
    }
    return units;
}

std::vector<Version> HistoryStore::Versions(const std::string& unit,
                                            std::vector<std::string>& warnings) {
    Listing listing = Scan(unit);
    warnings.insert(warnings.end(), listing.warnings.begin(), listing.warnings.end());
    std::vector<Version> versions;
    if (listing.units.empty()) return versions;
    // Scan with one unit yields at most one entry, so front() is that unit.
    for (StoredVersion& stored : listing.units.front().second) {
        Version version;
        version.path = PathOf(stored);
        // A file that fails to load is dropped. Numbering and comparison go on from the last
        // loaded version, so the numbers stay consecutive.
        const LoadedVersion loaded = LoadVersionFile(version.path);
        if (!loaded.ok) {
            warnings.push_back(loaded.error + "; left out");
            continue;
        }
        version.stored = std::move(stored);
        version.image = loaded.image;
        version.record = loaded.record;
        version.number = static_cast<int>(versions.size()) + 1;
        version.first = versions.empty();
        if (!version.first) {
            const Version& before = versions.back();
            version.changes =
                CompareConfigurations(before.image, before.record, version.image, version.record);
        }
        versions.push_back(std::move(version));
    }
    // The list is reversed only after numbering and comparing, so the newest comes first and
    // carries the highest number.
    std::ranges::reverse(versions);
    return versions;
}

} // namespace kivo::history
