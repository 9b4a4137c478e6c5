// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names a misspelt one was probably meant to be, for "did you mean ...?" messages.
#include <QString>
#include <QStringList>

namespace kivo::cli {

// Up to three of `known`: those equal to `name` but for letter case, else the fewest edits
// (insert, delete, replace a character) away, when that is only a few (a third of the name,
// at least 2). Empty when none is near.
QStringList NearestNames(const QString& name, const QStringList& known);

} // namespace kivo::cli
