// kivo diff A.Kivo9 B.Kivo9: what differs between two configuration files, field by field in
// the window's captions, then the image bytes no field shows.
#include "CliSupport.h"
#include "Commands.h"
#include "RecordDiff.h"

namespace kivo::cli {

namespace {

// Exit statuses as diff has them.
enum DiffStatus : int { kSame = 0, kDifferent = 1, kTrouble = 2 };

QStringList DifferenceLines(const EepromImage& imageA, const ConfigurationRecord& recordA,
                            const EepromImage& imageB, const ConfigurationRecord& recordB) {
    const ConfigurationDifferences d = CompareConfigurations(imageA, recordA, imageB, recordB);
    QStringList lines;
    for (const FieldInfo* field : d.fields)
        lines << QString::fromStdString(field->caption) + QStringLiteral(": ") +
                     FromRecordText(ValueForPeople(*field, recordA)) + QStringLiteral(" → ") +
                     FromRecordText(ValueForPeople(*field, recordB));
    // Bytes that differ although no differing field explains them. Saving over a file keeps
    // its spare bytes and rewrites the others.
    for (const ByteRun& run : d.bytes)
        lines << QString::fromStdString(DescribeByteRun(run, imageA, imageB));
    return lines;
}

} // namespace

int CmdDiff(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Compares two configuration files. Prints each field that differs, with the window's "
        "caption and both values, then the differing image bytes that no field shows (spare "
        "bytes, and unused bytes inside fields) as address ranges.\n"
        "Exit status: 0 the same, 1 different, 2 trouble (a file was refused or the command "
        "line is wrong)."));
    parser.addPositionalArgument(QStringLiteral("A.Kivo9"), QStringLiteral("The first file."));
    parser.addPositionalArgument(QStringLiteral("B.Kivo9"), QStringLiteral("The second file."));
    if (auto status = ParseCommandLine(parser, arguments,
                                       QStringLiteral("diff [options] A.Kivo9 B.Kivo9"), 2, 2))
        return *status == kExitOk ? kSame : kTrouble; // 1 means "different" here

    const QString command = arguments[0];
    const QStringList paths = parser.positionalArguments();
    EepromImage imageA{}, imageB{};
    ConfigurationRecord recordA, recordB;
    if (!OpenConfiguration(command, paths[0], imageA, recordA) ||
        !OpenConfiguration(command, paths[1], imageB, recordB))
        return kTrouble;

    const QStringList lines = DifferenceLines(imageA, recordA, imageB, recordB);
    if (lines.isEmpty()) return kSame;
    PrintOut(lines.join('\n') + '\n');
    return kDifferent;
}

} // namespace kivo::cli
