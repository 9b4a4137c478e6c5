// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "ConfigurationFile.h"
#include "FieldCatalogue.h"
#include "ProgramHelp.h"
#include "RecordDefaults.h"
#include "WholeFile.h"

namespace kivo::cli {

namespace {

// Why writing to stdout first failed (errno); 0 while it has not.
int gOutputError = 0;

// Only the first failure on stdout is kept. errno is cleared first so a stale value is not blamed,
// and EIO stands in when the failing call set none. Failures on stderr are not recorded.
void WriteTo(std::FILE* stream, const QByteArray& bytes) {
    errno = 0;
    const std::size_t size = static_cast<std::size_t>(bytes.size());
    const bool written = std::fwrite(bytes.constData(), 1, size, stream) == size;
    // fflush is evaluated first, so it runs even when the fwrite came up short.
    if ((std::fflush(stream) != 0 || !written) && stream == stdout && gOutputError == 0)
        gOutputError = errno ? errno : EIO;
}

void PrintTo(std::FILE* stream, const QString& text) {
    WriteTo(stream, text.toUtf8());
}

// A single-dash word that is one of the parser's long options ("-json" for --json): the word
// and the option. The parser then holds the result of trying it.
std::optional<std::pair<QString, QString>> MeantLongOption(QCommandLineParser& parser,
                                                           const QStringList& arguments) {
    // At least two characters after the dash: "-json=1" yields "-json", tried as "--json"; "-j"
    // never matches.
    static const QRegularExpression word(QStringLiteral("^-[A-Za-z][A-Za-z-]+"));
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--")) break;
        const QString dashed = word.match(argument).captured();
        if (dashed.isEmpty()) continue;
        const QString option = '-' + dashed;
        // Each try parses again with that option alone, replacing the parser's earlier state; no
        // unknown option names means the long option exists.
        parser.parse({QStringLiteral("kivo"), option});
        if (parser.unknownOptionNames().isEmpty()) return std::pair(dashed, option);
    }
    return std::nullopt;
}

} // namespace

bool AsksForHelp(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        // Words after "--" are positional, so "kivo show -- -h" does not ask for help.
        if (argument == QLatin1String("--")) return false; // the rest are not options
        for (const char* spelling : kHelpSpellings)
            if (argument == QLatin1String(spelling)) return true;
    }
    return false;
}

