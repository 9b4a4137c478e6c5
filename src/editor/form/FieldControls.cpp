// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QRadioButton>
#include <stdexcept>

#include "FieldCatalogue.h"
#include "FormControls.h"
#include "WidgetFactory.h"

namespace kivo::editor {

namespace {

// The object name of an entry's control: control arrays are named "txtRIC_3".
QString ObjectName(const FieldInfo& field) {
    // Array elements are named by ArrayName from the member name and index ("txtRIC_3"); other
    // fields use the member name itself.
    const std::string member(field.Member());
    return field.IsArrayElement() ? ArrayName(member.c_str(), static_cast<std::size_t>(field.index))
                                  : QString::fromStdString(member);
}

// The kind is checked strictly: a Check field needs a QCheckBox and an Option field a
// QRadioButton, not just any button.
bool OfKind(const QWidget* control, FieldKind kind) {
    switch (kind) {
    case FieldKind::Text:
        return qobject_cast<const QLineEdit*>(control) != nullptr;
    case FieldKind::List:
        return qobject_cast<const QComboBox*>(control) != nullptr;
    case FieldKind::Check:
        return qobject_cast<const QCheckBox*>(control) != nullptr;
    case FieldKind::Option:
        return qobject_cast<const QRadioButton*>(control) != nullptr;
    }
    // Reached only for a kind value outside the listed ones, which is then never a match.
    return false;
}

} // namespace

void IndexFieldControls(FormControls& c, const QWidget* form) {
    // A multi-hash keeps every widget of a name, so duplicates can be seen below. Widgets without
    // a name are skipped.
    QMultiHash<QString, QWidget*> byName;
    for (QWidget* widget : form->findChildren<QWidget*>())
        if (!widget->objectName().isEmpty()) byName.insert(widget->objectName(), widget);

    // Clearing first means a second call rebuilds the index instead of appending to it.
    c.fields.clear();
    for (const FieldInfo& field : FieldCatalogue()) {
        const QString name = ObjectName(field);
        const QList<QWidget*> found = byName.values(name);
        // Only Save fields may have no control at all. Every other missing, duplicated or wrongly
        // typed control stops the index.
        if (found.isEmpty() && field.source == FieldSource::Save) continue;
        if (found.size() != 1 || !OfKind(found.front(), field.kind))
            throw std::logic_error("the form has no single control of the right kind named " +
                                   name.toStdString());
        // Entries are kept in catalogue order, which WatchRecordEdits then walks.
        c.fields.push_back({&field, found.front()});
    }
}

} // namespace kivo::editor
