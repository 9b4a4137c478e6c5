// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "FormControls.h"
#include "FormTabs.h"
#include "WidgetFactory.h"

namespace kivo::editor {

namespace {

// A radio button's object name is the handle other code finds it by; the caption is what the user
// sees.
QRadioButton* MakeOption(const QString& name, const QString& caption) {
    auto* option = new QRadioButton(caption);
    option->setObjectName(name);
    return option;
}

} // namespace

// Builds the transmitter page: the temperature check box, the transmitter type choice, then the
// Synth-Tx frequency frame, storing each control in c.
QWidget* BuildTxTab(FormControls& c) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    c.chkTxTemperature = new QCheckBox("Inhibit Tx when temperature is too low");
    c.chkTxTemperature->setObjectName("chkTxTemperature");
    layout->addWidget(c.chkTxTemperature);

    QGroupBox* type = MakeFrame({}, "Transmitter Type");
    c.optSynth = MakeOption("optSynth", "Synth-Tx");
    c.optECTX = MakeOption("optECTX", "ECTX");
    // Both options share the type frame as parent, and Qt's radio buttons are auto-exclusive among
    // siblings, so at most one is checked.
    auto* typeRow = new QHBoxLayout(type);
    typeRow->addWidget(c.optSynth);
    typeRow->addWidget(c.optECTX);
    typeRow->addStretch(1);
    layout->addWidget(type);

    // Inside this frame, column 0 holds the frequency row, step buttons and counters in rows 0 to
    // 2, and column 1 holds the channel spacing box beside them.
    c.frmSynthTxFreq = MakeFrame("frmSynthTxFreq", "Synth-Tx Frequency");
    auto* synth = new QGridLayout(c.frmSynthTxFreq);
    c.txtFreq = MakeEdit("txtFreq", "Tx Frequency aligned with selected channel spacing", 110);
    synth->addLayout(MakeRow({c.txtFreq, MakeLabel("MHz")}), 0, 0);

    struct Step {
        QPushButton** button;
        const char* name;
        const char* caption;
    };
    // The eight step buttons run from "----" to "++++"; each entry names the member of c that
    // receives its button.
    const Step steps[] = {
        {&c.cmdFSub4, "cmdFSub4", "----"}, {&c.cmdFSub3, "cmdFSub3", "---"},
        {&c.cmdFSub2, "cmdFSub2", "--"},   {&c.cmdFSub, "cmdFSub", "-"},
        {&c.cmdFAdd, "cmdFAdd", "+"},      {&c.cmdFAdd2, "cmdFAdd2", "++"},
        {&c.cmdFAdd3, "cmdFAdd3", "+++"},  {&c.cmdFAdd4, "cmdFAdd4", "++++"},
    };
    auto* stepRow = new QHBoxLayout;
    for (const Step& step : steps) {
        *step.button = MakeButton(step.name, step.caption);
        (*step.button)->setFixedWidth(48);
        stepRow->addWidget(*step.button);
    }
    stepRow->addStretch(1);
    synth->addLayout(stepRow, 1, 0);

    // The N and R counters are locked boxes: shown but not editable here.
    c.txtNCnt = MakeLockedEdit("txtNCnt", "Synthesizer PLL variable", 110);
    c.txtRCnt = MakeLockedEdit("txtRCnt", "Synthesizer PLL variable", 110);
    auto* counters = new QGridLayout;
    counters->addWidget(MakeLabel("N Counter"), 0, 0);
    counters->addWidget(c.txtNCnt, 0, 1);
    counters->addWidget(MakeLabel("R Counter"), 1, 0);
    counters->addWidget(c.txtRCnt, 1, 1);
    counters->setColumnStretch(2, 1);
    synth->addLayout(counters, 2, 0);

    QGroupBox* spacing = MakeFrame({}, "Channel Spacing");
    c.optChanSpace[0] = MakeOption("optChanSpace_0", "5.00 kHz");
    c.optChanSpace[1] = MakeOption("optChanSpace_1", "6.25 kHz");
    // The two spacing options share the spacing frame as parent, so choosing one clears the other.
    auto* spacingColumn = new QVBoxLayout(spacing);
    spacingColumn->addWidget(c.optChanSpace[0]);
    spacingColumn->addWidget(c.optChanSpace[1]);
    // Spans rows 0 to 2 of column 1; AlignTop keeps the box at the top of that span.
    synth->addWidget(spacing, 0, 1, 3, 1, Qt::AlignTop);
    // Column 0 takes the spare width, so the spacing box keeps its natural width on the right.
    synth->setColumnStretch(0, 1);
    layout->addWidget(c.frmSynthTxFreq);
    layout->addStretch(1);
    return page;
}

} // namespace kivo::editor
