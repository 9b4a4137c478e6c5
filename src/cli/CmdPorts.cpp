// SPDX-License-Identifier: GPL-3.0-or-later
// kivo ports: the serial ports the system reports and where COM1..COM16 lead.
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "CliSupport.h"
#include "Commands.h"
#include "ListTables.h"
#include "PortMap.h"
#include "StoredSettings.h"
#include "TextTable.h"

namespace kivo::cli {

namespace {

// Parses "COMn=DEVICE": for "COM3=/dev/ttyUSB0", equals is 4 and the left part "COM3" gives port
// 3. Input without "=" has equals -1 and is refused. An empty DEVICE stores an empty path, which
// removes the mapping, and the confirmation then shows the default device.
int Map(const QString& command, const QString& mapping) {
    const qsizetype equals = mapping.indexOf('=');
    const auto number = ComPortNumber(mapping.left(equals).toStdString());
    if (equals < 0 || !number)
        return Refuse(command, mapping + " is not COMn=DEVICE (n 1 to 16; empty DEVICE unmaps)");
    // Kept as an absolute path (a link such as /dev/serial/by-id/... stays a link): the mapping
    // is used from any folder.
    const QString given = mapping.mid(equals + 1);
    const std::string device =
        given.isEmpty() ? std::string() : QFileInfo(given).absoluteFilePath().toStdString();
    // Existence is checked on the path as given, relative to the current folder. A missing device
    // is only warned about; the mapping is still stored.
    if (!given.isEmpty() && !QFileInfo::exists(given))
        Warn(command, QString::fromStdString(device) +
                          " does not exist (now); the mapping is kept for when it does");
    SetPortMapping(*number, device);
    PrintOut(QString::fromStdString(ComPortName(*number) + " -> " +
                                    (device.empty() ? DefaultDevicePath(*number) : device)) +
             '\n');
    return kExitOk;
}

// One row of the COM table. "device" is the mapped path when there is one, otherwise the default.
// "exists" reports whether that path existed when the list was built.
struct ComPort {
    QString name, device;
    QString mappedBy; // "", "settings" or "environment"
    bool exists;
};

// Builds one entry for each port from 1 to kComPortCount. A port counts as mapped when
// MappedDevicePath returns a non-empty path. Its source is "environment" when KIVO_COMn is set in
// the environment, and "settings" otherwise.
std::vector<ComPort> ComPorts() {
    std::vector<ComPort> ports;
    for (int n = 1; n <= kComPortCount; ++n) {
        const std::string mapped = MappedDevicePath(n);
        const QString device =
            QString::fromStdString(mapped.empty() ? DefaultDevicePath(n) : mapped);
        const QString variable = QString::fromStdString("KIVO_" + ComPortName(n));
        const QString by = mapped.empty() ? QString()
                           : qEnvironmentVariableIsSet(variable.toLatin1().constData())
                               ? QStringLiteral("environment")
                               : QStringLiteral("settings");
        ports.push_back(
            {QString::fromStdString(ComPortName(n)), device, by, QFileInfo::exists(device)});
    }
    return ports;
}

} // namespace

// Either stores one --map and returns, or lists both the system's serial ports and the COM table.
// The listing is printed as JSON or as two aligned tables, with the settings file named at the
// end.
int CmdPorts(const QStringList& arguments) {
    // The settings file location is worked out before parsing because the listing reports it in
    // both output modes.
    const QString settingsFile = StoredSettings().Location();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Lists the serial ports the system reports (pseudo-terminals, such as kivo-sim's, are "
        "not among them) and the device each of COM1..COM16 leads to for this user, marking "
        "the devices that exist.\n"
        "COMn is /dev/ttyS<n-1> unless mapped. --map keeps a mapping in the per-user settings "
        "file, ~/.config/Kivo-Dovi/Kivo-Dovi.conf (XDG_CONFIG_HOME in place of ~/.config; the "
        "listing names the file), group Ports, key COMn, which the window reads as well; the "
        "environment variable "
        "KIVO_COMn=DEVICE overrides it for one run (KIVO_COM3=/dev/ttyUSB0 kivo info -p "
        "COM3). The same file's group Settings holds the port, rate and format the window last "
        "used (ComPort, ComRate, ComFormat as list positions), which kivo's unit commands use "
        "without -p, -b and -f, and which 'kivo autobaud' updates with the rate it finds.");
    parser.addOption({"map",
                      "Map COMn to DEVICE for this user; an empty DEVICE restores the "
                      "default.",
                      "COMn=DEVICE"});
    AddJsonOption(parser, "Print a JSON object: system [{device, description, usbId}], comPorts "
                          "[{port, device, mappedBy (null, \"settings\" or \"environment\"), "
                          "exists}], settingsFile.");
    if (auto status = ParseCommandLine(parser, arguments, "ports [options]", 0, 0)) return *status;
    // --map does the mapping only and returns its status; no listing follows.
    if (parser.isSet("map")) return Map(arguments[0], parser.value("map"));

    const std::vector<SystemPort> systemPorts = SystemPorts();
    const std::vector<ComPort> comPorts = ComPorts();
    if (parser.isSet("json")) {
        QJsonArray system, com;
        for (const SystemPort& port : systemPorts)
            system.append(QJsonObject{{"device", QString::fromStdString(port.device)},
                                      {"description", QString::fromStdString(port.description)},
                                      {"usbId", QString::fromStdString(port.usbId)}});
        for (const ComPort& port : comPorts)
            com.append(QJsonObject{
                {"port", port.name},
                {"device", port.device},
                {"mappedBy", port.mappedBy.isEmpty() ? QJsonValue() : QJsonValue(port.mappedBy)},
                {"exists", port.exists}});
        PrintJson(
            QJsonObject{{"system", system}, {"comPorts", com}, {"settingsFile", settingsFile}});
        return kExitOk;
    }
    QList<QStringList> system{{"Device", "Description", "USB VID:PID"}};
    for (const SystemPort& port : systemPorts)
        system.append({QString::fromStdString(port.device),
                       QString::fromStdString(port.description),
                       QString::fromStdString(port.usbId)});
    QList<QStringList> mapping{{"Port", "Device", "Mapped", "Device exists"}};
    for (const ComPort& port : comPorts)
        mapping.append({port.name, port.device,
                        port.mappedBy.isEmpty()                      ? QString()
                        : port.mappedBy == QLatin1String("settings") ? QStringLiteral("(mapped)")
                                                                     : "(KIVO_" + port.name + ")",
                        port.exists ? QStringLiteral("yes") : QStringLiteral("no")});
    // The system table always holds its header row, so a size of 1 means the system reported no
    // port and "(none)" is printed instead of a lone header.
    PrintOut("Serial ports of this system\n" +
             (system.size() > 1 ? AlignColumns(system) : QStringLiteral("  (none)\n")) +
             "\nCOM ports\n" + AlignColumns(mapping) + "\nSettings: " + settingsFile + '\n');
    return kExitOk;
}

} // namespace kivo::cli
