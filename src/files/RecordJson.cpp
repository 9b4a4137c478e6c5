#include "RecordJson.h"

#include <cmath>
#include <span>
#include <variant>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>

#include "ListTables.h"

namespace kivo {

namespace {

using Record = ConfigurationRecord;

// Every record field is seen as a run of texts, integers or flags; a scalar is a run of one.
template <std::size_t N> std::span<std::string> Span(std::array<std::string, N>& a) {
    return a;
}
std::span<std::string> Span(std::string& s) {
    return {&s, 1};
}
template <std::size_t N> std::span<int> Span(std::array<int, N>& a) {
    return a;
}
std::span<int> Span(int& v) {
    return {&v, 1};
}
std::span<bool> Span(bool& v) {
    return {&v, 1};
}

using TextsOf = std::span<std::string> (*)(Record&);
using IntsOf = std::span<int> (*)(Record&);
using FlagsOf = std::span<bool> (*)(Record&);

struct IntRange {
    int min, max;
};
// The values an integer element may take, by its index.
using RangeOf = IntRange (*)(std::size_t index);

constexpr IntRange ListRange(std::size_t items) {
    return {-1, static_cast<int>(items) - 1};
}

struct JsonField {
    const char* name;
    bool array;
    std::variant<TextsOf, IntsOf, FlagsOf> field;
    RangeOf range = nullptr; // integer fields only
};

constexpr IntRange kCheckRange{0, 1};

// clang-format off
const JsonField kFields[] = {
    {"txtRIC",   true, +[](Record& r) { return Span(r.txtRIC); }},
    {"lstFunc",  true, +[](Record& r) { return Span(r.lstFunc); },
                       +[](std::size_t k) { return ListRange(FuncItemCount(static_cast<int>(k))); }},
    {"txtMsg",   true, +[](Record& r) { return Span(r.txtMsg); }},
    {"lstType",  true, +[](Record& r) { return Span(r.lstType); },
                       +[](std::size_t) { return ListRange(kTypeItems.size()); }},
    {"lstBaud",  true, +[](Record& r) { return Span(r.lstBaud); },
                       +[](std::size_t) { return ListRange(kBaudItems.size()); }},
    {"txtRepTimeOpen",        true,  +[](Record& r) { return Span(r.txtRepTimeOpen); }},
    {"txtRepTimeClose",       true,  +[](Record& r) { return Span(r.txtRepTimeClose); }},
    {"txtFilterTimeConstant", true,  +[](Record& r) { return Span(r.txtFilterTimeConstant); }},
    {"txtInServiceTime",      false, +[](Record& r) { return Span(r.txtInServiceTime); }},
    {"txtComp2",              true,  +[](Record& r) { return Span(r.txtComp2); }},
    {"txtPreTxDelay",         false, +[](Record& r) { return Span(r.txtPreTxDelay); }},
    {"txtPreTxHopCnt",        false, +[](Record& r) { return Span(r.txtPreTxHopCnt); }},
    {"txtPostTxDelay",        false, +[](Record& r) { return Span(r.txtPostTxDelay); }},
    {"txtPostTxHopCnt",       false, +[](Record& r) { return Span(r.txtPostTxHopCnt); }},
    {"chkPocsInv",       false, +[](Record& r) { return Span(r.chkPocsInv); },       +[](std::size_t) { return kCheckRange; }},
    {"chkMsgSuppress",   false, +[](Record& r) { return Span(r.chkMsgSuppress); },   +[](std::size_t) { return kCheckRange; }},
    {"chkCommsMonitor",  false, +[](Record& r) { return Span(r.chkCommsMonitor); },  +[](std::size_t) { return kCheckRange; }},
    {"chkTxTemperature", false, +[](Record& r) { return Span(r.chkTxTemperature); }, +[](std::size_t) { return kCheckRange; }},
    {"lstPortProtocol", true, +[](Record& r) { return Span(r.lstPortProtocol); },
                              +[](std::size_t) { return ListRange(kProtocolItems.size()); }},
    {"lstPortFormat",   true, +[](Record& r) { return Span(r.lstPortFormat); },
                              +[](std::size_t) { return ListRange(kFormatItems.size()); }},
    {"lstBaudKivo9",    true, +[](Record& r) { return Span(r.lstBaudKivo9); },
                              +[](std::size_t) { return ListRange(kRateItems.size()); }},
    {"txtMAC",   true,  +[](Record& r) { return Span(r.txtMAC); }},
    {"txtIP",    true,  +[](Record& r) { return Span(r.txtIP); }},
    {"optSynth", false, +[](Record& r) { return Span(r.optSynth); }},
    {"optECTX",  false, +[](Record& r) { return Span(r.optECTX); }},
    {"txtRCnt",  false, +[](Record& r) { return Span(r.txtRCnt); }},
    {"txtNCnt",  false, +[](Record& r) { return Span(r.txtNCnt); }},
    {"txtVer",   true,  +[](Record& r) { return Span(r.txtVer); }},
    {"LayoutVersion", false, +[](Record& r) { return Span(r.LayoutVersion); },
                             +[](std::size_t) { return IntRange{0, 255}; }},
};
// clang-format on

QJsonValue ToJson(const std::string& text) {
    return QString::fromLatin1(text);
}
QJsonValue ToJson(int value) {
    return value;
}
QJsonValue ToJson(bool value) {
    return value;
}

template <class T> QJsonValue FieldToJson(const JsonField& f, std::span<T> values) {
    if (!f.array) return ToJson(values.front());
    QJsonArray array;
    for (const T& v : values)
        array.append(ToJson(v));
    return array;
}

// One element from JSON; nullopt when it fits, else what is wrong with it.
std::optional<std::string> FromJson(const QJsonValue& v, const JsonField&, std::size_t,
                                    std::string& out) {
    if (!v.isString()) return "expected a string";
    const QString text = v.toString();
    for (const QChar c : text)
        if (c.unicode() > 0xFF) return "holds a character outside Latin-1";
    out = text.toLatin1().toStdString();
    return std::nullopt;
}

std::optional<std::string> FromJson(const QJsonValue& v, const JsonField& f, std::size_t index,
                                    int& out) {
    const IntRange range = f.range(index);
    const std::string allowed =
        "a whole number from " + std::to_string(range.min) + " to " + std::to_string(range.max);
    if (!v.isDouble()) return "expected " + allowed;
    const double d = v.toDouble();
    if (d != std::floor(d) || d < range.min || d > range.max)
        return QString::number(d).toStdString() + " is not " + allowed;
    out = static_cast<int>(d);
    return std::nullopt;
}

std::optional<std::string> FromJson(const QJsonValue& v, const JsonField&, std::size_t, bool& out) {
    if (!v.isBool()) return "expected true or false";
    out = v.toBool();
    return std::nullopt;
}

template <class T>
std::optional<std::string> FieldFromJson(const JsonField& f, const QJsonValue& value,
                                         std::span<T> values) {
    const std::string name = f.name;
    if (!f.array) {
        if (auto why = FromJson(value, f, 0, values.front())) return name + ": " + *why;
        return std::nullopt;
    }
    const QJsonArray array = value.toArray();
    if (!value.isArray() || static_cast<std::size_t>(array.size()) != values.size())
        return name + ": expected an array of " + std::to_string(values.size()) + " elements";
    for (std::size_t i = 0; i < values.size(); ++i)
        if (auto why = FromJson(array[static_cast<qsizetype>(i)], f, i, values[i]))
            return name + "[" + std::to_string(i) + "]: " + *why;
    return std::nullopt;
}

} // namespace

QJsonObject RecordToJsonObject(const ConfigurationRecord& record) {
    ConfigurationRecord copy = record; // the accessors are shared with the import
    QJsonObject object;
    for (const JsonField& f : kFields)
        object.insert(QString::fromLatin1(f.name),
                      std::visit([&](auto of) { return FieldToJson(f, of(copy)); }, f.field));
    return object;
}

std::string RecordToJson(const ConfigurationRecord& record) {
    return QJsonDocument(RecordToJsonObject(record)).toJson(QJsonDocument::Indented).toStdString();
}

std::optional<std::string> RecordFromJsonObject(const QJsonObject& object,
                                                ConfigurationRecord& record) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const JsonField& f : kFields)
            known = known || it.key() == QLatin1String(f.name);
        if (!known) return "unknown key \"" + it.key().toStdString() + "\"";
    }
    ConfigurationRecord filled = record;
    for (const JsonField& f : kFields) {
        const QJsonValue value = object.value(QString::fromLatin1(f.name));
        if (value.isUndefined()) return std::string("missing key \"") + f.name + "\"";
        auto why =
            std::visit([&](auto of) { return FieldFromJson(f, value, of(filled)); }, f.field);
        if (why) return why;
    }
    if (filled.optSynth == filled.optECTX)
        return std::string("optSynth and optECTX: exactly one must be true");
    record = std::move(filled);
    return std::nullopt;
}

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
