// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordJson.h"

#include <cmath>
#include <variant>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>

#include "FieldCatalogue.h"
#include "RecordFields.h"

namespace kivo {

namespace {

// The record's members in order; the catalogue knows each element's kind and list.
template <class Visit> void ForEachMember(Visit visit) {
    // Visits every id from 0 to kFieldIdCount - 1 in order. RecordToJson takes its key order from
    // this, and RecordFromJsonObject takes from it which missing or wrong member is reported
    // first.
    for (int id = 0; id < kFieldIdCount; ++id)
        visit(static_cast<FieldId>(id));
}

QString KeyOf(FieldId id) {
    return QString::fromLatin1(MemberName(id));
}

// The ref points at one element: a text becomes a string decoded as Latin-1, an int becomes a JSON
// number, and any other alternative is read as the bool it must then hold.
QJsonValue ElementToJson(FieldRef ref) {
    if (const auto* text = std::get_if<std::string*>(&ref))
        return QString::fromLatin1(**text); // record texts are single-byte
    if (const auto* number = std::get_if<int*>(&ref)) return **number;
    return *std::get<bool*>(ref);
}

struct IntRange {
    int min, max;
};

// The numbers an int element accepts depend on its kind. A list of 3 items allows -1 to 2, a check
// box allows 0 to 1, and any other int allows 0 to 255.
IntRange RangeOf(const FieldInfo& field) {
    switch (field.kind) {
    case FieldKind::List:
        return {-1, static_cast<int>(field.items.size()) - 1}; // -1: no selection
    case FieldKind::Check:
        return {0, 1};
    default:
        return {0, 255}; // LayoutVersion, the image's layout byte
    }
}

// Sets one element from JSON; nullopt when it fits, else what is wrong with it.
std::optional<std::string> ElementFromJson(const QJsonValue& value, const FieldInfo& field,
                                           FieldRef ref) {
    // Each character must fit in one byte, so toLatin1 gives back exactly what was read; on
    // refusal the element keeps its old text.
    if (auto* text = std::get_if<std::string*>(&ref)) {
        if (!value.isString()) return "expected a string";
        const QString s = value.toString();
        for (const QChar c : s)
            if (c.unicode() > 0xFF) return "holds a character outside Latin-1";
        **text = s.toLatin1().toStdString();
        return std::nullopt;
    }
    if (auto* number = std::get_if<int*>(&ref)) {
        const IntRange range = RangeOf(field);
        const std::string allowed =
            "a whole number from " + std::to_string(range.min) + " to " + std::to_string(range.max);
        // JSON numbers arrive as doubles. With a three-item list, 2.5 fails the floor test and 3
        // is above max 2, so the cast below only sees whole numbers in range.
        if (!value.isDouble()) return "expected " + allowed;
        const double d = value.toDouble();
        if (d != std::floor(d) || d < range.min || d > range.max)
            return QString::number(d).toStdString() + " is not " + allowed;
        **number = static_cast<int>(d);
        return std::nullopt;
    }
    if (!value.isBool()) return "expected true or false";
    *std::get<bool*>(ref) = value.toBool();
    return std::nullopt;
}

// The error names the member and, for arrays, the failing index, e.g. "txtVer[1]: expected a
// string".
std::optional<std::string> MemberFromJson(FieldId id, const QJsonValue& value,
                                          ConfigurationRecord& record) {
    const std::string name(MemberName(id));
    // An element count of 0 marks a single value, kept as element 0.
    if (ElementCount(id) == 0) {
        if (auto why = ElementFromJson(value, CatalogueEntry(id, 0), RefOf(record, id, 0)))
            return name + ": " + *why;
        return std::nullopt;
    }
    const QJsonArray array = value.toArray();
    // Any other member must be an array of exactly ElementCount elements, each checked in order
    // until the first that fails.
    if (!value.isArray() || array.size() != ElementCount(id))
        return name + ": expected an array of " + std::to_string(ElementCount(id)) + " elements";
    for (int i = 0; i < ElementCount(id); ++i)
        if (auto why = ElementFromJson(array[i], CatalogueEntry(id, i), RefOf(record, id, i)))
            return name + "[" + std::to_string(i) + "]: " + *why;
    return std::nullopt;
}

} // namespace

QJsonObject RecordToJsonObject(const ConfigurationRecord& record) {
    ConfigurationRecord copy = record; // RefOf reaches into a modifiable record
    QJsonObject object;
    // Single values become plain JSON values; arrayed members become arrays in element order.
    ForEachMember([&](FieldId id) {
        const QString name = KeyOf(id);
        if (ElementCount(id) == 0) {
            object.insert(name, ElementToJson(RefOf(copy, id, 0)));
            return;
        }
        QJsonArray array;
        for (int i = 0; i < ElementCount(id); ++i)
            array.append(ElementToJson(RefOf(copy, id, i)));
        object.insert(name, array);
    });
    return object;
}

// One JSON value in compact form.
std::string Compact(const QJsonValue& value) {
    // The value is wrapped in a one-element array and the outer brackets are cut from the compact
    // text, so true becomes "[true]" and then "true".
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2).toStdString(); // without the brackets
}

