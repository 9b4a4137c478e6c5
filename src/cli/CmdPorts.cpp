// kivo ports: the serial ports the system reports and where COM1..COM16 lead.
#include "CliSupport.h"
#include "Commands.h"
#include "ListTables.h"
#include "PortMap.h"
#include "TextTable.h"

namespace kivo::cli {

namespace {

int Map(const QString& command, const QString& mapping) {
    const qsizetype equals = mapping.indexOf('=');
    const auto number = ComPortNumber(mapping.left(equals).toStdString());
    if (equals < 0 || !number)
        return Refuse(command, mapping + " is not COMn=DEVICE (n 1 to 16; empty DEVICE unmaps)");
    const std::string device = mapping.mid(equals + 1).toStdString();
    SetPortMapping(*number, device);
    PrintOut(QString::fromStdString(ComPortName(*number) + " -> " +
                                    (device.empty() ? DefaultDevicePath(*number) : device)) +
             '\n');
    return kExitOk;
}

} // namespace

int CmdPorts(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Lists the serial ports the system reports (pseudo-terminals, such as kivo-sim's, are "
        "not among them) and the device each of COM1..COM16 leads to for this user.");
    parser.addOption({"map",
                      "Map COMn to DEVICE for this user; an empty DEVICE restores the "
                      "default.",
                      "COMn=DEVICE"});
    if (auto status = ParseCommandLine(parser, arguments, "ports [--map COMn=DEVICE]", 0, 0))
        return *status;
    if (parser.isSet("map")) return Map(arguments[0], parser.value("map"));

    QList<QStringList> system{{"Device", "Description", "USB VID:PID"}};
    for (const SystemPort& port : SystemPorts())
        system.append({QString::fromStdString(port.device),
                       QString::fromStdString(port.description),
                       QString::fromStdString(port.usbId)});
    QList<QStringList> mapping{{"Port", "Device", ""}};
    for (int n = 1; n <= kComPortCount; ++n) {
        const std::string mapped = MappedDevicePath(n);
        mapping.append({QString::fromStdString(ComPortName(n)),
                        QString::fromStdString(mapped.empty() ? DefaultDevicePath(n) : mapped),
                        mapped.empty() ? QString() : QStringLiteral("(mapped)")});
    }
    PrintOut("Serial ports of this system\n" +
             (system.size() > 1 ? AlignColumns(system) : QStringLiteral("  (none)\n")) +
             "\nCOM ports\n" + AlignColumns(mapping));
    return kExitOk;
}

} // namespace kivo::cli
