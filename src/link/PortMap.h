// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// COM1..COM16, the ports the window lists, and the devices they stand for. On Windows a COMn
// is itself; elsewhere COMn is /dev/ttyS<n-1> unless the per-user settings (group "Ports", key
// "COMn") map it to another device, e.g. a USB adapter or a simulated unit's pseudo-terminal.
// An environment variable KIVO_COMn overrides both for one run.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// 1..16 for "COM1".."COM16" (any letter case); nothing for anything else.
std::optional<int> ComPortNumber(std::string_view name);
std::string ComPortName(int number);
// The platform's own device for COMn.
std::string DefaultDevicePath(int number);
// The device mapped to COMn for this user (or by KIVO_COMn), empty when none is.
std::string MappedDevicePath(int number);
// Where a port choice leads: a COMn to its mapped or default device, a path to itself.
std::string DevicePathFor(std::string_view port);
// Maps COMn to a device for this user; an empty path removes the mapping.
void SetPortMapping(int number, const std::string& devicePath);

struct SystemPort {
    std::string device;      // "/dev/ttyUSB0"
    std::string description; // as the system reports it
    std::string usbId;       // "0403:6001", empty when not a USB device
};
// The serial ports the system reports (pseudo-terminals are not among them).
std::vector<SystemPort> SystemPorts();

} // namespace kivo
