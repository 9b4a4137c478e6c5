#pragma once
// The port choices kivo shares with the window: the per-user settings' group "Settings"
// (ComPort, ComRate, ComFormat), read as the unit commands' defaults and written by autobaud.
#include "PortSelection.h"

namespace kivo::cli {

// The port choices the window last used (its "Settings" keys), else its first-start defaults.
PortSelection SavedSelection();
// Keeps the rate position as the saved rate (the window's ComRate) and, for a COMn, that port
// as the saved port, as the window keeps what its search found. False when it cannot be saved.
bool SaveFoundRate(const PortSelection& selection);

} // namespace kivo::cli
