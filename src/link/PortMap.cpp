// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortMap.h"

#include <QByteArray>
#include <QSerialPortInfo>
#include <QString>
#include <QtGlobal>

#include "ListTables.h"
#include "StoredSettings.h"

namespace kivo {

namespace {

// Gives lowercase hex padded to four digits, so that 0x403 becomes "0403" and a vendor and product
// pair reads like "0403:6001".
QString Hex4(quint16 value) {
    return QString::number(value, 16).rightJustified(4, u'0');
}

} // namespace

std::optional<int> ComPortNumber(std::string_view name) {
    // Only "COM" with one or two digits can pass.
    if (name.size() < 4 || name.size() > 5) return std::nullopt;
    // Uppercases ASCII letters only, so "com3" and "Com3" match as well.
    const auto upper = [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); };
    if (upper(name[0]) != 'C' || upper(name[1]) != 'O' || upper(name[2]) != 'M')
        return std::nullopt;
    int number = 0;
    for (char c : name.substr(3)) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    // A leading zero is refused, so "COM0" and "COM07" give nothing. Digits outside
    // 1..kComPortCount are also refused. For example, "com12" gives 12.
    if (name[3] == '0' || number < 1 || number > kComPortCount) return std::nullopt;
    return number;
}

std::string ComPortName(int number) {
    return "COM" + std::to_string(number);
}

std::string DefaultDevicePath(int number) {
#ifdef Q_OS_WIN
    return ComPortName(number);
#else
    // COMn counts from 1 but ttyS counts from 0, so COM1 maps to /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(number - 1);
#endif
}

std::string MappedDevicePath(int number) {
    // A non-empty KIVO_COMn wins over the stored mapping, and the stored settings are then not
    // read at all.
    const QByteArray fromEnvironment = qgetenv(("KIVO_" + ComPortName(number)).c_str());
    if (!fromEnvironment.isEmpty()) return fromEnvironment.toStdString();
    return StoredSettings().PortMapping(number).toStdString();
}

std::string DevicePathFor(std::string_view port) {
    const auto number = ComPortNumber(port);
    // Any text that is not a COMn name passes through unchanged as a device path, and an empty
    // text stays empty.
    if (!number) return std::string(port);
    const std::string mapped = MappedDevicePath(*number);
    return mapped.empty() ? DefaultDevicePath(*number) : mapped;
}

void SetPortMapping(int number, const std::string& devicePath) {
    StoredSettings settings;
    settings.SetPortMapping(number, QString::fromStdString(devicePath));
    settings.Sync();
}

std::vector<SystemPort> SystemPorts() {
    std::vector<SystemPort> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SystemPort port;
        port.device = info.systemLocation().toStdString();
        port.description = info.description().toStdString();
        // A USB id is given only when both identifiers are known; otherwise usbId stays empty.
        if (info.hasVendorIdentifier() && info.hasProductIdentifier())
            port.usbId = (Hex4(info.vendorIdentifier()) + ":" + Hex4(info.productIdentifier()))
                             .toStdString();
        ports.push_back(std::move(port));
    }
    return ports;
}

} // namespace kivo
