// kivo write FILE.Kivo9: keep the unit's configuration, write a configuration file to the unit,
// verify it and reset the unit.
#include <QFileInfo>

#include "CliSupport.h"
#include "CmdDevice.h"
#include "Commands.h"
#include "Encode.h"
#include "RecordCheck.h"

namespace kivo::cli {

namespace {

// Reads the unit into the backups folder (the link keeps every complete read there) and names
// the file; false (told, `status` set) when it could not be kept.
bool BackUpUnit(DeviceSession& session, int& status) {
    session.history().SetReadAction(history::Action::Backup);
    const bool read = session.link().Read();
    session.history().SetReadAction(history::Action::Read);
    if (!read) {
        status = session.Interrupted()
                     ? session.EndInterrupted("the unit is unchanged; nothing was written")
                     : session.Fail("the unit could not be read for its backup; nothing was "
                                    "written (--no-backup writes without one)");
        return false;
    }
    const TerminalReporter& reporter = session.reporter();
    if (reporter.BackupPath().empty()) {
        status = session.Fail("the unit's configuration could not be kept (" +
                              QString::fromStdString(reporter.BackupError()) +
                              "); nothing was written (--no-backup writes without one)");
        return false;
    }
    PrintOut("Backup: " + QString::fromStdString(reporter.BackupPath()) + '\n');
    return true;
}

} // namespace

int CmdWrite(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Opens FILE.Kivo9 as the window does and packs its configuration. Then reads the unit "
        "into the backups folder and prints the backup's name (not with --no-backup), writes "
        "blocks 0..239 to the unit, reads them back to verify (three passes at most) and resets "
        "the unit; the backup and the verified write are kept in the unit's history ('kivo "
        "history'). A configuration that breaks the window's rules (as 'kivo check' lists them) "
        "is refused before anything is sent, unless --force. Ctrl+C stops the write between "
        "blocks (exit status 130); the unit may then hold part of the new configuration, so "
        "write again.\n" +
        DeviceOptionsNote());
    AddDeviceOptions(parser);
    AddForceOption(parser, "Write");
    parser.addOption({"no-backup",
                      "Do not read the unit into the backups folder first (a production line "
                      "writing new units)."});
    parser.addPositionalArgument("FILE.Kivo9", "The configuration file to write.");
    if (auto status = ParseCommandLine(parser, arguments, "write [options] FILE.Kivo9", 1, 1))
        return *status;
    const QString command = arguments[0];
    EepromImage image;
    ConfigurationRecord record;
    DecodeResult decode;
    if (!OpenConfiguration(command, parser.positionalArguments()[0], image, record, &decode))
        return kExitInvalid;
    if (!PassesRules(command, parser, record, image, &decode, "sent")) return kExitInvalid;
    EepromImage packed = image;
    if (const auto problems = PackEEprom(record, packed); !problems.empty())
        return Refuse(command, QString::fromStdString(DescribePackProblems(problems)));
    int status = kExitOk;
    auto session = DeviceSession::OpenConnected(command, parser, status);
    if (!session) return status;
    session->StopOnInterrupt();
    if (!parser.isSet("no-backup") && !BackUpUnit(*session, status)) return status;
    if (session->Interrupted())
        return session->EndInterrupted("the unit is unchanged; nothing was written");
    UnitLink& link = session->link();
    // The unit's own version lines, as the window's form holds them after connecting.
    record.txtVer[0] = link.Record().txtVer[0];
    record.txtVer[1] = link.Record().txtVer[1];
    session->history().SetWrittenFile(
        QFileInfo(parser.positionalArguments()[0]).absoluteFilePath().toStdString());
    link.SetConfiguration(image, record);
    link.SetImageLoaded();
    const LinkOutcome outcome = link.Write();
    if (session->Interrupted() && outcome != LinkOutcome::Done)
        return session->EndInterrupted(
            "the unit may hold part of the new configuration: write again");
    switch (outcome) {
    case LinkOutcome::Done:
        PrintOut("Written and verified\n");
        return kExitOk;
    case LinkOutcome::Refused:
        return kExitInvalid;
    case LinkOutcome::Failed:
        break;
    }
    return kExitFailed;
}

} // namespace kivo::cli
