// SPDX-License-Identifier: GPL-3.0-or-later
// kivo verify FILE.Kivo9: compare the unit's configuration blocks with a configuration file.
#include "CliSupport.h"
#include "Commands.h"
#include "ConfigDiff.h"
#include "DeviceSession.h"
#include "Encode.h"

namespace kivo::cli {

int CmdVerify(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Reads blocks 0..239 back from the unit and compares them with FILE.Kivo9 packed as "
        "'kivo write' would send it. When they differ, prints the differing fields as 'kivo "
        "diff' does (the file's value, then the unit's). Exit status 0 when they are equal, 4 "
        "when they differ, 3 when the unit fails.\n" +
        DeviceOptionsNote());
    AddDeviceOptions(parser);
    parser.addPositionalArgument("FILE.Kivo9", "The configuration file to compare with.");
    if (auto status = ParseCommandLine(parser, arguments, "verify [options] FILE.Kivo9", 1, 1))
        return *status;
    const QString command = arguments[0];
    const QString path = parser.positionalArguments()[0];
    EepromImage image;
    ConfigurationRecord record;
    // A file that cannot be opened or decoded ends the command with kExitInvalid, before any port
    // is opened.
    if (!OpenConfiguration(command, path, image, record)) return kExitInvalid;
    // Packing puts the record's fields into the image, so the comparison is against the bytes
    // 'kivo write' would send. Any pack problem refuses the command before the unit is touched.
    if (const auto problems = PackEEprom(record, image); !problems.empty())
        return Refuse(command, QString::fromStdString(DescribePackProblems(problems)));
    int status = kExitOk;
    auto session = DeviceSession::OpenConnected(command, parser, status);
    if (!session) return status;
    // From here a stop signal ends the read-back between blocks rather than the program.
    // Interrupted() below then tells the two cases apart.
    session->StopOnInterrupt();
    UnitLink& link = session->link();
    link.SetConfiguration(image, record);
    if (link.Verify()) {
        PrintOut("The unit holds " + path + '\n');
        return kExitOk;
    }
    if (session->Interrupted()) return session->EndInterrupted("the comparison was not finished");
    // A read-back that stopped part way leaves no whole image to decode, so differences are listed
    // only after a complete read-back.
    if (!link.ReadBackComplete()) return kExitFailed; // the reason has been told
    // The unit's blocks decoded as a file's would be; the blocks not compared are the file's.
    ConfigurationRecord unitRecord = record;
    const EepromImage& unitImage = link.ReadBack();
    InterpretEEprom(unitImage, unitRecord);
    // The file's image is decoded too, rather than comparing with `record` directly. Both sides
    // then go through the same InterpretEEprom, starting from the same record, and differ only
    // where their bytes differ.
    ConfigurationRecord fileRecord = record;
    InterpretEEprom(image, fileRecord);
    const Configuration file{image, fileRecord}, unit{unitImage, unitRecord};
    const QStringList lines = DifferenceLines(Compare(file, unit), file, unit);
    // The trailing newline is added only when there are lines, so an empty list prints nothing.
    PrintOut(lines.join('\n') + (lines.isEmpty() ? "" : "\n"));
    Tell(command, "the unit's configuration differs from " + path);
    // kExitDiffers (4) is returned even when no field line was printed, because Verify already
    // found the blocks unequal.
    return kExitDiffers;
}

} // namespace kivo::cli
