// SPDX-License-Identifier: GPL-3.0-or-later
// kivo check FILE.Kivo9: every rule the window holds its fields to, applied to the configuration
// a file decodes into, plus what decoding itself found.
#include <QJsonArray>
#include <QJsonObject>

#include "CliSupport.h"
#include "Commands.h"
#include "ConfigurationFile.h"
#include "RecordCheck.h"
#include "RecordDefaults.h"

namespace kivo::cli {

// Reads one file onto the window's start-up state, runs every field rule and the decode findings,
// and lists the problems as text or JSON. The exit status depends only on whether any problem was
// found.
int CmdCheck(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Checks a configuration file as the window would: what decoding found in the image, "
        "every field's range rule with the window's message (RICs, times, IP and MAC "
        "components), the Comp 2 ranges, and whether the configuration can be stored. One line "
        "per problem, naming the field. FILE may be - for standard input.\n"
        "Exit status: 0 no problems, 4 problems found, 2 the file was refused, 1 wrong command "
        "line."));
    parser.addPositionalArgument(QStringLiteral("FILE.Kivo9"),
                                 QStringLiteral("The configuration file to check."));
    AddJsonOption(parser, QStringLiteral("Print a JSON object: file, and problems [{field, "
                                         "caption, what}] (empty when there are none)."));
    // The 1, 1 pair admits exactly one FILE, so positionalArguments()[0] below always exists.
    if (auto status =
            ParseCommandLine(parser, arguments, QStringLiteral("check [options] FILE.Kivo9"), 1, 1))
        return *status;

    const QString command = arguments[0];
    const QString path = parser.positionalArguments()[0];
    // The file is decoded onto a zeroed image and the start-up record, so fields the file does not
    // set keep the window's start-up values.
    EepromImage image{};
    ConfigurationRecord record = StartupRecord();
    // When the read fails, AboutInput adds the path to the error and Refuse gives the refused-file
    // status.
    const FileResult read = ReadProfile(InputPath(path), image, record);
    if (!read.ok) return Refuse(command, AboutInput(path, read.error));

    // The decode result goes in too, so what decoding found is listed alongside the range
    // problems.
    const std::vector<RecordProblem> problems = CheckRecord(record, image, &read.decode);
    // One status for both outputs: kExitDiffers as soon as there is a single problem.
    const int status = problems.empty() ? kExitOk : kExitDiffers;
    // JSON mode always prints the object, with an empty problems array when the file is clean.
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray list;
        for (const RecordProblem& problem : problems)
            list.append(QJsonObject{{"field", FromRecordText(problem.field)},
                                    {"caption", FromRecordText(problem.caption)},
                                    {"what", FromRecordText(problem.what)}});
        PrintJson(QJsonObject{{"file", path}, {"problems", list}});
        return status;
    }
    if (problems.empty()) {
        PrintOut(path + QStringLiteral(": no problems\n"));
        return status;
    }
    // All problem lines are built first and printed in one go; the count is told separately, so it
    // stays apart from the list.
    QString lines;
    for (const RecordProblem& problem : problems)
        lines += FromRecordText(DescribeRecordProblem(problem)) + '\n';
    PrintOut(lines);
    Tell(command, QStringLiteral("%1: %2 problem(s)").arg(path).arg(problems.size()));
    return status;
}

} // namespace kivo::cli
