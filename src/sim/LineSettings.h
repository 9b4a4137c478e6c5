// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the unit's end of a pseudo-terminal can see of the program's port settings.
#include <optional>

namespace kivo::sim {

struct LineSettings {
    int baudRate = 0;
    bool twoStopBits = false;
    bool oddParity = false; // visible even though the driver forces no parity
};

// The settings the program at the other end has set, read from the master side; nothing when
// they cannot be read.
std::optional<LineSettings> ReadLineSettings(int masterFd);

// Sets the line's settings from the unit's end, as they stand before a program opens the port.
bool SetLineSettings(int masterFd, const LineSettings& line);

} // namespace kivo::sim
