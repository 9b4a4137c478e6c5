// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the history lives: a folder named on the command line (--history DIR), else in
// KIVO_HISTORY, else in the per-user setting, else <application data folder>/history.
#include <string>

namespace kivo::history {

inline constexpr const char* kHistoryEnvironment = "KIVO_HISTORY";

// The stored setting (group "Settings", key "HistoryFolder"); empty when none is set.
std::string HistoryFolderSetting();
// <application data folder>/history
std::string DefaultHistoryFolder();

// The folder to use; `option` is --history's value (empty when not given).
std::string ChooseHistoryFolder(const std::string& option = {});

} // namespace kivo::history
