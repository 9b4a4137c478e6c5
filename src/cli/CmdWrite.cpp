// SPDX-License-Identifier: GPL-3.0-or-later
// kivo write FILE.Kivo9: keep the unit's configuration, write a configuration file to the unit,
// verify it and reset the unit.
#include <QFileInfo>

#include "CliSupport.h"
#include "Commands.h"
#include "DeviceSession.h"
#include "Encode.h"
#include "LinkTexts.h"
#include "RecordCheck.h"

namespace kivo::cli {

namespace {

// Reads the unit into the backups folder (the link keeps every complete read there) and names
// the file; false (told, `status` set) when it could not be kept.
bool BackUpUnit(DeviceSession& session, int& status) {
    // The Backup action is set only around this read. It is set back to Read before the result is
    // looked at, so a failed backup still leaves later reads recorded as plain reads.
    session.history().SetReadAction(history::Action::Backup);
    const bool read = session.link().Read();
    session.history().SetReadAction(history::Action::Read);
    // Both branches leave the unit untouched, because nothing has been written yet. They differ
    // only in what is told and in the exit status.
    if (!read) {
        status = session.Interrupted()
                     ? session.EndInterrupted("the unit is unchanged; nothing was written")
                     : session.Fail("the unit could not be read for its backup; nothing was "
                                    "written (--no-backup writes without one)");
        return false;
    }
    const TerminalReporter& reporter = session.reporter();
    // A complete read alone does not make a backup. An empty BackupPath means the file was not
    // kept, and BackupError gives the reason that is told.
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

// Everything that can refuse the file happens before the port is opened: opening it, the rules
// check and packing. A refused file therefore never touches the unit.
int CmdWrite(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Opens FILE.Kivo9 as the window does and packs its configuration. Then reads the unit "
        "into the backups folder and prints the backup's name (not with --no-backup), writes "
        "the blocks among 0..239 that differ from what the unit holds, reads them back to verify "
        "(three passes at most) and resets the unit; the backup and the verified write are kept in "
        "the unit's history ('kivo history'). When no block differs it says \"the unit "
        "already holds this configuration\" and sends nothing. --full writes and verifies every "
        "block, as --no-backup does (the unit's contents are unknown then). A configuration that "
        "breaks the window's rules (as 'kivo check' lists them) "
        "is refused before anything is sent, unless --force. Ctrl+C, SIGTERM and SIGHUP stop "
        "the write between blocks (exit status 130, 143, 129); the unit may then hold part of "
        "the new configuration, so write again.\n" +
        DeviceOptionsNote());
    AddDeviceOptions(parser);
    AddForceOption(parser, "Write");
    parser.addOption({"no-backup",
                      "Do not read the unit into the backups folder first (a production line "
                      "writing new units); writes every block, as --full."});
    parser.addOption({"full", "Write and verify every block, not only those that differ."});
    parser.addPositionalArgument("FILE.Kivo9", "The configuration file to write.");
    if (auto status = ParseCommandLine(parser, arguments, "write [options] FILE.Kivo9", 1, 1))
        return *status;
    const QString command = arguments[0];
    EepromImage image;
    ConfigurationRecord record;
    DecodeResult decode;
    if (!OpenConfiguration(command, parser.positionalArguments()[0], image, record, &decode))
        return kExitInvalid;
    // Rule breaks refuse the write here unless --force was given.
    if (!PassesRules(command, parser, record, image, &decode, "sent")) return kExitInvalid;
    // Packing works on a copy. `image` stays as decoded from the file and is what SetConfiguration
    // receives; `packed` serves here to find pack problems.
    EepromImage packed = image;
    if (const auto problems = PackEEprom(record, packed); !problems.empty())
        return Refuse(command, QString::fromStdString(DescribePackProblems(problems)));
    int status = kExitOk;
    auto session = DeviceSession::OpenConnected(command, parser, status);
    if (!session) return status;
    session->StopOnInterrupt();
    const bool backup = !parser.isSet("no-backup");
    // With --no-backup no read happens, so the link holds nothing of the unit's contents. That is
    // why `full` below is forced on.
    if (backup && !BackUpUnit(*session, status)) return status;
    // A signal caught during or right after the backup still stops before the first block is sent.
    if (session->Interrupted())
        return session->EndInterrupted("the unit is unchanged; nothing was written");
    UnitLink& link = session->link();
    // The backup's read is what the unit holds.
    const EepromImage unitHeld = link.Image();
    // The unit's own version lines, as the window's form holds them after connecting.
    record.txtVer[0] = link.Record().txtVer[0];
    record.txtVer[1] = link.Record().txtVer[1];
    // The absolute path is recorded, so a history entry does not depend on the directory kivo was
    // run from.
    session->history().SetWrittenFile(
        QFileInfo(parser.positionalArguments()[0]).absoluteFilePath().toStdString());
    // unitHeld was copied before this call, keeping the backup's bytes for WriteChanges to compare
    // against.
    link.SetConfiguration(image, record);
    link.SetImageLoaded();
    // For example, --no-backup alone gives full = true and so does --full, while neither option
    // uses WriteChanges against the backup.
    const bool full = !backup || parser.isSet("full");
    const LinkOutcome outcome = full ? link.Write() : link.WriteChanges(unitHeld);
    // A write that reached Done before the signal is still reported as written and verified, not
    // as interrupted.
    if (session->Interrupted() && outcome != LinkOutcome::Done)
        return session->EndInterrupted(
            "the unit may hold part of the new configuration: write again");
    if (outcome == LinkOutcome::Done) PrintOut("Written and verified\n");
    if (outcome == LinkOutcome::Unchanged) PrintOut(QString(kOutcomeAlreadyHeld) + '\n');
    // The advice is given only when blocks were sent. A failure before the first block leaves the
    // unit as it was.
    if (outcome == LinkOutcome::Failed && link.WriteSentBlocks()) {
        const QString path = QString::fromStdString(session->reporter().BackupPath());
        Tell(command,
             "the unit now holds a mix of the old and the new configuration; " +
                 (backup ? "the old is in " + path + ": 'kivo write " + path + "' puts it back"
                         : QStringLiteral("no backup was kept: write again")));
    }
    // Done and Unchanged give 0, Refused gives 2 and Failed gives 3.
    return ExitStatusOf(outcome);
}

} // namespace kivo::cli
