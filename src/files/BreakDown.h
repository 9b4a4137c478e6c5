// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Splitting a full path into folder and file name.
#include <string>

namespace kivo {

// Splits `fullPath` at its last '/' or '\': `directory` gets everything up to and including that
// separator (empty when there is none), `fileName` the rest. False, outputs unchanged, for an
// empty path.
bool BreakDown(const std::string& fullPath, std::string& fileName, std::string& directory);

} // namespace kivo
