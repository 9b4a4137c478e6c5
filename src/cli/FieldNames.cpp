// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldNames.h"

#include "CliSupport.h"
#include "NearestNames.h"

namespace kivo::cli {

namespace {

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Every name a command takes: the elements' names, and the members' (for kivo fields).
QStringList KnownNames() {
    QStringList names;
    for (const FieldInfo& field : FieldCatalogue()) {
        names << QString::fromStdString(field.name);
        // A member's name is added only alongside its element with index 0, so each member appears
        // once among the candidates, not once per element.
        if (field.IsArrayElement() && field.index == 0) names << Latin1(field.Member());
    }
    return names;
}

} // namespace

// A value outside the four cases falls through the switch and gets an empty string.
QString KindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Text:
        return QStringLiteral("text");
    case FieldKind::List:
        return QStringLiteral("list");
    case FieldKind::Check:
        return QStringLiteral("check");
    case FieldKind::Option:
        return QStringLiteral("option");
    }
    return {};
}

QString AllowedValues(const FieldInfo& field) {
    // List, check and option fields answer from their kind alone. A text field falls through to
    // its rule's range, then the fixed layout-version range, then its key filter, with plain
    // "text" last.
    switch (field.kind) {
    case FieldKind::List: {
        QStringList items;
        for (const ListItem& item : field.items)
            items << Latin1(item.text);
        return items.join(QStringLiteral(", "));
    }
    case FieldKind::Check:
        return QStringLiteral("0 or 1");
    case FieldKind::Option:
        return QStringLiteral("true or false (1 or 0)");
    case FieldKind::Text:
        break;
    }
    if (field.rule) return QString::fromStdString(RuleRange(*field.rule));
    if (field.id == FieldId::LayoutVersion) return QStringLiteral("0 - 255");
    switch (field.keys) {
    case KeyFilter::Message:
        // As diff prints it and set takes it: QuotedText.h.
        return QStringLiteral("up to %1 characters, as is or in double quotes with \\\" and "
                              "\\\\ inside")
            .arg(kMaxMessageLength);
    case KeyFilter::Digits:
        return QStringLiteral("digits");
    case KeyFilter::Hex:
        return QStringLiteral("hexadecimal digits");
    case KeyFilter::None:
        break;
    }
    return QStringLiteral("text");
}

// The field's source decides first. Only a field the form fills is then judged by whether it is
// stored in the image.
std::optional<QString> NotSettable(const FieldInfo& field) {
    switch (field.source) {
    case FieldSource::Derived:
        return QStringLiteral("is derived from the transmit frequency and channel spacing");
    case FieldSource::Unit:
        return QStringLiteral("comes from the unit");
    case FieldSource::Save:
        return QStringLiteral("is written by every save");
    case FieldSource::Form:
        break;
    }
    return field.Stored() ? std::nullopt
                          : std::optional(QStringLiteral("is not stored in the image"));
}

// An exact catalogue match wins and returns that one entry. Otherwise every array element whose
// member name equals `name` is gathered, in catalogue order; with no match of either kind the
// result is empty.
std::vector<const FieldInfo*> FieldsNamed(const QString& name) {
    std::vector<const FieldInfo*> fields;
    if (const FieldInfo* field = FindField(name.toStdString())) {
        fields.push_back(field);
        return fields;
    }
    for (const FieldInfo& field : FieldCatalogue())
        if (field.IsArrayElement() && Latin1(field.Member()) == name) fields.push_back(&field);
    return fields;
}

QString UnknownFieldText(const QString& name) {
    // A member's name, with or without an index it doesn't have: say which elements it has.
    const QString member = name.section('[', 0, 0);
    const std::vector<const FieldInfo*> elements = FieldsNamed(member);
    // More than one element means the name is a member, and the message gives its index range: for
    // 4 elements, "%2[0] to %2[3]". A single match falls through to the spelling suggestions.
    if (elements.size() > 1)
        return QStringLiteral("%1: %2 has elements %2[0] to %2[%3]")
            .arg(name, member)
            .arg(elements.size() - 1);
    // The whole name, index included, is compared with every element and member name from
    // KnownNames.
    const QStringList nearest = NearestNames(name, KnownNames());
    QString text = QStringLiteral("%1: no such field").arg(name);
    if (!nearest.isEmpty())
        text += QStringLiteral("; did you mean %1?").arg(nearest.join(QStringLiteral(", ")));
    return text + QStringLiteral(" ('kivo fields' lists them all)");
}

} // namespace kivo::cli
