// SPDX-License-Identifier: GPL-3.0-or-later
#include "Synth.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace kivo {

// Splits the rounded hertz into megahertz, thousands and units, so 459050000 gives 459, 050 and
// 000. A non-finite input gives an empty text and never reaches llround.
std::string FormatFrequency(double hz) {
    if (!std::isfinite(hz)) return "";
    // Six decimals of megahertz are whole hertz.
    const long long whole = std::llround(hz);
    // Negating in unsigned arithmetic gives the magnitude even for the most negative long long.
    // The sign is printed on its own, so -1500 Hz reads "-0.001 500".
    const unsigned long long magnitude = whole < 0 ? 0ULL - static_cast<unsigned long long>(whole)
                                                   : static_cast<unsigned long long>(whole);
    char text[48];
    std::snprintf(text, sizeof text, "%s%llu.%03llu %03llu", whole < 0 ? "-" : "",
                  magnitude / 1000000, magnitude / 1000 % 1000, magnitude % 1000);
    return text;
}

std::string CounterText(double value) {
    if (value == 0) return "0"; // also -0
    char text[48];
    // Whole values below 10^15 print without a point: 12600000 / 6250 gives "2016". Other values
    // use up to 15 significant digits, so 459051000 / 5000 gives "91810.2".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        std::snprintf(text, sizeof text, "%.0f", value);
    else
        std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string DisplayFreq(ConfigurationRecord& record) {
    const std::string frequency = FormatFrequency(record.TxFrequency);
    // Without a spacing there are no counters; they keep their texts.
    if (record.ChannelSpacing == 0) return frequency;
    // R is the reference over the spacing and N is the frequency over the spacing. At 6.25 kHz and
    // 459.050 000 MHz this gives R 2016 and N 73448.
    record.txtRCnt = CounterText(kReferenceHz / record.ChannelSpacing);
    record.txtNCnt = CounterText(record.TxFrequency / record.ChannelSpacing);
    return frequency;
}

std::string ChooseChannelSpacing(ConfigurationRecord& record, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= ChannelSpacingTable.size())
        throw std::out_of_range("channel spacing " + std::to_string(index));
    record.optChanSpace = index;
    record.ChannelSpacing = ChannelSpacingTable[static_cast<std::size_t>(index)];
    // Align toward zero on whole hertz; 64 bits so that no frequency overflows.
    const auto frequency = static_cast<std::int64_t>(std::nearbyint(record.TxFrequency));
    const auto spacing = static_cast<std::int64_t>(std::nearbyint(record.ChannelSpacing));
    // The remainder truncates toward zero, so 459051000 with a spacing of 6250 becomes 459050000,
    // and a negative frequency moves up toward zero.
    record.TxFrequency = static_cast<double>(frequency - frequency % spacing);
    return DisplayFreq(record);
}

std::string StepFrequency(ConfigurationRecord& record, double deltaHz) {
    // Nothing is aligned here, so a delta that is not a multiple of the spacing leaves N with a
    // fraction.
    record.TxFrequency += deltaHz;
    return DisplayFreq(record);
}

std::string SelectDefaultSynth(ConfigurationRecord& record) {
    record.optECTX = true;
    record.optSynth = false;
    record.optChanSpace = kDefaultChanSpace;
    record.ChannelSpacing = ChannelSpacingTable[kDefaultChanSpace];
    record.TxFrequency = kDefaultTxFrequency;
    return DisplayFreq(record);
}

} // namespace kivo
