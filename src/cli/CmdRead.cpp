// SPDX-License-Identifier: GPL-3.0-or-later
// kivo read -o FILE.Kivo9: read the unit's whole EEPROM into a configuration file.
#include "CliSupport.h"
#include "Commands.h"
#include "DeviceSession.h"
#include "OutputCheck.h"
#include "UnitImageFile.h"

namespace kivo::cli {

// Runs the steps in this order: check the output, connect, read the EEPROM, save the file, then
// name the backup. An unwritable output is refused before the port is opened.
int CmdRead(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Connects to the unit, reads its whole EEPROM (256 blocks) and saves it, byte for "
        "byte, with the unit's version lines in FILE.Kivo9 (an existing file keeps its other "
        "entries). An output that cannot be written is refused before the port is opened. "
        "Every read is also kept in the backups folder, whose file is printed. Ctrl+C stops "
        "the read between blocks and saves nothing.\n" +
        DeviceOptionsNote());
    AddDeviceOptions(parser);
    parser.addOption({{"o", "output"},
                      "The configuration file to save; - writes it to standard output (the "
                      "messages then go to stderr).",
                      "FILE.Kivo9"});
    if (auto status = ParseCommandLine(parser, arguments, "read [options] -o FILE.Kivo9", 0, 0))
        return *status;
    const QString command = arguments[0];
    if (!parser.isSet("output")) {
        Tell(command, "-o FILE.Kivo9 is required");
        return kExitUsage;
    }
    // "-" selects standard output, which has no path to check. Any other value is tested for
    // writability before connecting, so a bad path costs no read.
    const OutputFile output(parser.value("output"));
    if (!output.ToStdout())
        if (const auto why = CannotWrite(parser.value("output")))
            return Refuse(command, *why + "; nothing was read");
    int status = kExitOk;
    auto session = DeviceSession::OpenConnected(command, parser, status);
    if (!session) return status;
    // Ctrl+C makes Read fail between blocks. In that case the session's interrupted ending is
    // used; otherwise Read has already told the reason and only the status is returned.
    session->StopOnInterrupt();
    UnitLink& link = session->link();
    if (!link.Read()) // the reason has been told
        return session->Interrupted() ? session->EndInterrupted("nothing saved") : kExitFailed;
    // The backup path is taken before saving so that a failed save can say where the read still
    // is. An empty path means no backup was kept.
    const QString backup = QString::fromStdString(session->reporter().BackupPath());
    // The first two version lines are saved with the image.
    const auto& lines = link.Record().txtVer;
    if (const auto error = SaveUnitImage(output.Path(), link.Image(), lines[0], lines[1]))
        return session->Fail(output.About(*error) +
                             (backup.isEmpty()
                                  ? QStringLiteral("; no backup holds the read either")
                                  : QStringLiteral("; the read is kept in ") + backup));
    // A false return means the output could not be completed. The command then fails without
    // printing the success messages.
    if (!output.Finish(command)) return kExitFailed;
    // With the file on stdout, what a person reads goes to stderr.
    const auto say = [&](const QString& text) {
        output.ToStdout() ? Tell(command, text) : PrintOut(text + '\n');
    };
    if (!output.ToStdout()) say("Read the unit into " + parser.value("output"));
    // A missing backup is only a warning. The command still exits ok because the output file was
    // saved.
    if (backup.isEmpty())
        Warn(command,
             "no backup kept: " + QString::fromStdString(session->reporter().BackupError()));
    else
        say("Backup: " + backup);
    return kExitOk;
}

} // namespace kivo::cli
