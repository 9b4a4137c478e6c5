// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rows of cells in aligned columns for the terminal.
#include <QList>
#include <QString>
#include <QStringList>

namespace kivo::cli {

// Each row on one line, every column as wide as its widest cell, columns two blanks apart,
// no trailing blanks.
QString AlignColumns(const QList<QStringList>& rows);

} // namespace kivo::cli
