// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "FieldControls.h"
#include "FormControls.h"
#include "FormTabs.h"
#include "WidgetFactory.h"

namespace kivo::editor {

namespace {

// A sunken horizontal line. The form uses it twice: below the tabs and below the command row.
QFrame* Rule(const char* name) {
    auto* line = new QFrame;
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The nine tabs of SSTab1, in order.
struct TabSpec {
    const char* caption;
    QWidget* (*build)(FormControls&);
};
// The entries follow the Tab enumerators, so addTab gives each page the index its enumerator
// names. setTabEnabled(TabProtocols, …) and similar calls rely on this.
constexpr TabSpec kTabs[TabCount] = {
    {"Info", BuildInfoTab},         {"General", BuildGeneralTab}, {"Protocols", BuildProtocolsTab},
    {"Contacts", BuildContactsTab}, {"Comms", BuildCommsTab},     {"LAN", BuildLanTab},
    {"Eng", BuildEngTab},           {"Tx", BuildTxTab},           {"UI", BuildUiTab},
};

} // namespace

QWidget* BuildForm(FormControls& c, QWidget* owner) {
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(6, 6, 6, 2);

    c.SSTab1 = new QTabWidget;
    c.SSTab1->setObjectName("SSTab1");
    for (const TabSpec& tab : kTabs)
        c.SSTab1->addTab(tab.build(c), tab.caption);
    // Runs only after all nine builders have added their pages, so the whole SSTab1 tree exists
    // when the field controls are indexed.
    IndexFieldControls(c, c.SSTab1);
    // Stretch factor 1 gives the tab widget all the spare height; the rows below keep their
    // natural size.
    layout->addWidget(c.SSTab1, 1);
    layout->addWidget(Rule("Line1"));

    c.cmdConnect = MakeButton("cmdConnect", "&Connect", "Get configuration data from Kivo9 Pro");
    c.cmdGet = MakeButton("cmdGet", "&Read", "Get configuration data from Kivo9 Pro");
    c.cmdPut = MakeButton("cmdPut", "&Write", "Send configuration data to Kivo9 Pro");
    c.cmdReset =
        MakeButton("cmdReset", "&Reset Kivo9", "Causes the Kivo9 Pro to perform a system reset");
    c.lblBusy = MakeLabel("BUSY", "lblBusy");
    c.lblBusy->setMinimumWidth(90);
    // The label's own font is copied and made bold, so the size and family it inherits stay as
    // they are.
    QFont busyFont = c.lblBusy->font();
    busyFont.setBold(true);
    c.lblBusy->setFont(busyFont);
    // lblBusy and pb100 start hidden and take no room in the command row until shown.
    c.lblBusy->setVisible(false);
    c.pb100 = new QProgressBar;
    c.pb100->setObjectName("pb100");
    c.pb100->setRange(0, 100);
    c.pb100->setValue(0);
    c.pb100->setFixedWidth(180);
    c.pb100->setVisible(false);
    c.lblConnected = MakeLabel("Disconnected", "lblConnected");
    c.lblConnected->setAlignment(Qt::AlignCenter);
    c.lblConnected->setMinimumWidth(110);
    c.lblConnected->setAutoFillBackground(true);

    c.commandBar = new QWidget;
    c.commandBar->setObjectName("commandBar");
    auto* buttons = new QHBoxLayout(c.commandBar);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* button : {c.cmdConnect, c.cmdGet, c.cmdPut, c.cmdReset}) {
        // Room for the caption and its padding; Connect also for "Disconnect", which it
        // becomes while connected.
        const QString longest = button == c.cmdConnect ? "Disconnect" : button->text();
        // Example: "&Read" is measured as "Read" plus 28 px. The sizeHint width still wins when it
        // is larger.
        constexpr int kPadding = 28;
        const int wanted =
            button->fontMetrics().horizontalAdvance(QString(longest).remove('&')) + kPadding;
        button->setMinimumWidth(std::max(button->sizeHint().width(), wanted));
        buttons->addWidget(button);
    }

    auto* commands = new QHBoxLayout;
    commands->addWidget(c.commandBar);
    // The stretch pushes lblBusy, pb100 and lblConnected to the right edge while the buttons stay
    // left.
    commands->addStretch(1);
    commands->addWidget(c.lblBusy);
    commands->addWidget(c.pb100);
    commands->addSpacing(12);
    commands->addWidget(c.lblConnected);
    layout->addLayout(commands);
    layout->addWidget(Rule("Line2"));

    c.lblVersion = MakeLabel("Label9", "lblVersion");
    c.lblDated = MakeLabel("Label10", "lblDated");
    auto* footer = new QHBoxLayout;
    footer->addWidget(MakePicture("Image1", 24));
    footer->addWidget(c.lblVersion);
    footer->addSpacing(24);
    footer->addWidget(c.lblDated);
    footer->addStretch(1);
    layout->addLayout(footer);

    // The timer is parented to owner rather than to form, so its lifetime follows owner. It is
    // given a 1500 ms interval but is not started here.
    c.tmrConnect = new QTimer(owner);
    c.tmrConnect->setObjectName("tmrConnect");
    c.tmrConnect->setInterval(1500);
    return form;
}

} // namespace kivo::editor
