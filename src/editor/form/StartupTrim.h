// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The layout of this release: start-up takes the engineering parts of the window out of reach.
// Everything behind them stays alive, is filled by decoding and read by packing.
namespace kivo::editor {

struct FormControls;

// Hides the port monitor option and the reset button, disables the baud lists of slots 1..27,
// moves the default baud rate and "Copy" onto the General tab, and takes the Protocols, LAN,
// Eng and Tx tabs out of use.
void TrimForRelease(FormControls& c);
// Tab 0 on SSTab1, SSTab2 and SSTab3.
void SelectFirstTabs(FormControls& c);

} // namespace kivo::editor
