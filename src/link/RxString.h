// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line reader of the version exchange.
#include <cstddef>
#include <string>

#include "Comms.h"
#include "LinkReporter.h"

namespace kivo {

// A version line is far shorter; a unit that never ends its line is cut off here.
constexpr std::size_t kMaxLineLength = 255;

// One line from the unit: bytes up to LF or a 0 byte, one trailing CR removed. Each byte must
// come within 250 ms; otherwise "Comms timeout while getting Version" is shown and the line
// read so far is dropped (empty result). A line reaching kMaxLineLength characters (its CR not
// counted) ends there.
std::string RxString(Comms& comms, LinkReporter& reporter);

} // namespace kivo
