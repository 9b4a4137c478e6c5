// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortSelection.h"

#include <charconv>

#include "PortMap.h"

namespace kivo {

namespace {

// Compares texts in list order, so the first matching position wins.
template <std::size_t N>
std::optional<int> IndexOfText(const std::array<ListItem, N>& items, std::string_view text) {
    for (std::size_t i = 0; i < N; ++i)
        if (items[i].text == text) return static_cast<int>(i);
    return std::nullopt;
}

// The array is used only for its length N.
template <std::size_t N> bool ValidIndex(const std::array<ListItem, N>&, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < N;
}

} // namespace

std::string SettingsString(const PortSelection& selection) {
    // Gives an empty string when either position lies off its list.
    if (!ValidIndex(kRateItems, selection.rateIndex) ||
        !ValidIndex(kFormatItems, selection.formatIndex))
        return {};
    return std::string(kRateItems[static_cast<std::size_t>(selection.rateIndex)].text) + "," +
           std::string(kFormatItems[static_cast<std::size_t>(selection.formatIndex)].text);
}

std::optional<int> RateIndexOf(std::string_view text) {
    return IndexOfText(kRateItems, text);
}
std::optional<int> FormatIndexOf(std::string_view text) {
    return IndexOfText(kFormatItems, text);
}

std::optional<SerialSettings> SerialSettingsFor(const PortSelection& selection,
                                                std::string& error) {
    if (!ValidIndex(kRateItems, selection.rateIndex) ||
        !ValidIndex(kFormatItems, selection.formatIndex)) {
        error = "no rate or format selected";
        return std::nullopt;
    }
    const std::string_view rate = kRateItems[static_cast<std::size_t>(selection.rateIndex)].text;
    // Format texts are "P,D,S": parity letter, data bits, stop bits.
    const std::string_view format =
        kFormatItems[static_cast<std::size_t>(selection.formatIndex)].text;
    SerialSettings settings;
    settings.device = DevicePathFor(selection.port);
    // Parses the rate text's digits into baudRate.
    std::from_chars(rate.data(), rate.data() + rate.size(), settings.baudRate);
    // Reads fixed positions of the format text. For example, "E,7,2" gives parity 'E', 7 data bits
    // and 2 stop bits.
    settings.parity = format[0];
    settings.dataBits = format[2] - '0';
    settings.stopBits = format[4] - '0';
    // This is checked last. A COMn always resolves to a device, so only an empty port text ends
    // here.
    if (settings.device.empty()) {
        error = "no port selected";
        return std::nullopt;
    }
    return settings;
}

double CharacterTimeMs(const PortSelection& selection) {
    std::string error;
    const auto settings = SerialSettingsFor(selection, error);
    // Gives 0 when the selection cannot be turned into settings.
    if (!settings) return 0;
    // For example, 2400,N,8,1 counts 1 + 8 + 0 + 1 = 10 bits, so one character takes 1000 * 10 /
    // 2400, about 4.17 ms.
    const int bits =
        1 + settings->dataBits + (settings->parity == 'N' ? 0 : 1) + settings->stopBits;
    return 1000.0 * bits / settings->baudRate;
}

} // namespace kivo
