// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state file beside a provisioning log: the next MAC address to give. It is advanced (and on
// the disk) before an address goes to a unit, so a crash or a power cut can skip an address but
// never hand one out twice.
#include <memory>
#include <optional>
#include <string>

#include "MacAddress.h"

class QLockFile;

namespace kivo::provision {

struct MacState {
    MacCounter from = 0; // where the range it was made for starts
    MacCounter next = 0; // kMacEnd when every address has been given
};

// "<log>.next-mac".
std::string StatePathFor(const std::string& logPath);

struct StateRead {
    bool ok = false;      // read and understood
    bool missing = false; // no state file yet (ok stays false)
    MacState state;
    std::string error; // why it could not be used, for a person
};
StateRead LoadMacState(const std::string& path);

// Writes a new file beside `path`, forces it to the disk, renames it over `path` and forces the
// folder, so the file on the disk is always the old state or the new one. Nullopt on success.
std::optional<std::string> SaveMacState(const std::string& path, const MacState& state);

// The system calls that put a saved state on the disk, replaceable so that a test can see their
// order (the file forced to the disk before its rename): the system's own unless replaced.
struct StateDiskCalls {
    int (*fsync)(int descriptor);
    int (*rename)(const char* from, const char* to);
};
// Returns the calls it replaces.
StateDiskCalls ReplaceStateDiskCalls(StateDiskCalls calls);

// Holds the state file for one run: a second run on the same state file is refused.
// Nothing (and `error`) when another run holds it.
std::unique_ptr<QLockFile> LockMacState(const std::string& path, std::string& error);

// Where a run starts. Without a state file: at `from`. With one: at its next address when
// `from` is left out or is the start it was made for; at `from` when that skips ahead; a `from`
// below the next address only with `restart` (those addresses may be in units already).
struct StartChoice {
    std::optional<MacCounter> start; // nothing: refused
    std::string why;                 // the refusal, or how the start was chosen
};
StartChoice ChooseStart(const StateRead& state, std::optional<MacCounter> from, MacCounter to,
                        bool restart);

} // namespace kivo::provision
