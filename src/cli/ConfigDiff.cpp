#include "ConfigDiff.h"

#include <QJsonArray>

#include "CliSupport.h"
#include "Decode.h"
#include "Layout.h"
#include "RecordJson.h"

namespace kivo::cli {

namespace {

// A field's value for a person: list items by their text, free texts quoted.
QString ValueText(const FieldInfo& field, const ConfigurationRecord& record) {
    const QString text = FromRecordText(field.Display(record));
    switch (field.kind) {
    case FieldKind::Check:
    case FieldKind::Option:
        return text == QLatin1String("1") ? QStringLiteral("yes") : QStringLiteral("no");
    case FieldKind::Text:
        if (field.id == FieldId::txtMsg || field.id == FieldId::txtVer) return '"' + text + '"';
        return text;
    case FieldKind::List:
        return text;
    }
    return text;
}

// A field's value as kivo export writes it.
QJsonValue ValueJson(const FieldInfo& field, const QJsonObject& record) {
    const QJsonValue member = record.value(QString::fromLatin1(field.Member()));
    return field.IsArrayElement() ? member.toArray().at(field.index) : member;
}

QString RunText(const ByteRun& run) {
    const int count = run.last - run.first + 1;
    return count == 1
               ? QString::number(run.first)
               : QStringLiteral("%1 to %2 (%3 bytes)").arg(run.first).arg(run.last).arg(count);
}

QString Bytes(const EepromImage& image, const ByteRun& run, int shown) {
    if (run.last - run.first + 1 > shown) return QStringLiteral("…");
    QStringList bytes;
    for (int a = run.first; a <= run.last; ++a)
        bytes << FromRecordText(Hex2(image[static_cast<std::size_t>(a)]));
    return bytes.join(' ');
}

QString RowCaption(const ByteRun& run) {
    const LayoutRow* row = RowAtAddress(run.first);
    return row ? QString::fromStdString(row->caption) : QString();
}

constexpr int kShownBytes = 16; // longer runs give their addresses only

} // namespace

Differences Compare(const Configuration& a, const Configuration& b) {
    return CompareConfigurations(a.image, a.record, b.image, b.record);
}

QStringList DifferenceLines(const Differences& d, const Configuration& a, const Configuration& b) {
    QStringList lines;
    for (const FieldInfo* field : d.fields)
        lines << QStringLiteral("%1 (%2): %3 → %4")
                     .arg(QString::fromStdString(field->caption),
                          QString::fromStdString(field->name), ValueText(*field, a.record),
                          ValueText(*field, b.record));
    for (const ByteRun& run : d.bytes) {
        const QString caption = RowCaption(run);
        const QString where = caption.isEmpty()
                                  ? QStringLiteral("Spare bytes ")
                                  : QStringLiteral("Bytes of %1 that read the same, ").arg(caption);
        lines << where + RunText(run) + QStringLiteral(": ") + Bytes(a.image, run, kShownBytes) +
                     QStringLiteral(" → ") + Bytes(b.image, run, kShownBytes);
    }
    return lines;
}

QJsonObject DifferenceJson(const Differences& d, const Configuration& a, const Configuration& b) {
    const QJsonObject recordA = RecordToJsonObject(a.record);
    const QJsonObject recordB = RecordToJsonObject(b.record);
    QJsonArray fields;
    for (const FieldInfo* field : d.fields)
        fields.append(QJsonObject{{"field", QString::fromStdString(field->name)},
                                  {"caption", QString::fromStdString(field->caption)},
                                  {"a", ValueJson(*field, recordA)},
                                  {"b", ValueJson(*field, recordB)}});
    QJsonArray bytes;
    for (const ByteRun& run : d.bytes) {
        const QString caption = RowCaption(run);
        const auto hex = [&](const EepromImage& image) {
            return Bytes(image, run, kEepromSize).remove(' ');
        };
        bytes.append(QJsonObject{{"first", run.first},
                                 {"last", run.last},
                                 {"where", caption.isEmpty() ? QJsonValue() : caption},
                                 {"a", hex(a.image)},
                                 {"b", hex(b.image)}});
    }
    return QJsonObject{{"fields", fields}, {"bytes", bytes}};
}

} // namespace kivo::cli
