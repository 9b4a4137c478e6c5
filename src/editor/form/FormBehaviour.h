// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's own reactions to edits, which run the same whether the user or the program sets
// a field: the Comp 2 range check, the transmitter type and the frequency editor.
namespace kivo::editor {

struct FormControls;

// Numbers the window holds beside its controls.
struct FormNumbers {
    double ChannelSpacing = 6250;
    double TxFrequency = 459050000;
    int LayoutVersion = 2;
};

void WireReactions(FormControls& c, FormNumbers& n);

// lblComp2Overlap shown exactly while the Comp 2 ranges break their rule.
void CheckForComp2Overlap(FormControls& c);
// Synth-Tx shows the frequency frame and hides the temperature option; ECTX the opposite.
void ShowTransmitterType(FormControls& c);
// DisplayFreq: shows TxFrequency and derives the R and N counters from spacing and frequency.
void DisplayFreq(FormControls& c, FormNumbers& n);

} // namespace kivo::editor
