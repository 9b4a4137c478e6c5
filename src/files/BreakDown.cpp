// SPDX-License-Identifier: GPL-3.0-or-later
#include "BreakDown.h"

namespace kivo {

// "C:\cfg/a.Kivo9" cuts at '/', giving directory "C:\cfg/" and fileName "a.Kivo9"; "a.Kivo9" gives
// an empty directory.
bool BreakDown(const std::string& fullPath, std::string& fileName, std::string& directory) {
    if (fullPath.empty()) return false;
    const auto cut = fullPath.find_last_of("/\\");
    const std::size_t nameStart = cut == std::string::npos ? 0 : cut + 1;
    directory = fullPath.substr(0, nameStart);
    fileName = fullPath.substr(nameStart);
    return true;
}

} // namespace kivo
