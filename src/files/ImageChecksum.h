// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checksum that names a configuration image wherever it is shown or logged: the report's
// pages and the production run's log carry it, so a report or a log line matches its file.
#include <string>

#include "EepromImage.h"

namespace kivo {

// SHA-256 of the 4096 bytes, as 64 lower-case hexadecimal digits.
std::string ImageSha256(const EepromImage& image);

} // namespace kivo
