#include "CliSupport.h"

#include <cstdio>

#include <QCoreApplication>

#include "ConfigurationFile.h"
#include "FieldCatalogue.h"
#include "RecordDefaults.h"

namespace kivo::cli {

namespace {

void PrintTo(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

std::optional<int> ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments,
                                    const QString& syntax, int minPositional, int maxPositional) {
    const QString command = arguments.value(0);
    parser.addHelpOption();
    if (!parser.parse(QStringList{QStringLiteral("kivo")} + arguments.mid(1))) {
        Tell(command, parser.errorText());
        Tell(command, QStringLiteral("try 'kivo %1 --help'").arg(command));
        return kExitUsage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // The parser names the program by its path; the usage line names the command instead.
        QString help = parser.helpText();
        help.replace(0, help.indexOf('\n'), QStringLiteral("Usage: kivo ") + syntax);
        PrintOut(help);
        return kExitOk;
    }
    const auto count = parser.positionalArguments().size();
    if (count < minPositional || count > maxPositional) {
        Tell(command, QStringLiteral("usage: kivo ") + syntax);
        Tell(command, QStringLiteral("try 'kivo %1 --help'").arg(command));
        return kExitUsage;
    }
    return std::nullopt;
}

void Tell(const QString& command, const QString& text) {
    PrintTo(stderr, QStringLiteral("kivo %1: %2\n").arg(command, text));
}

void Warn(const QString& command, const QString& text) {
    Tell(command, QStringLiteral("warning: ") + text);
}

int Refuse(const QString& command, const QString& text) {
    Tell(command, text);
    return kExitInvalid;
}

QString FromRecordText(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void PrintOut(const QString& text) {
    PrintTo(stdout, text);
}

void WarnDecodeResult(const QString& command, const DecodeResult& result) {
    const QString problems = FromRecordText(DescribeDecodeProblems(result.problems));
    for (const QString& line : problems.split('\n', Qt::SkipEmptyParts))
        Warn(command, line);
    if (result.invalidLayout) Warn(command, QString::fromLatin1(kInvalidLayoutMessage));
}

void WarnEntryRules(const QString& command, const ConfigurationRecord& record) {
    for (const FieldInfo& field : FieldCatalogue()) {
        if (!field.rule) continue;
        if (const auto why = CheckRule(*field.rule, field.Get(record)))
            Warn(command, QStringLiteral("%1 (%2): %3")
                              .arg(FromRecordText(field.name), FromRecordText(field.caption),
                                   FromRecordText(*why)));
    }
}

bool OpenConfiguration(const QString& command, const QString& path, EepromImage& image,
                       ConfigurationRecord& record) {
    image = EepromImage{};
    record = StartupRecord();
    const FileResult result = ReadProfile(path.toStdString(), image, record);
    if (!result.ok) {
        Tell(command, QString::fromStdString(result.error));
        return false;
    }
    WarnDecodeResult(command, result.decode);
    return true;
}

} // namespace kivo::cli
