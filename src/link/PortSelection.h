// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PC side choices a port is opened with: the port (lstComPort), the rate (lstBaudPC) and
// the character format (lstPCFormat), held as list positions like the window holds them.
#include <optional>
#include <string>
#include <string_view>

#include "ListTables.h"
#include "Transport.h"

namespace kivo {

struct PortSelection {
    std::string port = "COM1"; // "COM1".."COM16" or a device path
    int rateIndex = kRate2400;
    int formatIndex = kFormatN81;
};

// "2400,N,8,1": the rate text, a comma and the format text.
std::string SettingsString(const PortSelection& selection);
// Rate and format texts as the lists hold them ("19200", "E,7,2"); nothing for other texts.
std::optional<int> RateIndexOf(std::string_view text);
std::optional<int> FormatIndexOf(std::string_view text);
// How long one character takes on the line: start bit, data bits, parity bit, stop bits.
double CharacterTimeMs(const PortSelection& selection);
// The device and line settings to open; nothing (with the reason) for positions off the lists.
std::optional<SerialSettings> SerialSettingsFor(const PortSelection& selection, std::string& error);

} // namespace kivo