std::string RecordToJson(const ConfigurationRecord& record) {
    // Members in the record's order; numbers of an array on one line, texts one per line, so
    // that a person can edit the file.
    const QJsonObject object = RecordToJsonObject(record);
    std::string text = "{";
    ForEachMember([&](FieldId id) {
        const QJsonValue value = object.value(KeyOf(id));
        // While text is still just "{" (size 1), the first member gets only a newline; each later
        // member gets ",\n". Every key is indented four spaces.
        text += std::string(text.size() > 1 ? ",\n" : "\n") + "    \"" +
                std::string(MemberName(id)) + "\": ";
        if (!value.isArray()) {
            text += Compact(value);
            return;
        }
        const QJsonArray array = value.toArray();
        // The first element decides the layout: numbers stay on the key's line as "[1, 2, 3]",
        // while other values go one per line, indented eight spaces, with the closing bracket on
        // its own line.
        const bool numbers = array.first().isDouble();
        text += "[";
        for (qsizetype i = 0; i < array.size(); ++i)
            text += (numbers ? (i ? ", " : "") : (i ? ",\n        " : "\n        ")) +
                    Compact(array[i]);
        text += numbers ? "]" : "\n    ]";
    });
    return text + "\n}\n";
}

std::optional<std::string> RecordFromJsonObject(const QJsonObject& object,
                                                ConfigurationRecord& record) {
    // Unknown keys are refused before any member is filled, by comparing each key with every
    // member name.
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        ForEachMember([&](FieldId id) { known = known || it.key() == KeyOf(id); });
        if (!known) return "unknown key \"" + it.key().toStdString() + "\"";
    }
    // Filling a copy leaves the caller's record unchanged unless every member and the final check
    // pass.
    ConfigurationRecord filled = record;
    std::optional<std::string> why;
    ForEachMember([&](FieldId id) {
        // Once a problem is found, later members are skipped, so only the first one is reported.
        if (why) return;
        const QJsonValue value = object.value(KeyOf(id));
        if (value.isUndefined())
            why = "missing key \"" + std::string(MemberName(id)) + "\"";
        else
            why = MemberFromJson(id, value, filled);
    });
    if (why) return why;
    // The two booleans must differ: both true or both false is refused.
    if (filled.optSynth == filled.optECTX)
        return std::string("optSynth and optECTX: exactly one must be true");
    record = std::move(filled);
    return std::nullopt;
}

// Parse errors are reported with the parser's byte offset. A valid document whose top level is not
// an object is refused.
std::optional<std::string> RecordFromJson(std::string_view json, ConfigurationRecord& record) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(json.data(), static_cast<qsizetype>(json.size())), &error);
    if (error.error != QJsonParseError::NoError)
        return "not valid JSON: " + error.errorString().toStdString() + " at offset " +
               std::to_string(error.offset);
    if (!document.isObject()) return std::string("expected a JSON object");
    return RecordFromJsonObject(document.object(), record);
}

} // namespace kivo