std::optional<int> ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments,
                                    const QString& syntax, int minPositional, int maxPositional) {
    const QString command = arguments.value(0);
    // Added before any parse so that -h and --help are known options.
    parser.addHelpOption();
    // Asking for help only prints it, whatever else the command line holds: it never reaches
    // the unit or a file, even beside arguments that would be refused.
    if (AsksForHelp(arguments.mid(1))) {
        PrintOut(HelpText(parser, QStringLiteral("kivo ") + syntax));
        return kExitOk;
    }
    // QCommandLineParser treats the first element as the program name, hence the "kivo" in front.
    if (!parser.parse(QStringList{QStringLiteral("kivo")} + arguments.mid(1))) {
        // Taken before MeantLongOption, which parses again and replaces the error text.
        const QString error = parser.errorText();
        const auto meant = MeantLongOption(parser, arguments.mid(1));
        Tell(command, meant ? QStringLiteral("unknown option %1; did you mean %2?")
                                  .arg(meant->first, meant->second)
                            : error);
        Tell(command, QStringLiteral("try 'kivo %1 --help'").arg(command));
        return kExitUsage;
    }
    // An option that takes a value keeps only its last one: given twice, one would be lost.
    QStringList twice;
    // optionNames holds one entry per occurrence, so "-o a -o b" lists "o" twice; the twice list
    // keeps it to one message: "-o given 2 times (a, b); give it once". A flag without a value has
    // no values, so repeating it passes.
    for (const QString& name : parser.optionNames()) {
        const QStringList values = parser.values(name);
        if (values.size() > 1 && !twice.contains(name)) {
            twice << name;
            Tell(command, QStringLiteral("%1%2 given %3 times (%4); give it once")
                              .arg(name.size() == 1 ? "-" : "--", name)
                              .arg(values.size())
                              .arg(values.join(QStringLiteral(", "))));
        }
    }
    if (!twice.isEmpty()) return kExitUsage;
    const auto count = parser.positionalArguments().size();
    // Both bounds are inclusive.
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

QString AboutInput(const QString& path, const std::string& message) {
    QString text = QString::fromStdString(message);
    // Only messages about "-" are rewritten, so a real path that contains /dev/stdin is left as
    // given.
    if (IsStdio(path)) text.replace(QLatin1String("/dev/stdin"), QLatin1String("-"));
    return text;
}

OutputFile::OutputFile(const QString& given) : given_(given) {
    // Only "-" needs a folder; its destructor removes the folder, and the shared pointer lets
    // copies of an OutputFile share it.
    if (ToStdout()) scratch_ = std::make_shared<QTemporaryDir>();
}

std::string OutputFile::Path() const {
    if (!ToStdout()) return given_.toStdString();
    // When the folder could not be made, a fixed path is used rather than an empty one; About
    // still names it "-" because it matches Path().
    return scratch_->isValid() ? scratch_->filePath(QStringLiteral("standard-output")).toStdString()
                               : std::string("/nonexistent/standard-output");
}

QString OutputFile::About(const std::string& message) const {
    QString text = QString::fromStdString(message);
    // The whole path is replaced, so the user sees "-" wherever the temporary file is named.
    if (ToStdout()) text.replace(QString::fromStdString(Path()), QStringLiteral("-"));
    return text;
}

// A real path is already in place. For "-", the file is read back whole and written to stdout. A
// failed write to stdout does not change the return value; it is recorded for OutputFailure.
bool OutputFile::Finish(const QString& command) const {
    if (!ToStdout()) return true;
    const WholeFile saved = ReadWholeFile(Path());
    if (!saved.ok) {
        Tell(command, QStringLiteral("-: the output could not be read back: ") +
                          QString::fromStdString(saved.error));
        return false;
    }
    PrintBytes(saved.bytes);
    return true;
}

void PrintJson(const QJsonValue& value) {
    // Any value that is not an array is taken as an object.
    const QJsonDocument document =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    PrintOut(QString::fromUtf8(document.toJson(QJsonDocument::Indented)));
}

void AddJsonOption(QCommandLineParser& parser, const QString& what) {
    parser.addOption({QStringLiteral("json"), what});
}

QString FromRecordText(std::string_view text) {
    // Latin-1 maps each byte to one character, so no byte of the record is rejected.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void PrintOut(const QString& text) {
    PrintTo(stdout, text);
}

void PrintBytes(const std::string& bytes) {
    WriteTo(stdout, QByteArray::fromStdString(bytes));
}

std::optional<QString> OutputFailure() {
    errno = 0;
    // ferror also catches a failure from an earlier write when this flush succeeds; an error that
    // was already recorded is kept.
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && gOutputError == 0)
        gOutputError = errno ? errno : EIO;
    if (gOutputError == 0) return std::nullopt;
    return QString::fromLocal8Bit(std::strerror(gOutputError));
}

void WarnDecodeResult(const QString& command, const DecodeResult& result) {
    const QString problems = FromRecordText(DescribeDecodeProblems(result.problems));
    // Skipping empty parts keeps a trailing newline from giving an empty warning.
    for (const QString& line : problems.split('\n', Qt::SkipEmptyParts))
        Warn(command, line);
    if (result.invalidLayout) Warn(command, QString::fromLatin1(kInvalidLayoutMessage));
}

bool OpenConfiguration(const QString& command, const QString& path, EepromImage& image,
                       ConfigurationRecord& record, DecodeResult* decode) {
    // Both are reset before reading, so the result is the start-up state with the file loaded; on
    // failure, the caller's image and record have already been reset.
    image = EepromImage{};
    record = StartupRecord();
    const FileResult result = ReadProfile(InputPath(path), image, record);
    if (!result.ok) {
        Tell(command, AboutInput(path, result.error));
        return false;
    }
    // With a decode pointer, the problems go to the caller unannounced; without one, they are
    // warned about here.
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
        // With --force, each problem is a warning; without it, each is told before the refusal.
        force ? Warn(command, line) : Tell(command, line);
    }
    if (force) return true;
    // With done "saved" and two problems: "refused: 2 problem(s), nothing saved (--force:
    // anyway)".
    Tell(command, QStringLiteral("refused: %1 problem(s), nothing %2 (--force: anyway)")
                      .arg(problems.size())
                      .arg(done));
    return false;
}

} // namespace kivo::cli

namespace kivo::cli {

int SaveConfiguration(const QString& command, const OutputFile& output, ConfigurationRecord& record,
                      EepromImage& image) {
    const FileResult saved = WriteProfile(output.Path(), record, image);
    if (!saved.ok) {
        Tell(command, output.About(saved.error));
        // A refusal (the record does not pack, the file is read-only) gives 2; any other failure
        // gives 3.
        return saved.refused ? kExitInvalid : kExitFailed;
    }
    // The file was saved, but not atomically; this warning does not change the exit status.
    if (!saved.notAtomic.empty())
        Warn(command, output.About(output.Path() + ": " + saved.notAtomic));
    // For "-o -", the saved bytes only now go to stdout, after the save succeeded.
    return output.Finish(command) ? kExitOk : kExitFailed;
}

} // namespace kivo::cli
