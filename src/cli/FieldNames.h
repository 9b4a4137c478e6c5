// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Field names as the commands take them (the JSON record's keys, "txtRIC[3]"): what a field
// allows, whether it can be set, and the names a misspelt one was probably meant to be.
#include <optional>

#include <QString>
#include <QStringList>

#include "FieldCatalogue.h"

namespace kivo::cli {

// "text", "list", "check" or "option".
QString KindName(FieldKind kind);
// What a value of the field may be, for people: a rule's range, a list's items, "0 or 1".
QString AllowedValues(const FieldInfo& field);
// Why nobody sets the field (derived, read from the unit, not stored); nothing when it can be.
std::optional<QString> NotSettable(const FieldInfo& field);
// The catalogue's entries a name stands for: one element ("txtRIC[3]"), or every element of a
// member ("txtRIC"). Empty when the name is no field's.
std::vector<const FieldInfo*> FieldsNamed(const QString& name);
// "no such field ...; did you mean txtRIC[3]?" for a name FindField does not know.
QString UnknownFieldText(const QString& name);

} // namespace kivo::cli
