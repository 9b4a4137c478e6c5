// SPDX-License-Identifier: GPL-3.0-or-later
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "FormControls.h"
#include "FormTabs.h"
#include "WidgetFactory.h"

namespace kivo::editor {

namespace {

// Fixed width of each of the four Comp 2 range boxes.
constexpr int kRangeWidth = 56;
// Tight frames: the tab holds five of them and the overlap warning.
constexpr QMargins kFrameMargins(8, 4, 8, 4);

// Tool tips of the six port protocol lists: what each port is.
constexpr const char* kPortToolTips[6] = {
    "Standard RS232 Port fitted to base product",
    "Standard RS232 Port fitted to base product",
    "Standard RS485 Port fitted to base product",
    "Extension RS232 Port fitted to USB/Serial module",
    "Extension USB Port fitted to USB/Serial module",
    "Extension LAN Port fitted to Ethernet module",
};

// A frame holding one message slot after a "Base ID"-style label, with room on the right.
QGroupBox* SlotFrame(FormControls& c, const char* caption, const char* label, std::size_t slot,
                     bool header, QGridLayout** gridOut = nullptr) {
    // With a header, the captions go in row 0 from column 1 and the slot in row 1; without one,
    // the slot sits in row 0. The label always takes column 0, so the slot controls fill columns 1
    // to 5.
    QGroupBox* frame = MakeFrame({}, caption);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(kFrameMargins);
    grid->setVerticalSpacing(2);
    const int row = header ? 1 : 0;
    if (header) AddSlotHeader(grid, 0, 1);
    grid->addWidget(MakeLabel(label), row, 0);
    AddSlotRow(c, slot, grid, row, 1);
    // Handing out the grid lets the caller add widgets after the slot, as the Copy button and the
    // Range frames do.
    if (gridOut) *gridOut = grid;
    return frame;
}

// Inner "Range" frame: txtComp2(first) "to" txtComp2(first + 1).
QGroupBox* RangeFrame(FormControls& c, std::size_t first) {
    // Fills txtComp2 at first and first + 1; called with 0 and then 2, it fills entries 0 to 3,
    // named txtComp2_0 to txtComp2_3.
    QGroupBox* frame = MakeFrame({}, "Range");
    c.txtComp2[first] = MakeEdit(ArrayName("txtComp2", first), {}, kRangeWidth);
    c.txtComp2[first + 1] = MakeEdit(ArrayName("txtComp2", first + 1), {}, kRangeWidth);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(6, 0, 6, 2);
    row->addWidget(c.txtComp2[first]);
    row->addWidget(MakeLabel("to"));
    row->addWidget(c.txtComp2[first + 1]);
    return frame;
}

} // namespace

QWidget* BuildProtocolsTab(FormControls& c) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(9, 6, 9, 4);
    layout->setSpacing(2);

    // SlotFrame sets defaultsGrid before it is used; with a header the slot is in row 1 and ends
    // at column 5, so the Copy button at column 6 follows the baud list.
    QGridLayout* defaultsGrid = nullptr;
    layout->addWidget(SlotFrame(c, "Orbel Default Protocol Values", "Defaults",
                                static_cast<std::size_t>(kSlotDefaults), true, &defaultsGrid));
    c.cmdSetRates = MakeButton("cmdSetRates", "Copy",
                               "Copy present default values into *all* other message fields");
    defaultsGrid->addWidget(c.cmdSetRates, 1, 6);

    QGroupBox* ports = MakeFrame({}, "Port Protocols");
    auto* portGrid = new QGridLayout(ports);
    portGrid->setContentsMargins(kFrameMargins);
    portGrid->setVerticalSpacing(2);
    // Ports sit three to a row, each using a label column and a list column: p = 4 goes to row 1,
    // columns 2 and 3, labelled "Port5".
    for (std::size_t p = 0; p < c.lstPortProtocol.size(); ++p) {
        c.lstPortProtocol[p] =
            MakeCodedList(ArrayName("lstPortProtocol", p), kProtocolItems, kPortToolTips[p]);
        const int row = static_cast<int>(p / 3);
        const int column = static_cast<int>(p % 3) * 2;
        portGrid->addWidget(MakeLabel(QStringLiteral("Port%1").arg(p + 1)), row, column);
        portGrid->addWidget(c.lstPortProtocol[p], row, column + 1);
        // Only the list columns stretch, so the port labels keep their natural width.
        portGrid->setColumnStretch(column + 1, 1);
    }
    layout->addWidget(ports);

    // Comp frames have no header, so their slot is in row 0, which is why each range frame goes at
    // row 0, column 6.
    layout->addWidget(SlotFrame(c, "Comp 1 Protocol Values", "Base ID",
                                static_cast<std::size_t>(kSlotComp1), false));
    // grid is reused: each SlotFrame call overwrites it with that frame's grid just before its
    // range frame is added.
    QGridLayout* grid = nullptr;
    layout->addWidget(SlotFrame(c, "Comp 2 - Numeric", "Base ID",
                                static_cast<std::size_t>(kSlotComp2Numeric), false, &grid));
    grid->addWidget(RangeFrame(c, 0), 0, 6);
    layout->addWidget(SlotFrame(c, "Comp 2 - Alpha", "Base ID",
                                static_cast<std::size_t>(kSlotComp2Alpha), false, &grid));
    grid->addWidget(RangeFrame(c, 2), 0, 6);

    // The overlap warning starts hidden; a hidden widget takes no room in the layout until it is
    // shown.
    c.lblComp2Overlap = MakeLabel("Incorrect ranges for Comp2 Alpha/Numeric", "lblComp2Overlap");
    QPalette palette = c.lblComp2Overlap->palette();
    // WindowText is the role a QLabel draws its text with, so this turns the warning red.
    palette.setColor(QPalette::WindowText, Qt::red);
    c.lblComp2Overlap->setPalette(palette);
    c.lblComp2Overlap->setVisible(false);
    layout->addWidget(c.lblComp2Overlap);
    layout->addStretch(1);
    return page;
}

} // namespace kivo::editor
