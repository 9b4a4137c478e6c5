// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder's index, <history>/index.log: one line per version, only ever appended. Each
// append is one write with O_APPEND, forced to the disk before it returns; nothing rewrites a
// line. A line cut short (a crash, a full disk, two machines appending over a network at once)
// is passed over when reading; the version files are what counts, and a listing appends the
// lines of versions the index lacks.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "VersionFacts.h"

namespace kivo::history {

inline constexpr const char* kIndexName = "index.log";

// Appends the lines (each without its line break). A line break goes first when the index
// ends inside a line, so a torn line never swallows the next one. Nullopt, else why not.
std::optional<std::string> AppendIndexLines(const std::string& folder,
                                            const std::vector<std::string>& lines);

struct IndexRead {
    std::vector<std::pair<VersionFacts, std::string>> entries; // facts and file, in file order
    int unreadLines = 0;                                       // torn or foreign lines
    bool missing = false;
    std::string error; // the index is there but cannot be read
};
IndexRead ReadIndex(const std::string& folder);

} // namespace kivo::history
