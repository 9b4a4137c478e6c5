// SPDX-License-Identifier: GPL-3.0-or-later
// kivo info: connect to the unit and print its two version lines.
#include "CliSupport.h"
#include "Commands.h"
#include "DeviceSession.h"

namespace kivo::cli {

// Opens a connected session and prints the two version lines held in the link's record. txtVer[0]
// is the banner and txtVer[1] is the build date.
int CmdInfo(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Connects to the unit (presence poll and version check) and prints its firmware banner "
        "and build date.\n" +
        DeviceOptionsNote());
    AddDeviceOptions(parser);
    AddJsonOption(parser, "Print a JSON object: port, device, rate, format, banner, compiled.");
    if (auto status = ParseCommandLine(parser, arguments, "info [options]", 0, 0)) return *status;
    int status = kExitOk;
    // A null session means the connection failed; status then holds the exit code, which is
    // returned unchanged.
    auto session = DeviceSession::OpenConnected(arguments[0], parser, status);
    if (!session) return status;
    const auto& lines = session->link().Record().txtVer;
    if (parser.isSet("json")) {
        // The JSON starts from the session's connection description (port, device, rate, format),
        // and the two version lines are added to it.
        QJsonObject json = session->WhereJson();
        json.insert("banner", FromRecordText(lines[0]));
        json.insert("compiled", FromRecordText(lines[1]));
        PrintJson(json);
        return kExitOk;
    }
    PrintOut(FromRecordText(lines[0]) + '\n' + FromRecordText(lines[1]) + '\n');
    return kExitOk;
}

} // namespace kivo::cli
