// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole-file reads with a size limit and atomic whole-file replacement.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// A configuration file is about 8.3 kB; anything far larger is not one and is not loaded.
constexpr std::size_t kMaxProfileFileSize = 16u << 20;

struct WholeFile {
    bool ok = false;
    bool missing = false; // the file does not exist
    std::string bytes;
    std::string error; // why it could not be read, for a person
};

WholeFile ReadWholeFile(const std::string& path, std::size_t maxSize = kMaxProfileFileSize);

// Writes `bytes` to a new file in the target's folder and renames it over the target, so a
// crash or a full disk leaves the old file whole. Nullopt on success, else why not.
std::optional<std::string> ReplaceFileAtomically(const std::string& path, std::string_view bytes);

struct SaveOutcome {
    std::optional<std::string> error; // why nothing was saved, for a person
    bool refused = false;             // the file is read-only: refused, not a failure
    bool inPlace = false;             // saved, but written over the old file: not atomic
    std::string note;                 // why it was written in place, for a person
};

// Saves `bytes` as the file at `path` the way a configuration file is saved: atomically (a new
// file renamed over the old one) with the old file's permissions, owner and group. A file whose
// permissions allow no writing is refused, even where the user could write it anyway. Where
// the folder allows no new file, or the owner cannot be kept, a writable file is written in
// place instead and the outcome says so.
SaveOutcome SaveFileKeepingAttributes(const std::string& path, std::string_view bytes);

} // namespace kivo
