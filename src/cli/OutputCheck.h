// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a file can be written where the user asked, before anything is done that the file
// is meant to keep (a read from the unit).
#include <optional>

#include <QString>

namespace kivo::cli {

// Why `path` cannot be written (a missing folder, a directory, no permission); nothing when it
// looks writable.
std::optional<QString> CannotWrite(const QString& path);

} // namespace kivo::cli
