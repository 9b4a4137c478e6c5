#pragma once
// What every kivo command shares: exit statuses, the command line, messages on stderr and
// opening a configuration file as the window does.
#include <optional>
#include <string_view>

#include <QCommandLineParser>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include "ConfigurationRecord.h"
#include "Decode.h"
#include "EepromImage.h"
#include "RecordCheck.h"

namespace kivo::cli {

enum ExitStatus : int {
    kExitOk = 0,
    kExitUsage = 1,         // the command line is wrong
    kExitInvalid = 2,       // a file or value was refused; nothing was changed or sent
    kExitFailed = 3,        // the unit, the link or the disk failed, or an unexpected error
    kExitDiffers = 4,       // verify, diff: not the same; check: problems found
    kExitInterrupted = 130, // Ctrl+C (128 + SIGINT, as a shell reports it)
};

// The exit statuses for the help texts and the README, one line each.
inline constexpr const char* kExitStatusTable =
    "    0  done\n"
    "    1  wrong command line\n"
    "    2  a file or value was refused; nothing was changed\n"
    "    3  the unit, the link or the disk failed\n"
    "    4  differs: verify (the unit holds something else), diff (the files differ), check "
    "(problems found)\n"
    "  130  interrupted (Ctrl+C)\n";

// Every spelling of the help option (QCommandLineParser's, and Windows' /?).
inline constexpr const char* kHelpSpellings[] = {"-h", "--help", "--help-all", "-?", "/?"};
// True when an argument before any "--" asks for help.
bool AsksForHelp(const QStringList& arguments);

// Parses `arguments` (the command name first) with the options and positional arguments set on
// `parser`, which gets a --help option. `syntax` follows "kivo " in the usage line, e.g.
// "show [options] FILE.Kivo9". Nullopt to go on; otherwise the status to end with: the help was
// printed (kExitOk; any help option, before anything else is looked at) or a usage error was
// told (kExitUsage).
std::optional<int> ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments,
                                    const QString& syntax, int minPositional, int maxPositional);

// "kivo <command>: <text>" on stderr.
void Tell(const QString& command, const QString& text);
// "kivo <command>: warning: <text>" on stderr.
void Warn(const QString& command, const QString& text);
// Tells `text` and returns kExitInvalid.
int Refuse(const QString& command, const QString& text);

// "-" as a file argument: standard input (or output, for an output file).
inline bool IsStdio(const QString& path) {
    return path == QLatin1String("-");
}
// The path to open for a file argument: /dev/stdin for "-".
std::string InputPath(const QString& path);

// A JSON document on stdout, indented, keys in alphabetical order.
void PrintJson(const QJsonValue& value);
// The --json option.
void AddJsonOption(QCommandLineParser& parser, const QString& what);

// Bytes of the record (single-byte texts) as text for the terminal.
QString FromRecordText(std::string_view text);
// Writes UTF-8 text to stdout.
void PrintOut(const QString& text);

// One warning per decoding problem, and the layout warning.
void WarnDecodeResult(const QString& command, const DecodeResult& result);

// Opens a configuration file into `image` and `record` (the window's start-up state with the
// file loaded). Decoding problems are warned about, or handed over in `decode` for the caller
// to judge. False, after telling why, if it was refused.
bool OpenConfiguration(const QString& command, const QString& path, EepromImage& image,
                       ConfigurationRecord& record, DecodeResult* decode = nullptr);

// The --force option of the commands that send or save a configuration.
void AddForceOption(QCommandLineParser& parser, const QString& what);
// The one rule set a configuration passes before it is sent to the unit or saved: true to go
// on. Problems refuse it (each told, then the count and "nothing <done>"), unless --force was
// given: then each is warned about and it goes on.
bool PassesRules(const QString& command, const QCommandLineParser& parser,
                 const ConfigurationRecord& record, const EepromImage& image,
                 const DecodeResult* decode, const QString& done);

} // namespace kivo::cli
