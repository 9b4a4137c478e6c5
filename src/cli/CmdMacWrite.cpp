// SPDX-License-Identifier: GPL-3.0-or-later
// kivo mac-write --mac XX:XX:XX: write the unit's MAC address alone (block 240).
#include "CliSupport.h"
#include "Commands.h"
#include "DeviceSession.h"
#include "Encode.h"
#include "MacAddress.h"

namespace kivo::cli {

// Writes only the MAC block. The rest of the block comes either from --file or from a fresh read
// of the unit. In both cases the record with the new MAC applied must pass the window's rules
// before MacWrite runs.
int CmdMacWrite(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Writes the MAC address, and nothing else, to the unit: block 240 with the first three "
        "bytes 50:46:4A and the last three given. The rest of the block comes from the "
        "configuration of --file, or, without it, from the unit itself, which is read first "
        "and backed up like every read (the backup's name is printed). A configuration that "
        "breaks the window's rules (as 'kivo check' lists them) is refused before anything is "
        "written, unless --force.\n" +
        DeviceOptionsNote());
    AddDeviceOptions(parser);
    parser.addOption({"mac", "The last three MAC bytes, XX:XX:XX.", "XX:XX:XX"});
    parser.addOption({"file", "Pack this configuration file instead of the unit's.", "FILE.Kivo9"});
    AddForceOption(parser, "Write");
    if (auto status = ParseCommandLine(
            parser, arguments, "mac-write [options] --mac XX:XX:XX [--file FILE.Kivo9]", 0, 0))
        return *status;
    const QString command = arguments[0];
    if (!parser.isSet("mac")) {
        Tell(command, "--mac XX:XX:XX is required");
        return kExitUsage;
    }
    // The same reading of an address as a production run's.
    const auto mac = provision::ParseMac(parser.value("mac").toStdString());
    // ParseMac reads only the last three bytes; the message says so because the first three are
    // fixed.
    if (!mac)
        return Refuse(command, parser.value("mac") +
                                   " is not three hexadecimal bytes XX:XX:XX (the first three "
                                   "are always 50:46:4A)");
    EepromImage image{};
    ConfigurationRecord record;
    DecodeResult decode;
    // With --file, the file is opened and checked before any connection is made. A bad file or a
    // rule failure therefore never reaches the unit.
    if (parser.isSet("file") &&
        !OpenConfiguration(command, parser.value("file"), image, record, &decode))
        return kExitInvalid;
    if (parser.isSet("file") &&
        !PassesRules(command, parser, provision::WithMac(record, *mac), image, &decode, "written"))
        return kExitInvalid;
    // The session is opened only after all offline checks have passed.
    int status = kExitOk;
    auto session = DeviceSession::OpenConnected(command, parser, status);
    if (!session) return status;
    // Set up before the read and the write, so an interrupt is reported through Interrupted()
    // instead of ending the process abruptly.
    session->StopOnInterrupt();
    UnitLink& link = session->link();
    if (parser.isSet("file")) {
        // The file's version lines are replaced with the ones the unit reported on connecting. The
        // configuration handed to the link therefore carries the unit's own lines, not the file's.
        record.txtVer[0] = link.Record().txtVer[0]; // the unit's own version lines
        record.txtVer[1] = link.Record().txtVer[1];
        link.SetConfiguration(image, provision::WithMac(record, *mac));
    } else {
        // A failed read ends the command. If the failure came from an interrupt, the session
        // reports that the unit was left unchanged; otherwise the result is kExitFailed.
        if (!link.Read())
            return session->Interrupted() ? session->EndInterrupted("the unit is unchanged")
                                          : kExitFailed;
        const TerminalReporter& reporter = session->reporter();
        // A missing backup only produces a warning; the write still goes ahead.
        if (reporter.BackupPath().empty())
            Warn(command, "no backup kept: " + QString::fromStdString(reporter.BackupError()));
        else
            PrintOut("Backup: " + QString::fromStdString(reporter.BackupPath()) + '\n');
        // The rules are checked against the unit's own image and decode result, with the new MAC
        // applied. This is the same check --file gets, but on data just read from the unit.
        if (!PassesRules(command, parser, provision::WithMac(link.Record(), *mac), link.Image(),
                         &session->reporter().LastDecode(), "written"))
            return kExitInvalid;
        link.SetConfiguration(link.Image(), provision::WithMac(link.Record(), *mac));
    }
    // "written" is printed only when the outcome is Done. Every outcome, Done or not, is turned
    // into the exit status by ExitStatusOf.
    const LinkOutcome outcome = link.MacWrite();
    if (outcome == LinkOutcome::Done)
        PrintOut("MAC address " + QString::fromStdString(provision::MacText(*mac)) + " written\n");
    return ExitStatusOf(outcome);
}

} // namespace kivo::cli
