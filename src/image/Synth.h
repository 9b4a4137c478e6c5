// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Synthesizer arithmetic: R and N counters, channel spacing and transmit frequency.
#include <array>
#include <string>

#include "ConfigurationRecord.h"

namespace kivo {

constexpr double kReferenceHz = 12600000.0;
inline constexpr std::array<double, 2> ChannelSpacingTable{5000.0, 6250.0};
// The synthesizer of a reset form and of layout version 1 images: 6.25 kHz, 459.050 000 MHz,
// that is R 2016 and N 73448.
constexpr int kDefaultChanSpace = 1;
constexpr double kDefaultTxFrequency = 459050000.0;

// "0.000 000" MHz: 459050000 -> "459.050 000".
std::string FormatFrequency(double hz);
// Plain decimal text of a counter: whole numbers without a point, else up to 15 digits.
std::string CounterText(double value);

// DisplayFreq: derives txtRCnt and txtNCnt from ChannelSpacing and TxFrequency and returns the
// frequency text for txtFreq.
std::string DisplayFreq(ConfigurationRecord& record);
// optChanSpace(i) selected: spacing from the table, frequency aligned toward zero, DisplayFreq.
std::string ChooseChannelSpacing(ConfigurationRecord& record, int index);
// Step buttons: frequency += delta, DisplayFreq.
std::string StepFrequency(ConfigurationRecord& record, double deltaHz);
// ECTX selected, 6.25 kHz, 459.050 000 MHz and the counters derived from them (R 2016, N 73448).
// chkTxTemperature is left to the caller.
std::string SelectDefaultSynth(ConfigurationRecord& record);

} // namespace kivo
