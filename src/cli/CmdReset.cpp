// SPDX-License-Identifier: GPL-3.0-or-later
// kivo reset: reset the unit and wait for it to answer again.
#include "CliSupport.h"
#include "Commands.h"
#include "DeviceSession.h"

namespace kivo::cli {

// Fails with status 3 when the reset cannot be sent or when the link is not connected once Reset
// returns. Otherwise it prints confirmation and exits ok.
int CmdReset(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Connects, resets the unit, waits 2 seconds and connects again if the unit went away "
        "meanwhile. Exit status 3 when the unit does not answer after the reset.\n" +
        DeviceOptionsNote());
    AddDeviceOptions(parser);
    if (auto status = ParseCommandLine(parser, arguments, "reset [options]", 0, 0)) return *status;
    int status = kExitOk;
    auto session = DeviceSession::OpenConnected(arguments[0], parser, status);
    if (!session) return status;
    if (!session->link().Reset()) return session->Fail("the reset could not be sent");
    // The connection is checked only after Reset has returned, so whatever Reset does to wait and
    // reconnect comes first.
    if (!session->link().IsConnected())
        return session->Fail("the unit has not answered since the reset");
    PrintOut("The unit was reset and answers again\n");
    return kExitOk;
}

} // namespace kivo::cli
