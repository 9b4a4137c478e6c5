// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitHistoryDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "RecordDiff.h"
#include "UnitKey.h"
#include "WidgetFactory.h"

namespace kivo::editor {

namespace {

// Column indices of the version list. ColumnCount sets how many there are; ColumnWho is last, so
// it is the stretched section and is skipped when columns are sized to their contents.
enum Column { ColumnVersion, ColumnTime, ColumnAction, ColumnWho, ColumnCount };

// fromStdString reads the bytes as UTF-8.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QString UnitText(const std::string& key) {
    return Q(history::UnitForPeople(key));
}

} // namespace

// A null `before` gives the single "first version kept" line. When DescribeDifferences yields
// nothing, the "no field changed" line is used instead, so a selected version never leaves the
// changes pane blank.
QStringList VersionChangeLines(const history::Version& version, const history::Version* before) {
    if (!before) return {QStringLiteral("the first version kept")};
    QStringList lines;
    for (const std::string& line : DescribeDifferences(
             version.changes, before->image, before->record, version.image, version.record))
        lines << Q(line);
    if (lines.isEmpty()) lines << QStringLiteral("no field changed");
    return lines;
}

UnitHistoryDialog::UnitHistoryDialog(QWidget* parent, const std::string& folder,
                                     const std::string& unit, VersionFn open, CompareFn compare)
    : QDialog(parent), store_(folder), openVersion_(std::move(open)),
      compareVersion_(std::move(compare)) {
    setObjectName("frmUnitHistory");
    setWindowTitle("Unit History");
    auto* layout = new QVBoxLayout(this);

    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(MakeLabel("Unit (MAC address, or its last three bytes):"));
    // The box is editable so any address can be typed. NoInsert keeps typed text out of the list
    // of known units, and 17 characters fit a whole address such as "50:46:4A:33:44:55".
    unit_ = new QComboBox(this);
    unit_->setObjectName("cboHistoryUnit");
    unit_->setEditable(true);
    unit_->setInsertPolicy(QComboBox::NoInsert);
    unit_->setMinimumContentsLength(17);
    unitRow->addWidget(unit_, 1);
    auto* show = new QPushButton("&Show", this);
    show->setObjectName("cmdHistoryShow");
    // Show is not an auto-default button, so Enter in the unit box reaches showUnit only through
    // returnPressed, once.
    show->setAutoDefault(false);
    unitRow->addWidget(show);
    layout->addLayout(unitRow);
    connect(show, &QPushButton::clicked, this, [this] { showUnit(); });
    connect(unit_->lineEdit(), &QLineEdit::returnPressed, this, [this] { showUnit(); });
    // A unit picked from the list is shown with Show or Enter. (Not on `activated`: an editable
    // box emits it when its text loses the focus, also while the dialog is being destroyed.)

    summary_ = new QLabel(this);
    summary_->setObjectName("lblHistorySummary");
    summary_->setWordWrap(true);
    // The summary can be selected with the mouse, so its folder path or warnings can be copied.
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(summary_);

    list_ = new QTreeWidget(this);
    list_->setObjectName("tvwHistoryVersions");
    list_->setColumnCount(ColumnCount);
    list_->setHeaderLabels({"Version", "Time", "Action", "Who"});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    // With single selection, selected() always refers to at most one version.
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->header()->setStretchLastSection(true);
    // Every change of the current row refreshes the changes pane and the Open and Compare buttons.
    // showUnit blocks this while it clears the rows.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { showSelected(); });

    auto* details = new QWidget(this);
    auto* detailsLayout = new QVBoxLayout(details);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    detailsLayout->addWidget(MakeLabel("Changes from the version before:"));
    changes_ = new QPlainTextEdit(details);
    changes_->setObjectName("txtHistoryChanges");
    changes_->setReadOnly(true);
    changes_->setLineWrapMode(QPlainTextEdit::NoWrap);
    detailsLayout->addWidget(changes_, 1);
    // The comparison heading and pane start hidden. Only compareSelected shows them, and every new
    // selection or unit hides them again.
    comparisonHeading_ = MakeLabel("");
    comparisonHeading_->hide();
    detailsLayout->addWidget(comparisonHeading_);
    comparison_ = new QPlainTextEdit(details);
    comparison_->setObjectName("txtHistoryCompare");
    comparison_->setReadOnly(true);
    comparison_->setLineWrapMode(QPlainTextEdit::NoWrap);
    comparison_->hide();
    detailsLayout->addWidget(comparison_, 1);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(list_);
    split->addWidget(details);
    // Neither the version list nor the details can be dragged down to nothing.
    split->setChildrenCollapsible(false);
    layout->addWidget(split, 1);

    // The Close button emits rejected, which is connected to reject below.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    open_ = buttons->addButton("&Open this version", QDialogButtonBox::ActionRole);
    open_->setObjectName("cmdHistoryOpen");
    open_->setToolTip("A new untitled configuration holding the selected version");
    compare_ = buttons->addButton("Compare with the &form", QDialogButtonBox::ActionRole);
    compare_->setObjectName("cmdHistoryCompare");
    compare_->setToolTip("The fields in which the selected version differs from the form");
    // Enter in the unit box shows that unit; it never opens or compares a version.
    for (QAbstractButton* button : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
    // selected() checks the row against versions_, so a click without a valid row does nothing.
    // The callback receives the version from versions_ itself.
    connect(open_, &QPushButton::clicked, this, [this] {
        if (selected() >= 0) openVersion_(versions_[static_cast<std::size_t>(selected())]);
    });
    connect(compare_, &QPushButton::clicked, this, &UnitHistoryDialog::compareSelected);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    resize(820, 560);
    // The unit's text is put into the box first, because showUnit parses whatever the box holds.
    fillUnits(unit);
    // With no unit given, the summary prompts for one instead. showSelected then finds no row, so
    // it clears the changes pane and disables Open and Compare.
    if (!unit.empty()) {
        showUnit();
    } else {
        summary_->setText(QStringLiteral("Type a unit's MAC address or pick one of the units "
                                         "the history at %1 knows.")
                              .arg(Q(store_.Folder())));
        showSelected();
    }
}

// Each unit the store knows becomes one entry, in the text UnitForPeople gives. The box then shows
// the given unit, or nothing.
void UnitHistoryDialog::fillUnits(const std::string& unit) {
    std::vector<std::string> warnings;
    for (const history::UnitSummary& known : store_.Units(warnings))
        unit_->addItem(UnitText(known.unit));
    unit_->setCurrentText(unit.empty() ? QString() : UnitText(unit));
}

bool UnitHistoryDialog::showUnit() {
    // showing_ stays true from here until the scope guard clears it, on every way out of this
    // method.
    const QSignalBlocker quietBox(unit_); // filling the list moves the focus
    showing_ = true;
    const auto done = qScopeGuard([this] { showing_ = false; });
    {
        // The braces end this blocker before rows are added again. That way setCurrentItem on the
        // newest row does fire currentItemChanged.
        const QSignalBlocker quiet(list_); // no row refers to a version while they go
        list_->clear();
    }
    // Clearing versions_ here means every path that finds no single unit leaves the list empty and
    // returns false.
    versions_.clear();
    comparison_->hide();
    comparisonHeading_->hide();
    const QString text = unit_->currentText().trimmed();
    // An empty result means the text could not be parsed. A short query such as the last three
    // bytes is matched against every key, so it may find several units.
    const auto query = history::ParseUnitQuery(text.toStdString());
    std::vector<std::string> found;
    if (query) found = history::MatchingUnits(*query, store_.UnitKeys());
    // Of the three failures, a query matching two units produces, for example, "33:44:55 names
    // several units: A, B; give the whole address."
    if (!query) {
        summary_->setText(text + " is not a MAC address (50:46:4A:33:44:55), its last three "
                                 "bytes (33:44:55) or \"unknown\".");
    } else if (found.empty()) {
        summary_->setText(
            QStringLiteral("No unit %1 in the history at %2.").arg(text, Q(store_.Folder())));
    } else if (found.size() > 1) {
        QStringList names;
        for (const std::string& key : found)
            names << UnitText(key);
        summary_->setText(text + " names several units: " + names.join(", ") +
                          "; give the whole address.");
    } else {
        std::vector<std::string> warnings;
        // Any warnings from reading the versions are added to the summary, one line each. The
        // count reads "1 version" for one and "3 versions" for three.
        versions_ = store_.Versions(found.front(), warnings);
        QString summary = UnitText(found.front()) + QStringLiteral(": %1 version%2, newest first")
                                                        .arg(versions_.size())
                                                        .arg(versions_.size() == 1 ? "" : "s");
        for (const std::string& warning : warnings)
            summary += "\n" + Q(warning);
        summary_->setText(summary);
        // The box is rewritten to the matched unit as UnitForPeople prints it, so a partial query
        // is replaced by that unit's own text.
        unit_->setCurrentText(UnitText(found.front()));
        // One row is added per version, in versions_ order. Row n therefore stands for
        // versions_[n], which selected() and showSelected rely on.
        for (const history::Version& version : versions_) {
            const history::VersionFacts& facts = version.stored.facts;
            auto* item = new QTreeWidgetItem(list_);
            item->setText(ColumnVersion, QString::number(version.number));
            item->setText(ColumnTime, Q(history::LocalTimeText(facts.time)));
            item->setText(ColumnAction, QString::fromLatin1(history::ActionName(facts.action)));
            item->setText(ColumnWho, Q(facts.user) + " on " + Q(facts.host));
        }
        for (int c = 0; c < ColumnWho; ++c)
            list_->resizeColumnToContents(c);
        // Selecting the newest row refreshes the details through currentItemChanged. The call
        // after this block also covers every path where no row is selected.
        if (!versions_.empty()) list_->setCurrentItem(list_->topLevelItem(0));
    }
    showSelected();
    // The result is also false for a unit that was found but has no versions.
    return !versions_.empty();
}

// The result is -1 when there is no current item, or when the row lies beyond versions_.
int UnitHistoryDialog::selected() const {
    QTreeWidgetItem* item = list_->currentItem();
    const int row = item ? list_->indexOfTopLevelItem(item) : -1;
    return row >= 0 && static_cast<std::size_t>(row) < versions_.size() ? row : -1;
}

// An out-of-range row gives no item, and selected() then returns -1.
void UnitHistoryDialog::select(int row) {
    list_->setCurrentItem(list_->topLevelItem(row));
}

void UnitHistoryDialog::showSelected() {
    const int row = selected();
    open_->setEnabled(row >= 0);
    compare_->setEnabled(row >= 0);
    comparison_->hide();
    comparisonHeading_->hide();
    if (row < 0) {
        changes_->clear();
        return;
    }
    const auto at = static_cast<std::size_t>(row);
    const history::Version& version = versions_[at];
    // The list runs newest first, so the version before is the next row down. There is none when
    // the version is marked first, or when it is the last row: with 3 versions, row 2 has at + 1 =
    // 3 >= 3 and shows "the first version kept".
    const history::Version* before =
        version.first || at + 1 >= versions_.size() ? nullptr : &versions_[at + 1];
    QStringList lines = VersionChangeLines(version, before);
    // A version that wrote a file names it above its changes.
    if (!version.stored.facts.writtenFile.empty())
        lines.prepend("Wrote " + Q(version.stored.facts.writtenFile));
    changes_->setPlainText(lines.join('\n'));
}

void UnitHistoryDialog::compareSelected() {
    const int row = selected();
    if (row < 0) return;
    const history::Version& version = versions_[static_cast<std::size_t>(row)];
    // The callback returns the differing lines. An empty list means the form and the version
    // agree, and the pane says so.
    const QStringList lines = compareVersion_(version);
    comparisonHeading_->setText(
        QStringLiteral("Version %1 beside the form (version → form):").arg(version.number));
    comparison_->setPlainText(lines.isEmpty()
                                  ? QStringLiteral("The form holds this version's configuration.")
                                  : lines.join('\n'));
    comparisonHeading_->show();
    comparison_->show();
}

} // namespace kivo::editor
