// SPDX-License-Identifier: GPL-3.0-or-later
#include "VersionFacts.h"

#include <array>

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include "Profile.h"

namespace kivo::history {

namespace {

struct ActionRow {
    Action action;
    const char* name;
};
// ActionName and ActionFromName both search this table. An Action without a row is written as "?"
// and cannot be read back.
constexpr std::array<ActionRow, 6> kActions{{
    {Action::Read, "read"},
    {Action::Backup, "backup"},
    {Action::Write, "write"},
    {Action::WriteChanges, "write changes"},
    {Action::MacWrite, "MAC write"},
    {Action::Provisioned, "provisioned"},
}};

// One row per fact: its key in the [History] section and in the index line.
struct FactRow {
    const char* profileKey;
    const char* jsonKey;
    // A pointer to member lets one loop read and write every fact of VersionFacts.
    std::string VersionFacts::*member;
    bool latin1; // version lines are the unit's single-byte text; the rest is UTF-8
};
// Every row is required when reading: FactsOfFileText and ParseIndexLine reject text that lacks
// any of these keys.
constexpr std::array<FactRow, 8> kFacts{{
    {"Unit", "unit", &VersionFacts::unit, false},
    {"Time", "time", &VersionFacts::time, false},
    {"Version Line 1", "versionLine1", &VersionFacts::versionLine1, true},
    {"Version Line 2", "versionLine2", &VersionFacts::versionLine2, true},
    {"SHA-256", "sha256", &VersionFacts::sha256, false},
    {"Written File", "writtenFile", &VersionFacts::writtenFile, false},
    {"Host", "host", &VersionFacts::host, false},
    {"User", "user", &VersionFacts::user, false},
}};
constexpr const char* kActionKey = "Action";
constexpr const char* kActionJson = "action";
constexpr const char* kFileJson = "file";

// A value on one profile line: CR, LF and NUL become blanks.
std::string OneLine(std::string text) {
    // Keeps a value from spilling onto a second profile line. The change is lossy, so these
    // characters do not survive a round trip.
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    return text;
}

QString ToJson(const std::string& text, bool latin1) {
    // Latin-1 maps each byte to one character, so every byte of the unit's text survives the JSON
    // round trip. The other facts go through UTF-8.
    return latin1 ? QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))
                  : QString::fromStdString(text);
}

std::string FromJson(const QString& text, bool latin1) {
    // toLatin1 reverses fromLatin1 byte for byte; a character above U+00FF has no Latin-1 byte.
    return latin1 ? text.toLatin1().toStdString() : text.toStdString();
}

} // namespace

const char* ActionName(Action action) {
    for (const ActionRow& row : kActions)
        if (row.action == action) return row.name;
    // "?" for an Action the table lacks; ActionFromName rejects it on reading.
    return "?";
}

std::optional<Action> ActionFromName(std::string_view name) {
    for (const ActionRow& row : kActions)
        if (name == row.name) return row.action;
    return std::nullopt;
}

std::string WithFactsSection(std::string_view text, const VersionFacts& facts) {
    std::string result =
        ProfileSetValue(text, kSectionHistory, kActionKey, ActionName(facts.action));
    for (const FactRow& row : kFacts)
        result =
            ProfileSetValue(result, kSectionHistory, row.profileKey, OneLine(facts.*row.member));
    return result;
}

std::optional<VersionFacts> FactsOfFileText(std::string_view text) {
    const auto action = ProfileLookup(text, kSectionHistory, kActionKey);
    // Without an Action key the text is not a version file. An unknown action or any missing fact
    // also rejects it, so the facts are all or nothing.
    if (!action) return std::nullopt;
    VersionFacts facts;
    const auto known = ActionFromName(*action);
    if (!known) return std::nullopt;
    facts.action = *known;
    for (const FactRow& row : kFacts) {
        auto value = ProfileLookup(text, kSectionHistory, row.profileKey);
        if (!value) return std::nullopt;
        facts.*row.member = std::move(*value);
    }
    return facts;
}

std::string IndexLine(const VersionFacts& facts, const std::string& file) {
    QJsonObject json{{kActionJson, ActionName(facts.action)},
                     {kFileJson, QString::fromStdString(file)}};
    for (const FactRow& row : kFacts)
        json.insert(row.jsonKey, ToJson(facts.*row.member, row.latin1));
    // Compact output has no line breaks, and breaks inside values are escaped, so each version
    // stays one index line.
    return QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<std::pair<VersionFacts, std::string>> ParseIndexLine(std::string_view line) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(line.data(), static_cast<qsizetype>(line.size())), &error);
    // Torn or foreign lines fail here or below, and ReadIndex counts them as unread.
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject json = document.object();
    VersionFacts facts;
    const auto action = ActionFromName(json.value(kActionJson).toString().toStdString());
    const QString file = json.value(kFileJson).toString();
    // A line needs a known action, a non-empty file and every fact as a string.
    if (!action || file.isEmpty()) return std::nullopt;
    facts.action = *action;
    for (const FactRow& row : kFacts) {
        const QJsonValue value = json.value(row.jsonKey);
        if (!value.isString()) return std::nullopt;
        facts.*row.member = FromJson(value.toString(), row.latin1);
    }
    return std::pair{facts, file.toStdString()};
}

std::string UtcTimeNow() {
    // A UTC time in this format gives one fixed form, which lets Scan's sort and Units compare
    // times as strings.
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

std::string LocalTimeText(const std::string& utc) {
    const QDateTime time = QDateTime::fromString(QString::fromStdString(utc), Qt::ISODateWithMs);
    // When the text does not parse, it is returned unchanged rather than empty.
    if (!time.isValid()) return utc;
    return time.toLocalTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

} // namespace kivo::history
