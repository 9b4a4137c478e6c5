// SPDX-License-Identifier: GPL-3.0-or-later
#include "WidgetFactory.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

#include "FormControls.h"

namespace kivo::editor {

namespace {
// Widths that fit seven RIC digits, "ALL", "Alpha" and "2400" with the list arrow.
constexpr int kRicWidth = 72;
// Fixed widths that AddSlotRow gives the function, pager type and baud lists.
constexpr int kFuncWidth = 56;
constexpr int kTypeWidth = 72;
constexpr int kBaudWidth = 68;

// Uses the view's pointer and length, so the text need not end in a null character.
QString ItemText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

// The base is read as Latin-1 and the index written in decimal after an underscore.
QString ArrayName(const char* base, std::size_t index) {
    return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(index);
}

// A width of 0 or less leaves the box's width to the layout; a positive width fixes it.
QLineEdit* MakeEdit(const QString& name, const QString& toolTip, int width) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setToolTip(toolTip);
    if (width > 0) edit->setFixedWidth(width);
    return edit;
}

// The Base role, the box's background, takes the palette's Window colour, so the read-only box
// looks different from editable ones.
QLineEdit* MakeLockedEdit(const QString& name, const QString& toolTip, int width) {
    QLineEdit* edit = MakeEdit(name, toolTip, width);
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
    return edit;
}

// addItem stores item.code under Qt::UserRole, so currentData() or itemData() give back the code
// of an entry.
QComboBox* MakeCodedList(const QString& name, std::span<const ListItem> items,
                         const QString& toolTip) {
    auto* list = new QComboBox;
    list->setObjectName(name);
    list->setToolTip(toolTip);
    for (const ListItem& item : items)
        list->addItem(ItemText(item.text), item.code);
    return list;
}

// Items carry no data, so currentData() returns an invalid QVariant for them.
QComboBox* MakePlainList(const QString& name, const QStringList& items, const QString& toolTip) {
    auto* list = new QComboBox;
    list->setObjectName(name);
    list->setToolTip(toolTip);
    list->addItems(items);
    return list;
}

QPushButton* MakeButton(const QString& name, const QString& caption, const QString& toolTip) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    // Auto-default off keeps the button from becoming the default button that Enter presses when
    // it has focus in a dialog.
    button->setAutoDefault(false);
    return button;
}

// An empty name leaves the group box with an empty object name.
QGroupBox* MakeFrame(const QString& name, const QString& caption) {
    auto* frame = new QGroupBox(caption);
    frame->setObjectName(name);
    return frame;
}

QLabel* MakeLabel(const QString& text, const QString& name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    return label;
}

// The final stretch takes the spare width; without it the widgets would spread across the row.
QHBoxLayout* MakeRow(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    row->addStretch(1);
    return row;
}

// Every shape is placed as a fraction of size, so the drawing scales with it; with size 96 the
// body is a rounded box of about 73 by 54 pixels starting at (11.5, 21.1).
QLabel* MakePicture(const QString& name, int size) {
    // A pager outline: body, display and one key, in the unit's blue.
    QPixmap pixmap(size, size);
    // A new QPixmap holds undefined pixels, so it is cleared to transparent before drawing,
    // leaving the area around the shapes see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    painter.setPen(QPen(QColor(20, 40, 90), s / 24));
    painter.setBrush(QColor(40, 90, 170));
    painter.drawRoundedRect(QRectF(s * 0.12, s * 0.22, s * 0.76, s * 0.56), s * 0.1, s * 0.1);
    painter.setBrush(QColor(200, 230, 200));
    painter.drawRect(QRectF(s * 0.22, s * 0.32, s * 0.56, s * 0.2));
    painter.setBrush(QColor(230, 230, 230));
    painter.drawEllipse(QRectF(s * 0.44, s * 0.58, s * 0.12, s * 0.12));
    // The painter is ended before the pixmap goes to the label, so all drawing is finished when it
    // is copied in.
    painter.end();
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setPixmap(pixmap);
    label->setFixedSize(size, size);
    return label;
}

// Creates the five controls of slot k, stores them at index k of c's slot arrays and places them
// in columns column to column + 4; only the message column stretches.
void AddSlotRow(FormControls& c, std::size_t k, QGridLayout* grid, int row, int column) {
    const auto slot = static_cast<int>(k);
    c.txtRIC[k] =
        MakeEdit(ArrayName("txtRIC", k), "Radio Identity Code (RIC) or CapCode", kRicWidth);
    // The list gets the first FuncItemCount(slot) entries of kFuncItems, and its tip mentions ALL
    // only for slots at or past kSlotFirstUi.
    c.lstFunc[k] =
        MakeCodedList(ArrayName("lstFunc", k),
                      std::span(kFuncItems).first(static_cast<std::size_t>(FuncItemCount(slot))),
                      slot >= kSlotFirstUi ? "Function Code or Beep Type (A-D or ALL)"
                                           : "Function Code or Beep Type (A-D)");
    c.lstFunc[k]->setFixedWidth(kFuncWidth);
    // The message box has no fixed width, since its column, column + 2, is the one that stretches.
    c.txtMsg[k] = MakeEdit(ArrayName("txtMsg", k), "Alpha/Numeric Message (69 Characters MAX)");
    c.lstType[k] = MakeCodedList(ArrayName("lstType", k), kTypeItems, "Pager Type (Alpha/Numeric)");
    c.lstType[k]->setFixedWidth(kTypeWidth);
    c.lstBaud[k] = MakeCodedList(ArrayName("lstBaud", k), kBaudItems, "Baud Rate (512/1200/2400)");
    c.lstBaud[k]->setFixedWidth(kBaudWidth);

    grid->addWidget(c.txtRIC[k], row, column);
    grid->addWidget(c.lstFunc[k], row, column + 1);
    grid->addWidget(c.txtMsg[k], row, column + 2);
    grid->addWidget(c.lstType[k], row, column + 3);
    grid->addWidget(c.lstBaud[k], row, column + 4);
    grid->setColumnStretch(column + 2, 1);
}

// Captions follow AddSlotRow's column order, so a header placed at the same column as a slot row
// sits above the matching controls.
void AddSlotHeader(QGridLayout* grid, int row, int column) {
    const char* captions[] = {"RIC", "Function", "Message", "Pager Type", "Baud Rate"};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(MakeLabel(QString::fromLatin1(captions[i])), row, column + i);
    }
}

} // namespace kivo::editor
