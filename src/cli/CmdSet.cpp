// SPDX-License-Identifier: GPL-3.0-or-later
// kivo set FILE.Kivo9 FIELD=VALUE ...: changes fields of a configuration file as typing them
// into the window would, and saves it; all of them or none.
#include <algorithm>
#include <optional>
#include <vector>

#include "CliSupport.h"
#include "Commands.h"
#include "ConfigurationFile.h"
#include "FieldCatalogue.h"
#include "FieldNames.h"
#include "QuotedText.h"
#include "Validators.h"

namespace kivo::cli {

namespace {

// The text as the window would hold it after typing `value` through the key filter. Nothing
// (with the reason) when the filter would refuse a character.
std::optional<std::string> Typed(KeyFilter keys, const QString& value, QString& why) {
    // A message field checks the whole value at once: its length, and that every character is
    // Latin-1 other than NUL. The value is then converted to Latin-1 bytes.
    if (keys == KeyFilter::Message) {
        // The size counts UTF-16 units of the QString.
        if (static_cast<std::size_t>(value.size()) > kMaxMessageLength) {
            why = QStringLiteral("\"%1\" is longer than %2 characters")
                      .arg(value)
                      .arg(kMaxMessageLength);
            return std::nullopt;
        }
        for (const QChar c : value)
            if (c.unicode() == 0 || c.unicode() > 0xFF) {
                why =
                    QStringLiteral("\"%1\" holds '%2', which the unit cannot store").arg(value, c);
                return std::nullopt;
            }
        return value.toLatin1().toStdString();
    }
    // The other filters go key by key, as typing would.
    std::string typed;
    for (const QChar c : value) {
        char32_t key = c.unicode();
        // Only ASCII lowercase letters are raised, so for a hex field "0a" becomes "0A".
        if (keys == KeyFilter::Hex && key >= 'a' && key <= 'z') key = key - 'a' + 'A';
        // The None filter takes any key up to 0xFF, Hex asks HexKeyAccepted, and every other
        // filter asks DigitKeyAccepted.
        const bool accepted = keys == KeyFilter::None  ? key <= 0xFF
                              : keys == KeyFilter::Hex ? HexKeyAccepted(key)
                                                       : DigitKeyAccepted(key);
        // Key 8 is refused even when the filter accepts it.
        if (!accepted || key == 8) {
            why = QStringLiteral("\"%1\" holds '%2', which cannot be typed into this field")
                      .arg(value, c);
            return std::nullopt;
        }
        // Each accepted key is appended as one byte.
        typed += static_cast<char>(key);
    }
    return typed;
}

// A list choice by the item's text (any letter case) or by its position.
std::optional<std::string> Chosen(const FieldInfo& field, const QString& value, QString& why) {
    // Matching by item text comes first and ignores case. With items "1200" and "2400", the value
    // "2400" matches text and gives "1", while "1" matches no text and is taken as position 1.
    for (std::size_t i = 0; i < field.items.size(); ++i)
        if (value.compare(QString::fromLatin1(field.items[i].text.data(),
                                              static_cast<qsizetype>(field.items[i].text.size())),
                          Qt::CaseInsensitive) == 0)
            return std::to_string(i);
    bool number = false;
    const int position = value.toInt(&number);
    // A position must lie from 0 to the item count minus one.
    if (number && position >= 0 && static_cast<std::size_t>(position) < field.items.size())
        return std::to_string(position);
    QStringList items;
    for (const ListItem& item : field.items)
        items << QString::fromLatin1(item.text.data(), static_cast<qsizetype>(item.text.size()));
    // The refusal lists every item's text and the last valid position.
    why = QStringLiteral("\"%1\" is not one of %2 (or a position 0 to %3)")
              .arg(value, items.join(QStringLiteral(", ")))
              .arg(field.items.size() - 1);
    return std::nullopt;
}

// The field's text after the value was entered and the field left, as the window leaves it.
std::optional<std::string> Entered(const FieldInfo& field, const QString& value, QString& why) {
    // Lists and flags are answered here. Only text fields go on through the key filter and the
    // rule below.
    switch (field.kind) {
    case FieldKind::List:
        return Chosen(field, value, why);
    case FieldKind::Check:
    case FieldKind::Option: {
        // What export writes (0/1 for checks, true/false for options) and what diff shows.
        const QString flag = value.toLower();
        for (const char* on : {"1", "true", "yes"})
            if (flag == QLatin1String(on)) return "1";
        for (const char* off : {"0", "false", "no"})
            if (flag == QLatin1String(off)) return "0";
        why = QStringLiteral("\"%1\" is not 1/true/yes or 0/false/no").arg(value);
        return std::nullopt;
    }
    case FieldKind::Text:
        break;
    }
    auto text = Typed(field.keys, value, why);
    if (!text) return std::nullopt;
    // An emptied txtComp2 becomes "0" straight away, without going through any rule.
    if (field.id == FieldId::txtComp2 && text->empty()) return "0"; // emptied: "0" at once
    // A field with no rule keeps the typed text as it is.
    if (!field.rule) return text;
    // Leaving the field: empty becomes "0" ("00"), the validator, then the normal form.
    const std::string left = text->empty() ? NormaliseForRule(*field.rule, *text) : *text;
    if (const auto message = CheckRule(*field.rule, left)) {
        why = FromRecordText(*message);
        return std::nullopt;
    }
    return NormaliseForRule(*field.rule, left);
}

// Applies one FIELD=VALUE to the record; the reason when it is refused.
std::optional<QString> Assign(const QString& assignment, ConfigurationRecord& record) {
    // CmdSet has already checked that every assignment holds '='. The name is the text before the
    // first '=' and the value is everything after it, so "txtMsg[3]=a=b" sets txtMsg[3] to "a=b".
    const qsizetype equals = assignment.indexOf('=');
    const QString name = assignment.left(equals);
    const FieldInfo* field = FindField(name.toStdString());
    if (!field) return UnknownFieldText(name);
    // Every refusal starts with "caption (name)", so the user sees both the window's caption and
    // the name they typed.
    const QString caption =
        QStringLiteral("%1 (%2)").arg(QString::fromStdString(field->caption), name);
    if (const auto why = NotSettable(*field)) return caption + ' ' + *why;
    // A value in double quotes is in the written form diff prints (QuotedText.h).
    std::string unquoteWhy;
    // A value in double quotes is unquoted here. A value without quotes is expected to come back
    // unchanged.
    const auto unquoted = UnquoteText(assignment.mid(equals + 1).toStdString(), unquoteWhy);
    if (!unquoted)
        return caption + QStringLiteral(": %1: %2")
                             .arg(assignment.mid(equals + 1), QString::fromStdString(unquoteWhy));
    const QString value = QString::fromStdString(*unquoted);
    QString why;
    const auto text = Entered(*field, value, why);
    if (!text) return caption + QStringLiteral(": ") + why;
    // Set refusing the text means the value passed the filter but does not fit the record's field.
    if (!field->Set(record, *text))
        return caption + QStringLiteral(": \"%1\" does not fit the field").arg(value);
    return std::nullopt;
}

} // namespace

// Checks every assignment's form and duplicate fields before opening the file. It then applies all
// the assignments and collects every refusal, so one run reports all problems, and it saves only
// when none was refused.
int CmdSet(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Sets fields of a configuration file and saves it. Fields are named as kivo export "
        "names them: txtRIC[3]=1234, lstBaud[28]=2400 (a list item by its text or position), "
        "txtMAC[5]=0A, chkPocsInv=1, optSynth=true ('kivo fields' lists them all). A check or "
        "option takes 1, true or yes, or 0, false or no. A value in double quotes is read as "
        "'kivo diff' prints texts, with \\\" for a quote and \\\\ for a backslash inside: "
        "txtMsg[3]=\"Door \\\"A\\\" forced\" (quote it once more for the shell); any other value "
        "is taken as it is. Each field once. Each value goes through the window's key "
        "filter and validator and takes the window's form (a RIC gets its leading zeros, a "
        "MAC byte upper case). If any value is refused nothing is saved. The file is replaced "
        "atomically and keeps its other sections and keys; in a folder that takes no new file "
        "it is written in place, with a warning.\n"
        "Exit status: 0 saved, 2 a value or the file was refused (nothing saved), 1 wrong "
        "command line, 3 the disk failed."));
    parser.addPositionalArgument(QStringLiteral("FILE.Kivo9"),
                                 QStringLiteral("The configuration file to change."));
    parser.addPositionalArgument(QStringLiteral("FIELD=VALUE"),
                                 QStringLiteral("A field and its new value; one or more."),
                                 QStringLiteral("FIELD=VALUE..."));
    const QString syntax = QStringLiteral("set [options] FILE.Kivo9 FIELD=VALUE...");
    // At least two positional arguments are needed, the file and one assignment. 1 << 20 serves as
    // an upper bound no command line reaches.
    if (auto status = ParseCommandLine(parser, arguments, syntax, 2, 1 << 20)) return *status;

    const QString command = arguments[0];
    const QStringList positional = parser.positionalArguments();
    const QStringList assignments = positional.mid(1);
    std::vector<const FieldInfo*> named;
    for (const QString& a : assignments) {
        if (!a.contains('=')) {
            Tell(command, QStringLiteral("\"%1\" is not FIELD=VALUE").arg(a));
            return kExitUsage;
        }
        // One value per field: a second would silently win.
        const FieldInfo* field = FindField(a.section('=', 0, 0).toStdString());
        if (field && std::find(named.begin(), named.end(), field) != named.end()) {
            Tell(command, QStringLiteral("%1 is given twice; give each field once")
                              .arg(QString::fromStdString(field->name)));
            return kExitUsage;
        }
        // Unknown names push nullptr. The field && test keeps them from counting as repeats of one
        // another.
        named.push_back(field);
    }

    const QString path = positional[0];
    // Standard input is refused because the result is saved back to the same path.
    if (IsStdio(path)) {
        Tell(command, QStringLiteral("set changes a file where it is; - is not taken (kivo "
                                     "import - -o - edits a JSON record on its way)"));
        return kExitUsage;
    }
    EepromImage image{};
    ConfigurationRecord record;
    if (!OpenConfiguration(command, path, image, record)) return kExitInvalid;

    QStringList refused;
    // The record is changed in memory even when an assignment is refused. It is only written by
    // SaveConfiguration, which is never reached after a refusal.
    for (const QString& a : assignments)
        if (const auto why = Assign(a, record)) refused << *why;
    if (!refused.isEmpty()) {
        for (const QString& why : refused)
            Tell(command, why);
        return Refuse(command, path + QStringLiteral(" not changed"));
    }
    // An overlap in the Comp 2 ranges only warns; the file is still saved.
    if (Comp2Overlap(record.txtComp2)) Warn(command, QString::fromLatin1(kComp2OverlapText));

    // The file's result status becomes the command's exit status.
    return SaveConfiguration(command, OutputFile(path), record, image);
}

} // namespace kivo::cli
