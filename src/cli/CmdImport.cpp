// SPDX-License-Identifier: GPL-3.0-or-later
// kivo import RECORD.json -o OUT.Kivo9 [--base BASE.Kivo9]: a JSON record saved as a
// configuration file.
#include "CliSupport.h"
#include "Commands.h"
#include "ConfigurationFile.h"
#include "RecordDefaults.h"
#include "RecordJson.h"
#include "WholeFile.h"

namespace kivo::cli {

// Reads the JSON record from a file or standard input and packs it into an image. That image is
// either zeroed or loaded from --base. The record is checked against the window's rules before the
// configuration is saved.
int CmdImport(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Packs a JSON record (as kivo export prints it) into an EEPROM image and saves it as a "
        "configuration file. The bytes no field covers come from the base file, or are zero "
        "without one. A record that breaks the window's rules (as 'kivo check' lists them) is "
        "refused and nothing is saved, unless --force. RECORD.json may be - for standard input. An "
        "existing output "
        "file keeps its other sections and keys; it is replaced atomically (in a folder that "
        "takes no new file, written in place with a warning) and left untouched if the record "
        "does not pack."));
    parser.addPositionalArgument(QStringLiteral("RECORD.json"),
                                 QStringLiteral("The record to save."));
    const QCommandLineOption output(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("The configuration file to write; - writes it to standard output."),
        QStringLiteral("OUT.Kivo9"));
    const QCommandLineOption base(
        QStringLiteral("base"), QStringLiteral("The configuration file whose image to pack onto."),
        QStringLiteral("BASE.Kivo9"));
    parser.addOption(output);
    parser.addOption(base);
    AddForceOption(parser, QStringLiteral("Save"));
    const QString syntax = QStringLiteral("import [options] RECORD.json -o OUT.Kivo9");
    if (auto status = ParseCommandLine(parser, arguments, syntax, 1, 1)) return *status;
    const QString command = arguments[0];
    // -o is checked by hand after parsing because QCommandLineParser cannot mark an option as
    // required.
    if (!parser.isSet(output)) {
        Tell(command, QStringLiteral("the output file is missing: -o OUT.Kivo9"));
        return kExitUsage;
    }

    // Keeps the path as typed so that error messages name it as the person wrote it.
    const std::string recordPath = parser.positionalArguments()[0].toStdString();
    const WholeFile json = ReadWholeFile(InputPath(parser.positionalArguments()[0]));
    if (!json.ok)
        return Refuse(command,
                      QString::fromStdString(recordPath + " cannot be read: " + json.error));
    // RecordFromJson fills a record that starts from StartupRecord(). A non-empty result is the
    // reason the JSON was refused, prefixed with the path.
    ConfigurationRecord record = StartupRecord();
    if (const auto why = RecordFromJson(json.bytes, record))
        return Refuse(command, QString::fromStdString(recordPath + ": " + *why));

    // Value-initialised, so without --base every byte no field covers is zero.
    EepromImage image{};
    if (parser.isSet(base)) {
        // ReadProfile needs a record to fill, but only the loaded image is kept. The base file's
        // record is discarded.
        ConfigurationRecord baseRecord = StartupRecord(); // only the image is wanted
        const FileResult loaded = ReadProfile(InputPath(parser.value(base)), image, baseRecord);
        if (!loaded.ok) return Refuse(command, AboutInput(parser.value(base), loaded.error));
    }
    // The rule check gets no decode result here (nullptr) and the verb "saved" for its messages.
    // Failing it exits kExitInvalid before anything is written.
    if (!PassesRules(command, parser, record, image, nullptr, QStringLiteral("saved")))
        return kExitInvalid;
    return SaveConfiguration(command, OutputFile(parser.value(output)), record, image);
}

} // namespace kivo::cli
