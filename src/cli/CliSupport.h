// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every kivo command shares: exit statuses, the command line, messages on stderr and
// opening a configuration file as the window does.
#include <memory>
#include <optional>
#include <string_view>

#include <QCommandLineParser>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "ConfigurationRecord.h"
#include "Decode.h"
#include "EepromImage.h"
#include "RecordCheck.h"

namespace kivo::cli {

enum ExitStatus : int {
    kExitOk = 0,
    kExitUsage = 1,   // the command line is wrong
    kExitInvalid = 2, // a file or value was refused; nothing was changed or sent
    kExitFailed = 3,  // the unit, the link or the disk failed (standard output too), or
                      // an unexpected error
    kExitDiffers = 4, // verify, diff: not the same; check: problems found
    // Stopped by a signal: 128 + its number, as a shell reports it (StopSignals.h): 130 Ctrl+C,
    // 143 SIGTERM, 129 SIGHUP.
};

// The exit statuses for the help texts and the README, one line each.
inline constexpr const char* kExitStatusTable =
    "    0  done\n"
    "    1  wrong command line\n"
    "    2  a file or value was refused; nothing was changed\n"
    "    3  the unit, the link or the disk failed, or standard output could not be written\n"
    "    4  differs: verify (the unit holds something else), diff (the files differ), check "
    "(problems found)\n"
    "  130  interrupted (Ctrl+C)\n"
    "  143  terminated (SIGTERM), 129 hung up (SIGHUP): stopped as by Ctrl+C\n";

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

// "-" as a file argument: standard input (or output, for an output file). Messages name it
// "-" too.
inline bool IsStdio(const QString& path) {
    return path == QLatin1String("-");
}
// The path to open for a file argument: /dev/stdin for "-".
std::string InputPath(const QString& path);
// A message about the file `path` (a file argument) with /dev/stdin named "-", as the user
// gave it.
QString AboutInput(const QString& path, const std::string& message);

// Where a command that saves a file to -o saves it: the path itself, or for "-" a file in a
// folder of its own that goes to stdout afterwards (Finish), so "-o -" gives exactly the bytes
// a file would hold and the messages name it "-".
class OutputFile {
  public:
    explicit OutputFile(const QString& given);
    bool ToStdout() const { return IsStdio(given_); }
    // The path to save to.
    std::string Path() const;
    // A message about the saved file with its path as the user gave it.
    QString About(const std::string& message) const;
    // Copies the saved file to stdout for "-"; false (told) when it cannot be read back.
    bool Finish(const QString& command) const;

  private:
    QString given_;
    std::shared_ptr<QTemporaryDir> scratch_; // the folder of its own, for "-"
};

// A JSON document on stdout, indented, keys in alphabetical order.
void PrintJson(const QJsonValue& value);
// The --json option.
void AddJsonOption(QCommandLineParser& parser, const QString& what);

// Bytes of the record (single-byte texts) as text for the terminal.
QString FromRecordText(std::string_view text);
// Writes UTF-8 text to stdout.
void PrintOut(const QString& text);
// Writes bytes to stdout as they are.
void PrintBytes(const std::string& bytes);
// Flushes stdout; the system's reason when anything written to it was lost (a full disk,
// /dev/full, a closed pipe), nothing when all of it got there.
std::optional<QString> OutputFailure();

// One warning per decoding problem, and the layout warning.
void WarnDecodeResult(const QString& command, const DecodeResult& result);

// Opens a configuration file into `image` and `record` (the window's start-up state with the
// file loaded). Decoding problems are warned about, or handed over in `decode` for the caller
// to judge. False, after telling why, if it was refused.
bool OpenConfiguration(const QString& command, const QString& path, EepromImage& image,
                       ConfigurationRecord& record, DecodeResult* decode = nullptr);
// Saves the record onto the image as the configuration file `output` (WriteProfile), warning
// when it could only be written in place. The exit status: 0 saved, 2 refused (the record does
// not pack, the file is read-only), 3 the disk failed.
int SaveConfiguration(const QString& command, const OutputFile& output, ConfigurationRecord& record,
                      EepromImage& image);

// The --force option of the commands that send or save a configuration.
void AddForceOption(QCommandLineParser& parser, const QString& what);
// The one rule set a configuration passes before it is sent to the unit or saved: true to go
// on. Problems refuse it (each told, then the count and "nothing <done>"), unless --force was
// given: then each is warned about and it goes on.
bool PassesRules(const QString& command, const QCommandLineParser& parser,
                 const ConfigurationRecord& record, const EepromImage& image,
                 const DecodeResult* decode, const QString& done);

} // namespace kivo::cli
