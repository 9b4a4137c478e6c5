// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProblemDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kivo::editor {

namespace {

// Maps the message icon to a standard style pixmap. Exclamation and None both fall through to the
// warning pixmap, so the dialog always shows an icon.
QStyle::StandardPixmap PixmapOf(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Critical:
        return QStyle::SP_MessageBoxCritical;
    case MessageIcon::Information:
        return QStyle::SP_MessageBoxInformation;
    case MessageIcon::Exclamation:
    case MessageIcon::None:
        break;
    }
    return QStyle::SP_MessageBoxWarning;
}

// Builds a read-only table with one row per report row and three columns, selected by whole rows;
// the header labels come from report.columns.
QTableWidget* MakeTable(QWidget* parent, const ProblemReport& report) {
    auto* table = new QTableWidget(static_cast<int>(report.rows.size()), 3, parent);
    table->setObjectName("problemList");
    table->setHorizontalHeaderLabels(report.columns);
    table->verticalHeader()->setVisible(false);
    // Each row is one text line plus 8 pixels high, matching the no-wrap setting below.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false); // one line a row; the whole text is in each cell's tool tip
    int row = 0;
    for (const ProblemRow& problem : report.rows) {
        // Each cell's tool tip is the cell text followed, on a new line, by the row's engineer
        // line.
        const QString cells[] = {problem.field, problem.value, problem.outcome};
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setToolTip(cells[column] + "\n" + problem.engineer);
            table->setItem(row, column, item);
        }
        ++row;
    }
    // The field and outcome columns fit their contents, and the value column takes the remaining
    // width.
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    table->setMinimumHeight(6 * table->fontMetrics().height());
    return table;
}

} // namespace

// Returns the dialog unshown; because it is created with the given parent, Qt's parent ownership
// applies.
QDialog* MakeProblemDialog(QWidget* parent, const Message& message, const ProblemReport& report,
                           QRect screenArea, const QString& proceed) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName("ProblemDialog");
    dialog->setWindowTitle(message.caption);

    auto* icon = new QLabel(dialog);
    const int side = dialog->style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    icon->setPixmap(dialog->style()->standardIcon(PixmapOf(message.icon)).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);
    auto* summary = new QLabel(report.summary, dialog);
    summary->setObjectName("problemSummary");
    summary->setWordWrap(true);
    QFont bold = summary->font();
    bold.setBold(true);
    summary->setFont(bold);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(summary, 1);

    QTableWidget* table = MakeTable(dialog, report);

    // The details pane lists each row's engineer line in row order, in a fixed-width font. It
    // stays hidden until the checkable Details button is toggled on.
    auto* details = new QPlainTextEdit(dialog);
    details->setObjectName("problemDetails");
    details->setReadOnly(true);
    details->setLineWrapMode(QPlainTextEdit::NoWrap);
    details->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QStringList lines;
    for (const ProblemRow& row : report.rows)
        lines << row.engineer;
    details->setPlainText(lines.join('\n'));
    details->setMinimumHeight(4 * details->fontMetrics().height());
    details->hide();

    // With proceed text the box holds Cancel plus the proceed button in the accept role; without
    // it, it holds only OK. Details has the action role, so pressing it does not close the dialog.
    auto* buttons = new QDialogButtonBox(
        proceed.isEmpty() ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel, dialog);
    if (!proceed.isEmpty())
        buttons->addButton(proceed, QDialogButtonBox::AcceptRole)->setObjectName("problemProceed");
    QPushButton* more = buttons->addButton("&Details", QDialogButtonBox::ActionRole);
    more->setObjectName("problemDetailsButton");
    more->setCheckable(true);
    more->setToolTip("Control names, image addresses and stored bytes, for an engineer");
    QObject::connect(more, &QPushButton::toggled, details, &QWidget::setVisible);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(top);
    layout->addWidget(table, 3);
    layout->addWidget(details, 1);
    layout->addWidget(buttons);

    // Never larger than the screen: the table scrolls instead.
    if (screenArea.isEmpty()) {
        // With no area given, this uses the parent's screen, otherwise the primary screen, and
        // falls back to 1024 by 768 when neither exists.
        const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        screenArea = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    }
    const QRect& available = screenArea;
    // The dialog is capped at 90% of the width and 80% of the height: an available area of 1920 by
    // 1080 gives 1728 by 864.
    const QSize limit(available.width() * 9 / 10, available.height() * 8 / 10);
    dialog->setMaximumSize(limit);
    // Room for a dozen rows or so where the screen has it.
    const QSize wanted = dialog->sizeHint()
                             .expandedTo(QSize(720, 30 * table->fontMetrics().height()))
                             .boundedTo(limit);
    dialog->resize(wanted);
    // Focus starts on Cancel when a proceed button exists, and on OK otherwise.
    buttons->button(proceed.isEmpty() ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
        ->setFocus();
    return dialog;
}

} // namespace kivo::editor
