// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldRules.h"

#include <QLineEdit>

#include "FieldCatalogue.h"
#include "FieldGuard.h"
#include "FormControls.h"

namespace kivo::editor {

namespace {

// The catalogue holds each field's key filter and rule; the window adds what an emptied field
// becomes when it is left.
FieldRule RuleFor(const FieldInfo& field) {
    const QString emptyText = field.keys == KeyFilter::Hex       ? QStringLiteral("00")
                              : field.keys == KeyFilter::Message ? QString()
                                                                 : QStringLiteral("0");
    return FieldRule{field.keys, field.rule, emptyText};
}

} // namespace

void GuardFields(FormControls& c, FieldGuard& guard) {
    for (const FieldControl& f : c.fields)
        if (f.field->kind == FieldKind::Text && (f.field->keys != KeyFilter::None || f.field->rule))
            guard.guard(static_cast<QLineEdit*>(f.control), RuleFor(*f.field));
}

} // namespace kivo::editor
