// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QVBoxLayout>

#include "FormControls.h"
#include "FormTabs.h"
#include "WidgetFactory.h"

namespace kivo::editor {

// Builds the info page: the drawn picture and the firmware note side by side on top, then a
// read-only debug line in red.
QWidget* BuildInfoTab(FormControls& c) {
    auto* page = new QWidget;
    auto* top = new QHBoxLayout;
    // MakePicture draws a 96 by 96 pixmap; AlignTop keeps it at the top of the row if the note
    // frame is taller.
    top->addWidget(MakePicture("Image2", 96), 0, Qt::AlignTop);

    c.frmVersion = MakeFrame("frmVersion", "Note");
    auto* note = new QVBoxLayout(c.frmVersion);
    note->addWidget(MakeLabel("Approved for use on"));
    note->addWidget(MakeLabel("Kivo firmware version"));
    // Of the three note labels, only this one is stored in c and given an object name.
    c.lblFirmware = MakeLabel("3.00 onwards", "lblFirmware");
    note->addWidget(c.lblFirmware);
    top->addWidget(c.frmVersion, 0, Qt::AlignTop);
    top->addStretch(1);

    c.txtDebugStatement = MakeEdit("txtDebugStatement", {}, 200);
    c.txtDebugStatement->setText("DEBUG VERSION");
    c.txtDebugStatement->setReadOnly(true);
    // palette() gives a copy to change; the change only takes effect once setPalette hands it back
    // to the box.
    QPalette palette = c.txtDebugStatement->palette();
    palette.setColor(QPalette::Text, Qt::red);
    c.txtDebugStatement->setPalette(palette);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(c.txtDebugStatement);
    layout->addStretch(1);
    return page;
}

// Builds the general page: the locked firmware version lines, the locked file name and a row
// holding the hidden baud-rate label.
QWidget* BuildGeneralTab(FormControls& c) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    layout->addWidget(MakeLabel("Kivo9 Firmware Version"));
    // One locked line per element of c.txtVer, named txtVer_0, txtVer_1 and so on, all stacked
    // under the single caption.
    for (std::size_t i = 0; i < c.txtVer.size(); ++i) {
        c.txtVer[i] =
            MakeLockedEdit(ArrayName("txtVer", i), "Kivo9 Pro Firmware build/revision number", 420);
        layout->addWidget(c.txtVer[i]);
    }
    layout->addSpacing(12);
    layout->addWidget(MakeLabel("Configuration File Name"));
    c.txtFileName = MakeLockedEdit("txtFileName", "File to save/load configuration data to", 420);
    layout->addWidget(c.txtFileName);
    layout->addSpacing(12);

    // Label16 starts hidden inside its own named, zero-margin row; once shown, the stretch after
    // it keeps it on the left.
    c.generalDefaults = new QWidget;
    c.generalDefaults->setObjectName("generalDefaults");
    auto* row = new QHBoxLayout(c.generalDefaults);
    row->setContentsMargins(0, 0, 0, 0);
    c.Label16 = MakeLabel("Default POCSAG Baud Rate", "Label16");
    c.Label16->setVisible(false);
    row->addWidget(c.Label16);
    row->addStretch(1);
    layout->addWidget(c.generalDefaults);
    layout->addStretch(1);
    return page;
}

} // namespace kivo::editor
