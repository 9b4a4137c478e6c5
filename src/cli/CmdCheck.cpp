// kivo check FILE.Kivo9: every rule the window holds its fields to, applied to the configuration
// a file decodes into, plus what decoding itself found.
#include "CliSupport.h"
#include "Commands.h"
#include "ConfigurationFile.h"
#include "RecordCheck.h"
#include "RecordDefaults.h"

namespace kivo::cli {

int CmdCheck(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Checks a configuration file as the window would: what decoding found in the image, "
        "every field's range rule with the window's message (RICs, times, IP and MAC "
        "components), the Comp 2 ranges, and whether the configuration can be stored. One line "
        "per problem, naming the field.\n"
        "Exit status: 0 no problems, 2 problems found or the file refused, 1 wrong command "
        "line."));
    parser.addPositionalArgument(QStringLiteral("FILE.Kivo9"),
                                 QStringLiteral("The configuration file to check."));
    if (auto status =
            ParseCommandLine(parser, arguments, QStringLiteral("check [options] FILE.Kivo9"), 1, 1))
        return *status;

    const QString command = arguments[0];
    const QString path = parser.positionalArguments()[0];
    EepromImage image{};
    ConfigurationRecord record = StartupRecord();
    const FileResult read = ReadProfile(path.toStdString(), image, record);
    if (!read.ok) return Refuse(command, QString::fromStdString(read.error));

    const std::vector<RecordProblem> problems = CheckRecord(record, image, &read.decode);
    if (problems.empty()) {
        PrintOut(path + QStringLiteral(": no problems\n"));
        return kExitOk;
    }
    QString lines;
    for (const RecordProblem& problem : problems)
        lines += FromRecordText(DescribeRecordProblem(problem)) + '\n';
    PrintOut(lines);
    Tell(command, QStringLiteral("%1: %2 problem(s)").arg(path).arg(problems.size()));
    return kExitInvalid;
}

} // namespace kivo::cli
