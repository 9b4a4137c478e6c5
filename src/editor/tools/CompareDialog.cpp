// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompareDialog.h"

#include <algorithm>
#include <unordered_map>

#include "FormHistory.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "RecordDiff.h"
#include "WidgetFactory.h"

namespace kivo::editor {

namespace {

enum Column { ColumnField, ColumnForm, ColumnUnit, ColumnTake, ColumnCount };

// Makes a read-only cell: the flags leave out Qt::ItemIsEditable, so nothing in the table can be
// typed over.
QTableWidgetItem* Cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setToolTip(text); // a long message shows whole
    return item;
}

} // namespace

// Keeps the order DifferingFields gives, because erase_if only removes the fields whose source is
// FieldSource::Unit and leaves the rest in place.
std::vector<const FieldInfo*> ComparedFields(const ConfigurationRecord& form,
                                             const ConfigurationRecord& unit) {
    std::vector<const FieldInfo*> fields = DifferingFields(form, unit);
    std::erase_if(fields, [](const FieldInfo* f) { return f->source == FieldSource::Unit; });
    return fields;
}

// Builds one key per control name and sorts the fields by comparing keys as vectors, element by
// element. For example, a control on tab page 2, inner page 0, found 40th gets {2, 0, 40}, and one
// on page 1 gets {1, ..., ...}, so it comes first.
void SortInFormOrder(std::vector<const FieldInfo*>& fields, const QWidget* window) {
    // Where a control sits: the page of each tab control around it, outermost first, then its
    // place among the window's controls (group by group within a page).
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    std::unordered_map<QString, std::vector<qsizetype>> position;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QString name = controls[i]->objectName();
        // A control with no object name can't match a field. When two controls share a name, the
        // first that findChildren returns decides the place.
        if (name.isEmpty() || position.contains(name)) continue;
        std::vector<qsizetype> key;
        // Walks up from the control to the window. Each ancestor that is a page of a QTabWidget's
        // stacked widget adds its page index at the front, so the outermost tab ends up first.
        for (const QWidget* w = controls[i]; w && w != window; w = w->parentWidget())
            if (const auto* stack = qobject_cast<const QStackedWidget*>(w->parentWidget());
                stack && qobject_cast<const QTabWidget*>(stack->parentWidget()))
                key.insert(key.begin(), stack->indexOf(const_cast<QWidget*>(w)));
        // The control's index in the findChildren list breaks ties between controls on the same
        // pages.
        key.push_back(i);
        position.emplace(name, std::move(key));
    }
    // A field with no control gets a key whose first element is the number of controls. No page
    // index or control index reaches that number, so these fields sort after every placed one.
    const std::vector<qsizetype> unknown{controls.size()};
    const auto at = [&](const FieldInfo* field) -> const std::vector<qsizetype>& {
        const auto found = position.find(ControlName(*field));
        return found == position.end() ? unknown : found->second;
    };
    // stable_sort keeps fields with equal keys, such as unplaced ones, in the order ComparedFields
    // gave them.
    std::stable_sort(fields.begin(), fields.end(),
                     [&](const FieldInfo* a, const FieldInfo* b) { return at(a) < at(b); });
}

// `form` is called again on every refresh, while `unit` is a fixed copy of one reading. `take`
// receives the fields the user chose.
CompareDialog::CompareDialog(QWidget* parent, RecordFn form, ConfigurationRecord unit,
                             QStringList byteLines, TakeFn take)
    : QDialog(parent), form_(std::move(form)), unit_(std::move(unit)), take_(std::move(take)) {
    setObjectName("frmCompare");
    setWindowTitle("Compare with Unit");
    auto* layout = new QVBoxLayout(this);

    summary_ = new QLabel(this);
    summary_->setObjectName("lblCompareSummary");
    layout->addWidget(summary_);

    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName("tblCompare");
    table_->setHorizontalHeaderLabels({"Field", "In the window", "In the unit", ""});
    table_->verticalHeader()->hide();
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->horizontalHeader()->setSectionResizeMode(ColumnField, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(ColumnForm, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(ColumnUnit, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(ColumnTake, QHeaderView::ResizeToContents);
    layout->addWidget(table_, 1);

    // The byte list is built once here; refresh() rebuilds only the summary and the table.
    if (!byteLines.isEmpty()) {
        layout->addWidget(MakeLabel("Image bytes that differ and that no field shows (the "
                                    "window keeps its own; a write sends them):"));
        auto* bytes = new QPlainTextEdit(byteLines.join('\n'), this);
        bytes->setObjectName("txtCompareBytes");
        bytes->setReadOnly(true);
        bytes->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Caps the list at six text lines, so the field table keeps most of the height.
        bytes->setMaximumHeight(6 * fontMetrics().lineSpacing());
        layout->addWidget(bytes);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    takeAll_ = buttons->addButton("Take All the Unit's Values", QDialogButtonBox::ActionRole);
    takeAll_->setObjectName("cmdTakeAll");
    // Passes fields_ as it is at the moment of the click, that is, the rows of the last refresh.
    connect(takeAll_, &QPushButton::clicked, this, [this] { take_(fields_); });
    // The Close button has the reject role, so it ends the dialog through reject().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    resize(760, 460);
    refresh();
}

// Reads the window's record, recomputes the differing fields, orders them as the parent window
// lays out its controls, and rebuilds every row. Each take ends in a call here, so the rows follow
// the window.
void CompareDialog::refresh() {
    const ConfigurationRecord form = form_();
    fields_ = ComparedFields(form, unit_);
    // Without a parent the rows keep ComparedFields' order.
    if (parentWidget()) SortInFormOrder(fields_, parentWidget());
    // For example, 0 fields gives the "Every field" text, 1 gives the singular line, and 3 gives
    // "3 fields differ from the unit."
    summary_->setText(fields_.empty() ? QStringLiteral("Every field of the window holds the "
                                                       "unit's value.")
                      : fields_.size() == 1
                          ? QStringLiteral("1 field differs from the unit.")
                          : QStringLiteral("%1 fields differ from the unit.").arg(fields_.size()));
    // setRowCount drops surplus rows, and setItem and setCellWidget replace what a cell held, so a
    // refresh leaves no stale rows.
    table_->setRowCount(static_cast<int>(fields_.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const FieldInfo* field = fields_[static_cast<std::size_t>(row)];
        table_->setItem(row, ColumnField, Cell(QString::fromStdString(field->caption)));
        table_->setItem(row, ColumnForm, Cell(QString::fromLatin1(ValueForPeople(*field, form))));
        table_->setItem(row, ColumnUnit, Cell(QString::fromLatin1(ValueForPeople(*field, unit_))));
        auto* take = new QPushButton("Take the unit's value");
        take->setObjectName(QStringLiteral("cmdTake_%1").arg(row));
        // Captures the field itself rather than the row, so the button takes the field it was made
        // for.
        connect(take, &QPushButton::clicked, this, [this, field] { take_({field}); });
        table_->setCellWidget(row, ColumnTake, take);
    }
    // With nothing left to take, "Take All" is disabled.
    takeAll_->setEnabled(!fields_.empty());
}

} // namespace kivo::editor
