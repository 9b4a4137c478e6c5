// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartupTrim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>

#include "FormControls.h"

namespace kivo::editor {

void TrimForRelease(FormControls& c) {
    c.chkCommsMonitor->setVisible(false);
    c.cmdReset->setVisible(false);

    // Only slots 1 to 27 are affected; slot 0 and the slots after 27 keep enabled lists.
    for (std::size_t k = 1; k <= 27; ++k) {
        c.lstBaud[k]->setEnabled(false);
        // The disabled list's button colour is set to the window background.
        QPalette palette = c.lstBaud[k]->palette();
        palette.setColor(QPalette::Button, palette.color(QPalette::Window));
        c.lstBaud[k]->setPalette(palette);
    }

    // Beside Label16, before the row's closing stretch.
    auto* row = static_cast<QHBoxLayout*>(c.generalDefaults->layout());
    // Adding these widgets to generalDefaults' layout reparents them, taking them off the tab
    // where they were built.
    row->insertWidget(1, c.lstBaud[kSlotDefaults]);
    row->insertWidget(2, c.cmdSetRates);
    c.Label16->setVisible(true);

    // Disabled tabs stay in SSTab1 together with their controls; only switching to them is
    // blocked.
    for (int tab : {TabProtocols, TabLan, TabEng, TabTx})
        c.SSTab1->setTabEnabled(tab, false);
    // Runs after the tabs are disabled, so SSTab1 lands on Info at index 0, which stays enabled.
    SelectFirstTabs(c);
}

void SelectFirstTabs(FormControls& c) {
    c.SSTab1->setCurrentIndex(0);
    c.SSTab2->setCurrentIndex(0);
    c.SSTab3->setCurrentIndex(0);
}

} // namespace kivo::editor
