// SPDX-License-Identifier: GPL-3.0-or-later
// kivo fields [NAME...]: the field names the other commands take, from the field catalogue.
#include <QJsonArray>
#include <QJsonObject>

#include "CliSupport.h"
#include "Commands.h"
#include "FieldNames.h"
#include "TextTable.h"

namespace kivo::cli {

namespace {

// Fields the image does not hold show "-". A field of width 1 or less shows its one address. A
// wider field shows its first and last byte inclusive: address 40 with width 4 gives "40-43".
QString AddressText(const FieldInfo& field) {
    if (!field.Stored()) return QStringLiteral("-");
    if (field.width <= 1) return QString::number(field.address);
    return QStringLiteral("%1-%2").arg(field.address).arg(field.address + field.width - 1);
}

// Builds one JSON object per field with the keys the --json help promises. "address" is JSON null
// when the field is not stored, while "width" is always written. The unit text is built from its
// data pointer and explicit size, so it is read as Latin-1 without relying on a terminator.
QJsonObject FieldJson(const FieldInfo& field) {
    QJsonObject object{
        {"name", QString::fromStdString(field.name)},
        {"caption", QString::fromStdString(field.caption)},
        {"kind", KindName(field.kind)},
        {"allowed", AllowedValues(field)},
        {"unit", QString::fromLatin1(field.unit.data(), static_cast<qsizetype>(field.unit.size()))},
        {"address", field.Stored() ? QJsonValue(field.address) : QJsonValue()},
        {"width", field.width},
        {"settable", !NotSettable(field)}};
    // Only list fields get an "items" key. The other kinds leave it out rather than writing an
    // empty array.
    if (field.kind == FieldKind::List) {
        QJsonArray items;
        for (const ListItem& item : field.items)
            items.append(
                QString::fromLatin1(item.text.data(), static_cast<qsizetype>(item.text.size())));
        object.insert("items", items);
    }
    return object;
}

} // namespace

// Picks the fields (all of them, or the ones named), refuses the command if any name is unknown,
// and then prints either a JSON array or an aligned table. It returns kExitOk, kExitInvalid, or
// the status the parser hands back.
int CmdFields(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Lists the fields of a configuration as export, import, set, check and diff name them: "
        "name, caption, kind (text, list, check, option), unit, image address (first-last "
        "byte; - for fields the image does not hold) and the values allowed. Fields marked "
        "read-only come from the unit or are derived, and cannot be set. With NAME, only "
        "those fields: a field (txtRIC[3]) or every element of an array (txtRIC)."));
    parser.addPositionalArgument(QStringLiteral("NAME"),
                                 QStringLiteral("A field or array name; any number."),
                                 QStringLiteral("[NAME...]"));
    AddJsonOption(parser, QStringLiteral("Print a JSON array, one object per field: name, "
                                         "caption, kind, allowed, items (lists), unit, "
                                         "address (null when not stored), width, settable."));
    // The positional count may be 0 to 1 << 20, which puts no practical limit on the number of
    // NAMEs. A returned status ends the command at once.
    if (auto status = ParseCommandLine(parser, arguments,
                                       QStringLiteral("fields [options] [NAME...]"), 0, 1 << 20))
        return *status;

    const QString command = arguments[0];
    // Holds pointers to catalogue entries rather than copies. With no NAME given, it holds every
    // catalogue field in catalogue order.
    std::vector<const FieldInfo*> fields;
    if (parser.positionalArguments().isEmpty())
        for (const FieldInfo& field : FieldCatalogue())
            fields.push_back(&field);
    QStringList unknown;
    // Names are resolved in the order given, and their matches are appended as they are.
    // Duplicates are kept, so "txtRIC txtRIC[3]" lists txtRIC[3] twice.
    for (const QString& name : parser.positionalArguments()) {
        const auto named = FieldsNamed(name);
        if (named.empty()) unknown << UnknownFieldText(name);
        fields.insert(fields.end(), named.begin(), named.end());
    }
    // Every unknown name is reported, not just the first, and nothing is listed in that case. A
    // single mistyped name therefore yields no partial output and exits kExitInvalid.
    if (!unknown.isEmpty()) {
        for (const QString& why : unknown)
            Tell(command, why);
        return kExitInvalid;
    }

    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray array;
        for (const FieldInfo* field : fields)
            array.append(FieldJson(*field));
        PrintJson(array);
        return kExitOk;
    }
    // The values allowed last: a long list of items then pads no other column.
    QList<QStringList> rows{{"Name", "Caption", "Kind", "Unit", "Address", "Allowed"}};
    // The Kind column carries ", read-only" for fields that cannot be set, so the table needs no
    // extra column for it.
    for (const FieldInfo* field : fields)
        rows.append(
            {QString::fromStdString(field->name), QString::fromStdString(field->caption),
             KindName(field->kind) +
                 (NotSettable(*field) ? QStringLiteral(", read-only") : QString()),
             QString::fromLatin1(field->unit.data(), static_cast<qsizetype>(field->unit.size())),
             AddressText(*field), AllowedValues(*field)});
    PrintOut(AlignColumns(rows));
    return kExitOk;
}

} // namespace kivo::cli
