// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FormControls.h"
#include "FormTabs.h"
#include "WidgetFactory.h"

namespace kivo::editor {

namespace {

// Fixed pixel width, passed to MakeEdit, of every number box on this tab: the InService repeat
// time, both delays and both hop counts.
constexpr int kNumberWidth = 64;

// Captions of the tuning buttons, read as kPreambleCaptions[i] for each index of c.cmdPreamble, so
// the two must stay in the same order.
constexpr const char* kPreambleCaptions[6] = {
    "Normal Operation", "Preamble 512",  "Preamble 1200",
    "Preamble 2400",    "Constant Mark", "Constant Space",
};

// "Pre-Tx" / "Post-Tx": a fixed delay in ms and a hop count.
QGroupBox* DelayFrame(const char* caption, QLineEdit*& delay, const char* delayName,
                      const char* delayTip, QLineEdit*& hops, const char* hopsName,
                      const char* hopsTip) {
    // An empty name leaves the frame itself without an object name; only the two boxes inside it
    // are named.
    QGroupBox* frame = MakeFrame({}, caption);
    auto* grid = new QGridLayout(frame);
    // Both boxes are written through the reference parameters, so the caller's FormControls
    // members point at them once this returns.
    delay = MakeEdit(delayName, delayTip, kNumberWidth);
    hops = MakeEdit(hopsName, hopsTip, kNumberWidth);
    grid->addWidget(MakeLabel("Fixed"), 0, 0);
    grid->addWidget(delay, 0, 1);
    grid->addWidget(MakeLabel("ms"), 0, 2);
    grid->addWidget(MakeLabel("Hop Count"), 1, 0);
    grid->addWidget(hops, 1, 1);
    // Column 3 holds nothing and takes all spare width, which keeps the label, box and unit packed
    // to the left.
    grid->setColumnStretch(3, 1);
    return frame;
}

} // namespace

// Creates every control of the engineering tab, stores each in c and returns a page with no
// parent; through Qt parenting the page owns everything laid into it.
QWidget* BuildEngTab(FormControls& c) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    c.chkMsgSuppress = new QCheckBox("Suppress Reset Messages");
    c.chkMsgSuppress->setObjectName("chkMsgSuppress");
    c.chkPocsInv = new QCheckBox("POCSAG Inverted");
    c.chkPocsInv->setObjectName("chkPocsInv");
    layout->addLayout(MakeRow({c.chkMsgSuppress, c.chkPocsInv}));

    QGroupBox* inService = MakeFrame({}, "In Service Calls");
    auto* grid = new QGridLayout(inService);
    grid->setVerticalSpacing(2);
    AddSlotHeader(grid, 0, 0);
    // The InService slot fills row 1, columns 0 to 4, under the header in row 0; its repeat time
    // takes columns 5 to 7 of the same row.
    AddSlotRow(c, static_cast<std::size_t>(kSlotInService), grid, 1, 0);
    c.txtInServiceTime = MakeEdit("txtInServiceTime",
                                  "Repeat time for InService Message (0=Disable, 10 s resolution, "
                                  "655,350 s max)",
                                  kNumberWidth);
    grid->addWidget(MakeLabel("Repeat Time"), 1, 5);
    grid->addWidget(c.txtInServiceTime, 1, 6);
    grid->addWidget(MakeLabel("s"), 1, 7);
    layout->addWidget(inService);

    QGroupBox* tuning = MakeFrame({}, "Transmitter Tuning");
    auto* buttons = new QGridLayout(tuning);
    // Buttons go three to a row: index i lands at row i / 3, column i % 3, so i = 4 ("Constant
    // Mark") sits at row 1, column 1.
    for (std::size_t i = 0; i < c.cmdPreamble.size(); ++i) {
        c.cmdPreamble[i] = MakeButton(ArrayName("cmdPreamble", i), kPreambleCaptions[i]);
        buttons->addWidget(c.cmdPreamble[i], static_cast<int>(i / 3), static_cast<int>(i % 3));
    }
    layout->addWidget(tuning);

    auto* delays = new QHBoxLayout;
    // DelayFrame sets c.txtPreTxDelay and c.txtPreTxHopCnt before returning, so both are valid
    // once this statement ends.
    delays->addWidget(DelayFrame(
        "Pre-Tx", c.txtPreTxDelay, "txtPreTxDelay",
        "Delay to insert BEFORE transmission (0-65,535 ms)", c.txtPreTxHopCnt, "txtPreTxHopCnt",
        "Insert this many message time delays BEFORE transmission (0-255)"));
    delays->addWidget(DelayFrame(
        "Post-Tx", c.txtPostTxDelay, "txtPostTxDelay",
        "Delay to insert AFTER transmission (0-65,535 ms)", c.txtPostTxHopCnt, "txtPostTxHopCnt",
        "Insert this many message time delays AFTER transmission (0-255)"));
    layout->addLayout(delays);
    // The stretch takes leftover height, so the frames stay at the top of the page.
    layout->addStretch(1);
    return page;
}

} // namespace kivo::editor
