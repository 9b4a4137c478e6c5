#pragma once
// What every kivo command shares: exit statuses, the command line, messages on stderr and
// opening a configuration file as the window does.
#include <optional>
#include <string_view>

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include "ConfigurationRecord.h"
#include "Decode.h"
#include "EepromImage.h"

namespace kivo::cli {

enum ExitStatus : int {
    kExitOk = 0,
    kExitUsage = 1,   // the command line is wrong
    kExitInvalid = 2, // a file or value was refused; nothing was changed or sent
    kExitFailed = 3,  // the unit, the link or the disk failed, or an unexpected error
};

// Parses `arguments` (the command name first) with the options and positional arguments set on
// `parser`, which gets a --help option. `syntax` follows "kivo " in the usage line, e.g.
// "show [options] FILE.Kivo9". Nullopt to go on; otherwise the status to end with: the help was
// printed (kExitOk) or a usage error was told (kExitUsage).
std::optional<int> ParseCommandLine(QCommandLineParser& parser, const QStringList& arguments,
                                    const QString& syntax, int minPositional, int maxPositional);

// "kivo <command>: <text>" on stderr.
void Tell(const QString& command, const QString& text);
// "kivo <command>: warning: <text>" on stderr.
void Warn(const QString& command, const QString& text);
// Tells `text` and returns kExitInvalid.
int Refuse(const QString& command, const QString& text);

// Bytes of the record (single-byte texts) as text for the terminal.
QString FromRecordText(std::string_view text);
// Writes UTF-8 text to stdout.
void PrintOut(const QString& text);

// One warning per decoding problem, and the layout warning.
void WarnDecodeResult(const QString& command, const DecodeResult& result);

// One warning per field whose text the window's entry rule would refuse.
void WarnEntryRules(const QString& command, const ConfigurationRecord& record);

// Opens a configuration file into `image` and `record` (the window's start-up state with the
// file loaded), warning about decoding problems. False, after telling why, if it was refused.
bool OpenConfiguration(const QString& command, const QString& path, EepromImage& image,
                       ConfigurationRecord& record);

} // namespace kivo::cli
