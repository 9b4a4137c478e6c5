#include "FieldNames.h"

#include <algorithm>
#include <vector>

#include "CliSupport.h"

namespace kivo::cli {

namespace {

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Edits (insert, delete, replace a character) between two names, letter case ignored.
qsizetype EditDistance(const QString& a, const QString& b) {
    const QString x = a.toLower(), y = b.toLower();
    std::vector<qsizetype> row(static_cast<std::size_t>(y.size()) + 1);
    for (qsizetype j = 0; j <= y.size(); ++j)
        row[static_cast<std::size_t>(j)] = j;
    for (qsizetype i = 1; i <= x.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= y.size(); ++j) {
            const auto k = static_cast<std::size_t>(j);
            const qsizetype above = row[k];
            row[k] =
                std::min({row[k] + 1, row[k - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

// Every name a command takes: the elements' names, and the members' (for kivo fields).
QStringList KnownNames() {
    QStringList names;
    for (const FieldInfo& field : FieldCatalogue()) {
        names << QString::fromStdString(field.name);
        if (field.IsArrayElement() && field.index == 0) names << Latin1(field.Member());
    }
    return names;
}

} // namespace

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
        return QStringLiteral("up to %1 characters").arg(kMaxMessageLength);
    case KeyFilter::Digits:
        return QStringLiteral("digits");
    case KeyFilter::Hex:
        return QStringLiteral("hexadecimal digits");
    case KeyFilter::None:
        break;
    }
    return QStringLiteral("text");
}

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
    if (elements.size() > 1)
        return QStringLiteral("%1: %2 has elements %2[0] to %2[%3]")
            .arg(name, member)
            .arg(elements.size() - 1);
    // The nearest names: the same but for letter case, else a few edits away.
    const QStringList known = KnownNames();
    const qsizetype allowed = std::max<qsizetype>(2, name.size() / 3);
    qsizetype best = allowed + 1;
    QStringList nearest;
    for (const QString& candidate : known) {
        const qsizetype distance =
            candidate.compare(name, Qt::CaseInsensitive) == 0 ? 0 : EditDistance(name, candidate);
        if (distance < best) {
            best = distance;
            nearest.clear();
        }
        if (distance == best && nearest.size() < 3) nearest << candidate;
    }
    QString text = QStringLiteral("%1: no such field").arg(name);
    if (!nearest.isEmpty())
        text += QStringLiteral("; did you mean %1?").arg(nearest.join(QStringLiteral(", ")));
    return text + QStringLiteral(" ('kivo fields' lists them all)");
}

} // namespace kivo::cli
