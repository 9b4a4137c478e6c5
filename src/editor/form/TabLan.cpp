// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "FormControls.h"
#include "FormTabs.h"
#include "NoteTexts.h"
#include "WidgetFactory.h"

namespace kivo::editor {

namespace {

// Fixed width of each address byte box.
constexpr int kByteWidth = 40;

// A QTextBrowser is read-only by default, so the note shows its HTML without being editable.
QTextBrowser* MakeNote(const char* name, const QString& html) {
    auto* note = new QTextBrowser;
    note->setObjectName(name);
    note->setHtml(html);
    return note;
}

// Byte boxes of one address, with the separator between them.
template <std::size_t N>
QHBoxLayout* AddressRow(std::array<QLineEdit*, N>& boxes, const char* base, const QString& tip,
                        const char* separator) {
    // Fills boxes with N edits named base_0 to base_(N-1), putting a separator label before every
    // box but the first; for N = 4 and "." the row reads box . box . box . box.
    auto* row = new QHBoxLayout;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) row->addWidget(MakeLabel(separator));
        boxes[i] = MakeEdit(ArrayName(base, i), tip, kByteWidth);
        row->addWidget(boxes[i]);
    }
    row->addStretch(1);
    return row;
}

} // namespace

QWidget* BuildLanTab(FormControls& c) {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);

    QGroupBox* mac = MakeFrame({}, "MAC Address");
    auto* macLayout = new QVBoxLayout(mac);
    // The MAC byte boxes are split by ":", the IP boxes by "."; every byte box of an address
    // carries the same tip.
    macLayout->addLayout(AddressRow(c.txtMAC, "txtMAC", "MAC Address component (0-FF)", ":"));
    c.cmdMACincrement =
        MakeButton("cmdMACincrement", "Increment", "Bunmp the MAC address up by one");
    c.cmdMACwrite = MakeButton("cmdMACwrite", "Write MAC", "Send ONLY the MAC address to Kivo");
    macLayout->addLayout(MakeRow({c.cmdMACincrement, c.cmdMACwrite}));
    c.rtbPMACnote = MakeNote("rtbPMACnote", MacNoteHtml());
    // Stretch factor 1 gives the note all spare height in the frame.
    macLayout->addWidget(c.rtbPMACnote, 1);
    // Both frames get stretch 1, so they share the page's spare width equally.
    layout->addWidget(mac, 1);

    QGroupBox* ip = MakeFrame({}, "IP Address");
    auto* ipLayout = new QVBoxLayout(ip);
    ipLayout->addLayout(AddressRow(c.txtIP, "txtIP", "IP Address component (0-255)", "."));
    c.rtbPIPNote = MakeNote("rtbPIPNote", IpNoteHtml());
    ipLayout->addWidget(c.rtbPIPNote, 1);
    layout->addWidget(ip, 1);
    return page;
}

} // namespace kivo::editor
