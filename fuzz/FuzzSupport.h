// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the fuzz targets share: a trapped run-time error or a broken property is a finding, so
// both end the run with a message libFuzzer keeps next to the input that caused it.
#include <string>
#include <string_view>

namespace kivo::fuzz {

// Replaces the global error handler by one that aborts on the first report: the traps would
// otherwise turn a fault into a quiet "could not be read".
void AbortOnTrappedErrors();

// A private folder for the run, removed at exit. Per-user data (read backups, Kivo.dbg) is
// pointed into it as well, so a run leaves nothing in the home folder.
const std::string& ScratchFolder();
// The per-user data folder inside it.
std::string DataFolder();

// Prints what broke and aborts.
[[noreturn]] void Fail(std::string_view what);
inline void Require(bool holds, std::string_view what) {
    if (!holds) Fail(what);
}

} // namespace kivo::fuzz
