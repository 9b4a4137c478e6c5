// SPDX-License-Identifier: GPL-3.0-or-later
// kivo diff A.Kivo9 B.Kivo9: what differs between two configuration files, field by field in
// the window's captions, then the image bytes no field shows.
#include "CliSupport.h"
#include "Commands.h"
#include "ConfigDiff.h"

namespace kivo::cli {

// Opens both files, compares them field by field and byte by byte, and prints the differences as
// text or JSON. The exit status tells same from different.
int CmdDiff(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Compares two configuration files. Prints each field that differs, with the window's "
        "caption, the field's name (as 'kivo set' takes it) and both values, then the "
        "differing image bytes that no field shows (spare bytes, and unused bytes inside "
        "fields) as address ranges. Either file may be - for standard input.\n"
        "Exit status: 0 the same, 4 different, 2 a file was refused, 1 wrong command line."));
    parser.addPositionalArgument(QStringLiteral("A.Kivo9"), QStringLiteral("The first file."));
    parser.addPositionalArgument(QStringLiteral("B.Kivo9"), QStringLiteral("The second file."));
    AddJsonOption(parser, QStringLiteral("Print a JSON object: a, b (the files), same, fields "
                                         "[{field, caption, a, b}] with values as 'kivo "
                                         "export' writes them, bytes [{first, last, where, a, "
                                         "b}] with bytes as hexadecimal text."));
    // The 2, 2 pair admits exactly two files, so paths[0] and paths[1] always exist.
    if (auto status = ParseCommandLine(parser, arguments,
                                       QStringLiteral("diff [options] A.Kivo9 B.Kivo9"), 2, 2))
        return *status;

    const QString command = arguments[0];
    const QStringList paths = parser.positionalArguments();
    // Standard input can be read only once, so it may stand for at most one of the two files.
    if (IsStdio(paths[0]) && IsStdio(paths[1])) {
        Tell(command, QStringLiteral("only one of the files can be standard input (-)"));
        return kExitUsage;
    }
    EepromImage imageA{}, imageB{};
    ConfigurationRecord recordA, recordB;
    // The || stops at the first refused file, so B is never read when A fails; either way the
    // status is kExitInvalid.
    if (!OpenConfiguration(command, paths[0], imageA, recordA) ||
        !OpenConfiguration(command, paths[1], imageB, recordB))
        return kExitInvalid;

    // Each side pairs its image with its record, so Compare can report both the fields and the
    // bytes no field shows.
    const Configuration a{imageA, recordA}, b{imageB, recordB};
    const Differences differences = Compare(a, b);
    // JSON is printed even when the files match; text mode prints nothing then, and only the exit
    // status shows the result.
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonObject json = DifferenceJson(differences, a, b);
        json.insert("a", paths[0]);
        json.insert("b", paths[1]);
        json.insert("same", differences.Empty());
        PrintJson(json);
    } else if (!differences.Empty()) {
        PrintOut(DifferenceLines(differences, a, b).join('\n') + '\n');
    }
    return differences.Empty() ? kExitOk : kExitDiffers;
}

} // namespace kivo::cli
