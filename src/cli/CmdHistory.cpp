// SPDX-License-Identifier: GPL-3.0-or-later
// kivo history [MAC]: the units the history knows, a unit's versions with what changed, one
// version shown, exported or compared with another.
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "CliSupport.h"
#include "Commands.h"
#include "ConfigDiff.h"
#include "ConfigurationText.h"
#include "HistoryOptions.h"
#include "HistoryStore.h"
#include "RecordJson.h"
#include "TextTable.h"
#include "UnitImageFile.h"
#include "UnitKey.h"

namespace kivo::cli {

namespace {

using history::HistoryStore;
using history::Version;

// Shorthand for turning the history's std::string values into QString.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Turns a stored unit key into the form printed to people, as given by history::UnitForPeople.
QString UnitText(const std::string& key) {
    return Q(history::UnitForPeople(key));
}

// Always a two-element array, banner line first, matching the unit's two version lines.
QJsonArray VersionLinesJson(const history::VersionFacts& facts) {
    return {FromRecordText(facts.versionLine1), FromRecordText(facts.versionLine2)};
}

// Shared by the version listing and --show. "file" is the version's own file in the history, while
// "writtenFile" is null unless the version records a file written to the unit.
QJsonObject FactsJson(const Version& version) {
    const history::VersionFacts& facts = version.stored.facts;
    return {{"number", version.number},
            {"time", Q(facts.time)},
            {"action", history::ActionName(facts.action)},
            {"sha256", Q(facts.sha256)},
            {"file", Q(version.path)},
            {"writtenFile", facts.writtenFile.empty() ? QJsonValue() : Q(facts.writtenFile)},
            {"host", Q(facts.host)},
            {"user", Q(facts.user)},
            {"versionLines", VersionLinesJson(facts)}};
}

// "Version 3  2026-12-13 11:45:12  write by tech on bench-2, wrote /srv/site-a.Kivo9"
QString VersionHeading(const Version& version) {
    const history::VersionFacts& facts = version.stored.facts;
    QString line = QStringLiteral("Version %1  %2  %3 by %4 on %5")
                       .arg(version.number)
                       .arg(Q(history::LocalTimeText(facts.time)),
                            QString::fromLatin1(history::ActionName(facts.action)), Q(facts.user),
                            Q(facts.host));
    if (!facts.writtenFile.empty()) line += QStringLiteral(", wrote ") + Q(facts.writtenFile);
    return line;
}

// Each warning the store collected is passed to Warn separately, one message per warning.
void TellWarnings(const QString& command, const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings)
        Warn(command, Q(warning));
}

QJsonArray WarningsJson(const std::vector<std::string>& warnings) {
    QJsonArray array;
    for (const std::string& warning : warnings)
        array.append(Q(warning));
    return array;
}

// Lists every unit in the store. The store's warnings are told first in both modes, and JSON mode
// also carries them in "warnings". With no unit at all, text mode says so and still exits kExitOk,
// while JSON mode prints an empty "units" array. The table shows only the first version line, to
// keep its rows short.
int ListUnits(const QString& command, HistoryStore& store, bool json) {
    std::vector<std::string> warnings;
    const auto units = store.Units(warnings);
    TellWarnings(command, warnings);
    if (json) {
        QJsonArray array;
        for (const history::UnitSummary& unit : units)
            array.append(QJsonObject{
                {"unit", UnitText(unit.unit)},
                {"key", Q(unit.unit)},
                {"lastSeen", Q(unit.lastSeen)},
                {"versions", unit.versions},
                {"lastWritten", unit.lastWritten.empty() ? QJsonValue() : Q(unit.lastWritten)},
                {"versionLines", QJsonArray{FromRecordText(unit.versionLine1),
                                            FromRecordText(unit.versionLine2)}}});
        PrintJson(QJsonObject{
            {"folder", Q(store.Folder())}, {"units", array}, {"warnings", WarningsJson(warnings)}});
        return kExitOk;
    }
    if (units.empty()) {
        Tell(command, "no unit in the history at " + Q(store.Folder()) + " yet");
        return kExitOk;
    }
    QList<QStringList> rows{{"Unit", "Last seen", "Versions", "Last written", "Version line"}};
    for (const history::UnitSummary& unit : units)
        rows.append({UnitText(unit.unit), Q(history::LocalTimeText(unit.lastSeen)),
                     QString::number(unit.versions), Q(unit.lastWritten),
                     FromRecordText(unit.versionLine1)});
    PrintOut(AlignColumns(rows));
    return kExitOk;
}

// The unit a person named; nullopt (told, `status` set) when none or several match.
std::optional<std::string> FindUnit(const QString& command, HistoryStore& store,
                                    const QString& text, int& status) {
    // ParseUnitQuery accepts a full MAC, its last three bytes, or "unknown". Anything else is
    // refused before the store's keys are searched.
    const auto query = history::ParseUnitQuery(text.toStdString());
    if (!query) {
        status = Refuse(command, text + " is not a MAC address (50:46:4A:33:44:55), its last "
                                        "three bytes (33:44:55) or \"unknown\"");
        return std::nullopt;
    }
    // A three-byte query can match more than one unit. Exactly one match is returned, no match is
    // refused, and several matches are refused with all of their names so the person can give the
    // whole address.
    const auto found = history::MatchingUnits(*query, store.UnitKeys());
    if (found.size() == 1) return found.front();
    if (found.empty()) {
        status = Refuse(command, "no unit " + text + " in the history at " + Q(store.Folder()) +
                                     " ('kivo history' lists the units)");
        return std::nullopt;
    }
    QStringList names;
    for (const std::string& key : found)
        names << UnitText(key);
    status = Refuse(command, text + " names several units: " + names.join(", ") +
                                 "; give the whole address");
    return std::nullopt;
}

// Each version is compared with the next element of the vector. This relies on the versions being
// ordered newest first, with the oldest one kept flagged as first. In JSON mode "changes" is null
// for that first version; in text mode it says "the first version kept".
int ListVersions(const std::vector<Version>& versions, const std::string& unit, bool json,
                 const HistoryStore& store, const std::vector<std::string>& warnings) {
    if (json) {
        QJsonArray array;
        for (const Version& version : versions) {
            QJsonObject entry = FactsJson(version);
            const Version* before = version.first ? nullptr : &version + 1;
            entry.insert("first", version.first);
            entry.insert("changes",
                         before ? DifferenceJson(version.changes, {before->image, before->record},
                                                 {version.image, version.record})
                                : QJsonValue());
            array.append(entry);
        }
        PrintJson(QJsonObject{{"folder", Q(store.Folder())},
                              {"unit", UnitText(unit)},
                              {"key", Q(unit)},
                              {"versions", array},
                              {"warnings", WarningsJson(warnings)}});
        return kExitOk;
    }
    // The count and plural come from the vector size: 1 gives "1 version", 3 gives "3 versions".
    QString text = UnitText(unit) + QStringLiteral(": %1 version%2, newest first\n")
                                        .arg(versions.size())
                                        .arg(versions.size() == 1 ? "" : "s");
    for (const Version& version : versions) {
        text += '\n' + VersionHeading(version) + '\n';
        if (version.first) {
            text += QStringLiteral("  the first version kept\n");
            continue;
        }
        // The older neighbour is the next element, for the same ordering reason as the JSON branch
        // above.
        const Version& before = *(&version + 1);
        const QStringList lines = DifferenceLines(version.changes, {before.image, before.record},
                                                  {version.image, version.record});
        // Two versions in a row can differ in bytes that no field reports. The line keeps such an
        // entry from showing only its heading.
        if (lines.isEmpty()) text += QStringLiteral("  no field changed\n");
        for (const QString& line : lines)
            text += "  " + line + '\n';
    }
    PrintOut(text);
    return kExitOk;
}

// The version numbered `text`; null (told, `status` set) when there is none.
const Version* FindVersion(const QString& command, const std::vector<Version>& versions,
                           const QString& text, int& status) {
    // Versions are matched by their stored number, not by their position in the vector. Text that
    // is not an integer leaves ok false, so no version can match and the command is refused.
    bool ok = false;
    const int number = text.toInt(&ok);
    for (const Version& version : versions)
        if (ok && version.number == number) return &version;
    status = Refuse(command, QStringLiteral("no version %1; the unit has versions 1 to %2")
                                 .arg(text)
                                 .arg(versions.size()));
    return nullptr;
}

// JSON mode pairs the version's facts with the decoded record, in the same shape kivo export uses.
// Text mode prints a heading, the SHA-256 and the configuration laid out for people.
int ShowVersion(const Version& version, const std::string& unit, bool json) {
    if (json) {
        PrintJson(QJsonObject{{"unit", UnitText(unit)},
                              {"key", Q(unit)},
                              {"version", FactsJson(version)},
                              {"record", RecordToJsonObject(version.record)}});
        return kExitOk;
    }
    const history::VersionFacts& facts = version.stored.facts;
    PrintOut(UnitText(unit) + ", " + VersionHeading(version) + "\nSHA-256: " + Q(facts.sha256) +
             "\n\n" + ConfigurationForPeople(Q(version.path), version.record));
    return kExitOk;
}

// Refuses when the output is a folder. Otherwise it saves the version's image together with the
// two version lines kept in its facts. A save error is told and gives kExitFailed. The text
// message echoes the path as typed, while JSON reports the absolute path.
int ExportVersion(const QString& command, const Version& version, const std::string& unit,
                  const QString& output, bool json) {
    if (QFileInfo(output).isDir()) return Refuse(command, output + " is a folder");
    if (auto error =
            SaveUnitImage(output.toStdString(), version.image, version.stored.facts.versionLine1,
                          version.stored.facts.versionLine2)) {
        Tell(command, Q(*error));
        return kExitFailed;
    }
    if (json)
        PrintJson(QJsonObject{{"unit", UnitText(unit)},
                              {"number", version.number},
                              {"file", QFileInfo(output).absoluteFilePath()}});
    else
        PrintOut(QStringLiteral("Version %1 of %2 saved as %3\n")
                     .arg(version.number)
                     .arg(UnitText(unit), output));
    return kExitOk;
}

// Here "a" is the version from --diff N and "b" is the one from M. The exit status carries the
// result: kExitOk when they match and kExitDiffers when they do not. In text mode, identical
// versions print nothing.
int DiffVersions(const Version& a, const Version& b, const std::string& unit, bool json) {
    const Configuration ca{a.image, a.record}, cb{b.image, b.record};
    const Differences differences = Compare(ca, cb);
    if (json) {
        QJsonObject object = DifferenceJson(differences, ca, cb);
        object.insert("unit", UnitText(unit));
        object.insert("a", a.number);
        object.insert("b", b.number);
        object.insert("same", differences.Empty());
        PrintJson(object);
    } else if (!differences.Empty()) {
        PrintOut(DifferenceLines(differences, ca, cb).join('\n') + '\n');
    }
    return differences.Empty() ? kExitOk : kExitDiffers;
}

} // namespace

