// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfigDiff.h"

#include <QJsonArray>

#include "CliSupport.h"
#include "Decode.h"
#include "Layout.h"
#include "RecordJson.h"

namespace kivo::cli {

namespace {

// A field's value as kivo export writes it.
QJsonValue ValueJson(const FieldInfo& field, const QJsonObject& record) {
    // Array fields such as txtRIC[2] share one JSON member, and `index` picks the element, so each
    // element is reported on its own.
    const QJsonValue member = record.value(QString::fromLatin1(field.Member()));
    return field.IsArrayElement() ? member.toArray().at(field.index) : member;
}

// Every byte of the run in hexadecimal, without blanks.
QString HexBytes(const EepromImage& image, const ByteRun& run) {
    QString hex;
    // Both ends of the run are included. A run from 2600 to 2601 gives four hex digits, one pair
    // per byte.
    for (int a = run.first; a <= run.last; ++a)
        hex += FromRecordText(Hex2(image[static_cast<std::size_t>(a)]));
    return hex;
}

} // namespace

Differences Compare(const Configuration& a, const Configuration& b) {
    // The argument order carries through to every output: `a` is the side whose value comes first,
    // as in "0000001 → 0000002".
    return CompareConfigurations(a.image, a.record, b.image, b.record);
}

QStringList DifferenceLines(const Differences& d, const Configuration& a, const Configuration& b) {
    QStringList lines;
    for (const std::string& line : DescribeDifferences(d, a.image, a.record, b.image, b.record))
        lines << QString::fromStdString(line);
    return lines;
}

QJsonObject DifferenceJson(const Differences& d, const Configuration& a, const Configuration& b) {
    // Each record is converted to JSON once, here, and every differing field then reads its values
    // from these two objects.
    const QJsonObject recordA = RecordToJsonObject(a.record);
    const QJsonObject recordB = RecordToJsonObject(b.record);
    QJsonArray fields;
    for (const FieldInfo* field : d.fields)
        fields.append(QJsonObject{{"field", QString::fromStdString(field->name)},
                                  {"caption", QString::fromStdString(field->caption)},
                                  {"a", ValueJson(*field, recordA)},
                                  {"b", ValueJson(*field, recordB)}});
    QJsonArray bytes;
    for (const ByteRun& run : d.bytes)
        bytes.append(
            QJsonObject{{"first", run.first},
                        {"last", run.last},
                        {"where", run.row ? QJsonValue(QString::fromStdString(run.row->caption))
                                          : QJsonValue()},
                        {"a", HexBytes(a.image, run)},
                        {"b", HexBytes(b.image, run)}});
    return QJsonObject{{"fields", fields}, {"bytes", bytes}};
}

} // namespace kivo::cli
