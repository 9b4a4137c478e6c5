// SPDX-License-Identifier: GPL-3.0-or-later
// kivo export FILE.Kivo9: the configuration of a file as a JSON record on stdout.
#include "CliSupport.h"
#include "Commands.h"
#include "RecordDefaults.h"
#include "RecordJson.h"
#include "WholeFile.h"

namespace kivo::cli {

// Prints the record of a file, or of File New with --new, as JSON on stdout or into a file given
// by -o.
int CmdExport(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints the configuration held by a file as a JSON record: the window's "
                       "start-up state with the file opened into it. Fields whose stored bytes "
                       "are invalid are warned about on stderr and take their reset values. "
                       "FILE may be - for standard input."));
    parser.addPositionalArgument(QStringLiteral("FILE.Kivo9"),
                                 QStringLiteral("The configuration file to read."));
    const QCommandLineOption blank(
        QStringLiteral("new"),
        QStringLiteral("Print a new configuration (the window after File New) instead; a "
                       "starting point for a record of your own."));
    parser.addOption(blank);
    const QCommandLineOption output(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Write the record to FILE (replaced atomically) instead of standard "
                       "output; - is standard output."),
        QStringLiteral("FILE"));
    parser.addOption(output);
    const QString syntax = QStringLiteral("export [options] (FILE.Kivo9 | --new)");
    // Zero or one positional is allowed; the check below makes sure exactly one source is given.
    if (auto status = ParseCommandLine(parser, arguments, syntax, 0, 1)) return *status;
    // Fires when --new and FILE are both present (true == true) or both absent (false == false).
    if (parser.isSet(blank) == !parser.positionalArguments().isEmpty()) {
        Tell(arguments[0], QStringLiteral("give either FILE.Kivo9 or --new"));
        return kExitUsage;
    }

    EepromImage image{};
    // With --new the start-up record is printed untouched; otherwise the file decodes onto it.
    ConfigurationRecord record = StartupRecord();
    if (!parser.isSet(blank) &&
        !OpenConfiguration(arguments[0], parser.positionalArguments()[0], image, record))
        return kExitInvalid;
    const std::string json = RecordToJson(record);
    // With no -o, or with -o -, the record goes to standard output.
    if (!parser.isSet(output) || IsStdio(parser.value(output))) {
        PrintOut(QString::fromStdString(json));
        return kExitOk;
    }
    const std::string path = parser.value(output).toStdString();
    // A returned error means the file could not be replaced, and the command ends with the failed
    // status.
    if (const auto error = ReplaceFileAtomically(path, json)) {
        Tell(arguments[0], QString::fromStdString(path + " cannot be written: " + *error));
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace kivo::cli