// Validates the combination of options, opens the history, and then dispatches. With no MAC it
// lists the units. With a MAC alone it lists that unit's versions. With a MAC and one of --show,
// --export or --diff it acts on the chosen version or versions.
int CmdHistory(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Every configuration that came from a unit or went to one is kept as a version of that "
        "unit, known by its MAC address: each read, the backup before a write, each verified "
        "write, each MAC write and each unit of a production run. Two identical images in a "
        "row are one version; a unit whose MAC block is erased is \"unknown unit\".\n"
        "Without MAC: lists the units with when they were last seen, their number of versions, "
        "the file last written to them and their version line. With MAC (as printed, "
        "50:46:4A:33:44:55, or its last three bytes, 33:44:55): lists the unit's versions, "
        "newest first, each with the fields that changed from the version before, as 'kivo "
        "diff' prints them.\n" +
        HistoryFolderNote() +
        " Each version is an ordinary .Kivo9 file in <folder>/<MAC>/; a folder on a shared "
        "drive can hold a whole team's history.\n"
        "Exit status: 0 done (--diff: the same), 4 --diff: different, 2 no such unit or "
        "version, 3 the disk failed, 1 wrong command line.");
    AddHistoryOption(parser);
    parser.addOption({"show", "Print version N for a person.", "N"});
    parser.addOption({"export", "Save version N as a configuration file (with -o).", "N"});
    parser.addOption({{"o", "output"}, "The file --export writes.", "FILE.Kivo9"});
    parser.addOption({"diff", "Compare version N with version M (--diff N M).", "N"});
    AddJsonOption(parser, "Print a JSON object: folder, units [{unit, key, lastSeen, versions, "
                          "lastWritten, versionLines}]; with MAC: unit, key, versions [{number, "
                          "time, action, sha256, file, writtenFile, host, user, versionLines, "
                          "first, changes {fields, bytes} as 'kivo diff --json'}]; --show: "
                          "unit, version, record (as 'kivo export'); --export: unit, number, "
                          "file; --diff: as 'kivo diff --json' with a and b the numbers. "
                          "Listings add warnings [text].");
    parser.addPositionalArgument("MAC", "The unit.", "[MAC]");
    // Accepts 0 to 2 positionals: none, a MAC, or a MAC plus M for --diff.
    if (auto status = ParseCommandLine(parser, arguments, "history [options] [MAC [M]]", 0, 2))
        return *status;
    const QString command = arguments[0];
    QStringList positional = parser.positionalArguments();
    // --diff N M with the MAC after them: the MAC is the argument that reads as one.
    if (positional.size() == 2 && !history::ParseUnitQuery(positional[0].toStdString()) &&
        history::ParseUnitQuery(positional[1].toStdString()))
        positional.swapItemsAt(0, 1);
    const bool json = parser.isSet("json");
    const bool diff = parser.isSet("diff");
    // Counts how many of the three action options were given. This count drives the usage checks
    // below and the choice of listing versus acting on one version.
    const int forms = int(parser.isSet("show")) + int(parser.isSet("export")) + int(diff);
    const auto usage = [&](const QString& why) {
        Tell(command, why);
        return int(kExitUsage);
    };
    // The checks run before the history is opened, so a wrong command line exits kExitUsage
    // without touching the disk.
    if (forms > 1) return usage("give one of --show, --export and --diff");
    if (forms == 1 && positional.isEmpty()) return usage("--show, --export and --diff need a MAC");
    if (positional.size() == 2 && !diff) return usage("one MAC only");
    if (diff && positional.size() != 2)
        return usage("--diff N M compares two versions: give M after the MAC");
    // --export and -o must be given both or neither. Either one alone is a usage error.
    if (parser.isSet("export") != parser.isSet("output"))
        return usage("--export N and -o FILE go together");

    const auto recorder = OpenHistory(command, parser);
    HistoryStore& store = recorder->Store();
    // With no MAC the action options are already ruled out by the check above, so the unit listing
    // is the only case left.
    if (positional.isEmpty()) return ListUnits(command, store, json);

    int status = kExitOk;
    const auto unit = FindUnit(command, store, positional[0], status);
    if (!unit) return status;
    std::vector<std::string> warnings;
    // Warnings from reading the unit's versions are told here. In JSON mode they are also carried
    // into the versions listing.
    const std::vector<Version> versions = store.Versions(*unit, warnings);
    TellWarnings(command, warnings);
    if (versions.empty())
        return Refuse(command,
                      "no version of " + UnitText(*unit) + " is left in " + Q(store.Folder()));
    if (forms == 0) return ListVersions(versions, *unit, json, store, warnings);
    // Takes N from whichever action option was given. When --diff is the one set, N is its value
    // and M is the second positional.
    const QString first = parser.value(parser.isSet("show")     ? "show"
                                       : parser.isSet("export") ? "export"
                                                                : "diff");
    const Version* version = FindVersion(command, versions, first, status);
    if (!version) return status;
    if (parser.isSet("show")) return ShowVersion(*version, *unit, json);
    if (parser.isSet("export"))
        return ExportVersion(command, *version, *unit, parser.value("output"), json);
    // M is looked up in the same version list, so --diff compares two versions of the same unit
    // only.
    const Version* other = FindVersion(command, versions, positional[1], status);
    if (!other) return status;
    return DiffVersions(*version, *other, *unit, json);
}

} // namespace kivo::cli
