#include "CliSupport.h"

#include <cstdio>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "ConfigurationFile.h"
#include "FieldCatalogue.h"
#include "ProgramHelp.h"
#include "RecordDefaults.h"

namespace kivo::cli {

namespace {

void PrintTo(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

bool AsksForHelp(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--")) return false; // the rest are not options
        for (const char* spelling : kHelpSpellings)
            if (argument == QLatin1String(spelling)) return true;
    }
    return false;
}

std::optional<int> ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments,
                                    const QString& syntax, int minPositional, int maxPositional) {
    const QString command = arguments.value(0);
    parser.addHelpOption();
    // Asking for help only prints it, whatever else the command line holds: it never reaches
    // the unit or a file, even beside arguments that would be refused.
    if (AsksForHelp(arguments.mid(1))) {
        PrintOut(HelpText(parser, QStringLiteral("kivo ") + syntax));
        return kExitOk;
    }
    if (!parser.parse(QStringList{QStringLiteral("kivo")} + arguments.mid(1))) {
        Tell(command, parser.errorText());
        Tell(command, QStringLiteral("try 'kivo %1 --help'").arg(command));
        return kExitUsage;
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

std::string InputPath(const QString& path) {
    return IsStdio(path) ? std::string("/dev/stdin") : path.toStdString();
}

void PrintJson(const QJsonValue& value) {
    const QJsonDocument document =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    PrintOut(QString::fromUtf8(document.toJson(QJsonDocument::Indented)));
}

void AddJsonOption(QCommandLineParser& parser, const QString& what) {
    parser.addOption({QStringLiteral("json"), what});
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

bool OpenConfiguration(const QString& command, const QString& path, EepromImage& image,
                       ConfigurationRecord& record, DecodeResult* decode) {
    image = EepromImage{};
    record = StartupRecord();
    const FileResult result = ReadProfile(InputPath(path), image, record);
    if (!result.ok) {
        Tell(command, QString::fromStdString(result.error));
        return false;
    }
    if (decode)
        *decode = result.decode;
    else
        WarnDecodeResult(command, result.decode);
    return true;
}

void AddForceOption(QCommandLineParser& parser, const QString& what) {
    parser.addOption({QStringLiteral("force"),
                      what + QStringLiteral(" even when the configuration breaks the window's "
                                            "rules (each problem is then a warning).")});
}

bool PassesRules(const QString& command, const QCommandLineParser& parser,
                 const ConfigurationRecord& record, const EepromImage& image,
                 const DecodeResult* decode, const QString& done) {
    const std::vector<RecordProblem> problems = CheckRecord(record, image, decode);
    if (problems.empty()) return true;
    const bool force = parser.isSet(QStringLiteral("force"));
    for (const RecordProblem& problem : problems) {
        const QString line = FromRecordText(DescribeRecordProblem(problem));
        force ? Warn(command, line) : Tell(command, line);
    }
    if (force) return true;
    Tell(command, QStringLiteral("refused: %1 problem(s), nothing %2 (--force: anyway)")
                      .arg(problems.size())
                      .arg(done));
    return false;
}

} // namespace kivo::cli
