// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The port choices kivo shares with the window: the per-user settings' group "Settings"
// (ComPort, ComRate, ComFormat), read as the unit commands' defaults and written by autobaud.
#include <QCommandLineParser>
#include <QString>

#include "PortSelection.h"

namespace kivo::cli {

// The port choices the window last used (its "Settings" keys) for the options not given, else
// its first-start defaults. A stored value that can't be used is warned of, as the window
// reports it at start-up.
PortSelection SavedSelection(const QString& command, const QCommandLineParser& parser);
// Keeps the rate position as the saved rate (the window's ComRate) and, for a COMn, that port
// as the saved port, as the window keeps what its search found. False when it cannot be saved.
bool SaveFoundRate(const PortSelection& selection);

} // namespace kivo::cli
