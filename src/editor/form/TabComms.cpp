// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "FormControls.h"
#include "FormTabs.h"
#include "NoteTexts.h"
#include "WidgetFactory.h"

namespace kivo::editor {

namespace {

// One tip per unit port, indexed 0 to 3 like lstBaudKivo9; the first two ports share the same
// text.
constexpr const char* kSerialPortTips[4] = {
    "Standard RS232 port",
    "Standard RS232 port",
    "RS485 Serial port",
    "Expansion RS232 port",
};

// Each text is read as UTF-8 using its explicit size, so it does not need a terminating null. Item
// order gives list indexes.
QStringList RateTexts() {
    QStringList texts;
    for (const ListItem& item : kRateItems)
        texts << QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size()));
    return texts;
}

// Gives COM1 through COM<kComPortCount>, so list index 0 is COM1.
QStringList ComPortTexts() {
    QStringList texts;
    for (int port = 1; port <= kComPortCount; ++port)
        texts << QStringLiteral("COM%1").arg(port);
    return texts;
}

} // namespace

QWidget* BuildCommsTab(FormControls& c) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* sides = new QHBoxLayout;

    // PC side.
    auto* pc = new QGridLayout;
    c.lstComPort = MakePlainList("lstComPort", ComPortTexts(), "Selected PC comms port");
    c.lstBaudPC = MakePlainList("lstBaudPC", RateTexts(), "Baud Rate");
    c.lstPCFormat = MakeCodedList("lstPCFormat", kFormatItems, "Port format");
    pc->addWidget(MakeLabel("Communications Port"), 0, 0);
    pc->addWidget(c.lstComPort, 0, 1);
    pc->addWidget(MakeLabel("PC Baud Rate"), 1, 0);
    pc->addWidget(c.lstBaudPC, 1, 1);
    pc->addWidget(MakeLabel("PC Serial Format"), 2, 0);
    pc->addWidget(c.lstPCFormat, 2, 1);
    c.cmdAutoBaud = MakeButton("cmdAutoBaud", "&Auto Baud Detect",
                               "Tries different baud rates until a valid response is obtained "
                               "(assumes the PC Serial Format is set correctly)");
    // The button spans both columns of row 3, below the three label/list rows.
    pc->addWidget(c.cmdAutoBaud, 3, 0, 1, 2);
    // Stretch on the empty row 4 keeps the PC controls packed at the top.
    pc->setRowStretch(4, 1);
    sides->addLayout(pc);
    sides->addSpacing(24);

    // Unit side.
    auto* unit = new QGridLayout;
    // One row per unit port. For example, s = 0 gives row 0, the label "Port 1 Baud Rate" and
    // names built by ArrayName with index 0.
    for (std::size_t s = 0; s < c.lstBaudKivo9.size(); ++s) {
        const int row = static_cast<int>(s);
        c.lstBaudKivo9[s] =
            MakePlainList(ArrayName("lstBaudKivo9", s), RateTexts(), kSerialPortTips[s]);
        c.lstPortFormat[s] =
            MakeCodedList(ArrayName("lstPortFormat", s), kFormatItems, "Port format");
        unit->addWidget(MakeLabel(QStringLiteral("Port %1 Baud Rate").arg(s + 1)), row, 0);
        unit->addWidget(c.lstBaudKivo9[s], row, 1);
        unit->addWidget(c.lstPortFormat[s], row, 2);
    }
    c.chkCommsMonitor = new QCheckBox("Monitor Port 2 on Port 1");
    c.chkCommsMonitor->setObjectName("chkCommsMonitor");
    c.chkCommsMonitor->setToolTip("Display Tx/Rx characters of Port 2 on Port 1 in hexadecimal. "
                                  "Port 1 must be at least *four* times faster than port 2!!");
    // Row 4 is the first row after the four port rows 0 to 3, and the checkbox spans all three
    // columns.
    unit->addWidget(c.chkCommsMonitor, 4, 0, 1, 3);
    unit->setRowStretch(5, 1);
    sides->addLayout(unit);
    sides->addStretch(1);
    layout->addLayout(sides);

    // Notes.
    auto* notes = new QHBoxLayout;
    // Top alignment keeps the picture level with the start of the note instead of centred against
    // it.
    notes->addWidget(MakePicture("Image3", 64), 0, Qt::AlignTop);
    c.rtbPCcommsNote = new QTextBrowser;
    c.rtbPCcommsNote->setObjectName("rtbPCcommsNote");
    c.rtbPCcommsNote->setHtml(PcCommsNoteHtml());
    // The height is capped so the note box does not take the tab's spare height.
    c.rtbPCcommsNote->setMaximumHeight(190);
    notes->addWidget(c.rtbPCcommsNote, 1);
    auto* unitNote = new QVBoxLayout;
    QLabel* heading = MakeLabel("Note");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    unitNote->addWidget(heading);
    QLabel* text = MakeLabel("Changes here will not take effect until after the next reset of the "
                             "Trelliwave unit.");
    text->setWordWrap(true);
    unitNote->addWidget(text);
    unitNote->addStretch(1);
    // Equal stretch factors of 1 split the width evenly between the note browser and the unit
    // note.
    notes->addLayout(unitNote, 1);
    layout->addLayout(notes);
    // The final stretch keeps both sections at the top of the page.
    layout->addStretch(1);
    return page;
}

} // namespace kivo::editor
