// SPDX-License-Identifier: GPL-3.0-or-later
// kivo test-mode N: switch the unit's transmitter into one of its six modes.
#include "CliSupport.h"
#include "Commands.h"
#include "DeviceSession.h"
#include "Protocol.h"

namespace kivo::cli {

// Exactly one MODE is parsed, checked against the mode table and sent over a connected link.
// Anything refused ends the command before the port is opened.
int CmdTestMode(const QStringList& arguments) {
    QString modes;
    // The help's mode list comes from kTransmitterModeNames, one line per index from 0 to
    // kTransmitterModeCount - 1.
    for (int m = 0; m < kTransmitterModeCount; ++m)
        modes += QStringLiteral("  %1  %2\n").arg(m).arg(kTransmitterModeNames[m]);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Switches the unit's transmitter into a mode; it stays there until mode 0 or a reset.\n" +
        modes + DeviceOptionsNote());
    AddDeviceOptions(parser);
    parser.addPositionalArgument("MODE", "0 to 5.");
    // A status from ParseCommandLine ends the command with that status. An empty optional means
    // the arguments were taken.
    if (auto status = ParseCommandLine(parser, arguments, "test-mode [options] MODE", 1, 1))
        return *status;
    const QString command = arguments[0];
    bool ok = false;
    const int mode = parser.positionalArguments()[0].toInt(&ok);
    // toInt fails on text that is not a whole number, such as "2a", and values such as -1 or 6
    // fall outside the table. Both are refused before any port is opened, so a bad MODE never
    // reaches the unit.
    if (!ok || mode < 0 || mode >= kTransmitterModeCount)
        return Refuse(command, "mode " + parser.positionalArguments()[0] + " is not 0 to 5");
    int status = kExitOk;
    auto session = DeviceSession::OpenConnected(command, parser, status);
    if (!session) return status;
    // The printed name uses the same index checked above, so it always names a real table entry.
    if (!session->link().SetTransmitterMode(mode))
        return session->Fail("the mode could not be sent");
    PrintOut(QStringLiteral("Transmitter: %1\n").arg(kTransmitterModeNames[mode]));
    return kExitOk;
}

} // namespace kivo::cli
