// kivo diff A.Kivo9 B.Kivo9: what differs between two configuration files, field by field in
// the window's captions, then the image bytes no field shows.
#include <vector>

#include "CliSupport.h"
#include "Commands.h"
#include "Decode.h"
#include "FieldCatalogue.h"
#include "Layout.h"

namespace kivo::cli {

namespace {

// Exit statuses as diff has them.
enum DiffStatus : int { kSame = 0, kDifferent = 1, kTrouble = 2 };

// A field's value for a person: list items by their text, free texts quoted.
QString ValueText(const FieldInfo& field, const ConfigurationRecord& record) {
    const QString text = FromRecordText(field.Display(record));
    switch (field.kind) {
    case FieldKind::Check:
    case FieldKind::Option:
        return text == QLatin1String("1") ? QStringLiteral("yes") : QStringLiteral("no");
    case FieldKind::Text:
        if (field.id == FieldId::txtMsg || field.id == FieldId::txtVer) return '"' + text + '"';
        return text;
    case FieldKind::List:
        return text;
    }
    return text;
}

// The fields that differ, and the image bytes those fields occupy.
struct FieldDifferences {
    QStringList lines;
    std::vector<bool> shown = std::vector<bool>(kEepromSize, false);
};

FieldDifferences DiffFields(const ConfigurationRecord& a, const ConfigurationRecord& b) {
    FieldDifferences d;
    for (const FieldInfo& field : FieldCatalogue()) {
        if (field.Get(a) == field.Get(b)) continue;
        d.lines << QString::fromStdString(field.caption) + QStringLiteral(": ") +
                       ValueText(field, a) + QStringLiteral(" → ") + ValueText(field, b);
        if (field.Stored())
            for (int i = 0; i < field.width; ++i)
                d.shown[static_cast<std::size_t>(field.address + i)] = true;
    }
    return d;
}

// A run of neighbouring addresses whose bytes differ, inside one image field or none.
struct Run {
    int first;
    int last;
};

std::vector<Run> DifferingRuns(const EepromImage& a, const EepromImage& b,
                               const std::vector<bool>& skip) {
    std::vector<Run> runs;
    for (int address = 0; address < static_cast<int>(kEepromSize); ++address) {
        const auto i = static_cast<std::size_t>(address);
        if (a[i] == b[i] || skip[i]) continue;
        const bool extends = !runs.empty() && runs.back().last == address - 1 &&
                             RowAtAddress(address) == RowAtAddress(address - 1);
        if (extends)
            runs.back().last = address;
        else
            runs.push_back({address, address});
    }
    return runs;
}

QString RunText(const Run& run) {
    const int count = run.last - run.first + 1;
    return count == 1
               ? QString::number(run.first)
               : QStringLiteral("%1 to %2 (%3 bytes)").arg(run.first).arg(run.last).arg(count);
}

QString Bytes(const EepromImage& image, const Run& run) {
    constexpr int kShown = 16; // longer runs give their addresses only
    if (run.last - run.first + 1 > kShown) return QStringLiteral("…");
    QStringList bytes;
    for (int a = run.first; a <= run.last; ++a)
        bytes << FromRecordText(Hex2(image[static_cast<std::size_t>(a)]));
    return bytes.join(' ');
}

// Bytes that differ although no differing field explains them: spare bytes, which no field
// covers, and bytes inside a field that reads the same either way (unused bits, bytes after
// the end of a message). Saving over a file keeps its spare bytes and rewrites the others.
QStringList ByteLines(const EepromImage& a, const EepromImage& b, const std::vector<bool>& shown) {
    QStringList lines;
    for (const Run& run : DifferingRuns(a, b, shown)) {
        const LayoutRow* row = RowAtAddress(run.first);
        const QString where = row ? QStringLiteral("Bytes of %1 that read the same, ")
                                        .arg(QString::fromStdString(row->caption))
                                  : QStringLiteral("Spare bytes ");
        lines << where + RunText(run) + QStringLiteral(": ") + Bytes(a, run) +
                     QStringLiteral(" → ") + Bytes(b, run);
    }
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

    const FieldDifferences fields = DiffFields(recordA, recordB);
    const QStringList lines = fields.lines + ByteLines(imageA, imageB, fields.shown);
    if (lines.isEmpty()) return kSame;
    PrintOut(lines.join('\n') + '\n');
    return kDifferent;
}

} // namespace kivo::cli
