// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormBehaviour.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "FormControls.h"
#include "Synth.h"
#include "Trap.h"
#include "Validators.h"

namespace kivo::editor {

namespace {

// Record texts are one byte a character (Latin-1).
QString Text(const std::string& bytes) {
    // Each byte becomes the character with the same code, so Text and Bytes turn record bytes into
    // box text and back unchanged.
    return QString::fromLatin1(bytes);
}
std::string Bytes(const QLineEdit* box) {
    return box->text().toLatin1().toStdString();
}

// Gives the index of the first checked channel-spacing option, or -1 when none is checked.
// ReadRecord also uses -1 for no selection.
int SelectedSpacing(const FormControls& c) {
    for (std::size_t i = 0; i < c.optChanSpace.size(); ++i)
        if (c.optChanSpace[i]->isChecked()) return static_cast<int>(i);
    return -1;
}

// Runs one synthesizer operation of the core on the window's numbers and counters, then shows
// the counters and the frequency text it returns.
template <class Operation> void RunSynth(FormControls& c, FormNumbers& n, Operation&& operation) {
    // Only these five fields are filled from the window; the rest of the record keeps its
    // defaults, and only spacing, frequency and the two counters are copied back afterwards.
    ConfigurationRecord r;
    r.ChannelSpacing = n.ChannelSpacing;
    r.TxFrequency = n.TxFrequency;
    r.txtRCnt = Bytes(c.txtRCnt);
    r.txtNCnt = Bytes(c.txtNCnt);
    r.optChanSpace = SelectedSpacing(c);
    // The operation may change spacing, frequency and both counters in r; the string it returns is
    // the frequency text that ends up in txtFreq.
    const std::string frequency = operation(r);
    n.ChannelSpacing = r.ChannelSpacing;
    n.TxFrequency = r.TxFrequency;
    // These setText calls emit textChanged but not textEdited, so the txtFreq handler below is not
    // triggered again by the program's own update.
    c.txtRCnt->setText(Text(r.txtRCnt));
    c.txtNCnt->setText(Text(r.txtNCnt));
    c.txtFreq->setText(Text(frequency));
}

void WireComp2(FormControls& c) {
    for (QLineEdit* field : c.txtComp2) {
        // c is captured by reference, so the FormControls must outlive the fields. Using field as
        // the context object drops the connection when that field is destroyed.
        QObject::connect(field, &QLineEdit::textChanged, field, [&c, field](const QString& text) {
            TrapEvent(kModuleMain, "txtComp2_Change", [&] {
                // An emptied range field holds 0 at once.
                if (text.isEmpty()) field->setText("0");
                CheckForComp2Overlap(c);
            });
        });
    }
}

void WireTransmitterType(FormControls& c) {
    // toggled fires for the option being turned off as well as the one being turned on. Acting
    // only when on is true runs ShowTransmitterType once per switch.
    QObject::connect(c.optSynth, &QRadioButton::toggled, c.optSynth, [&c](bool on) {
        if (on) TrapEvent(kModuleMain, "optSynth_Click", [&] { ShowTransmitterType(c); });
    });
    QObject::connect(c.optECTX, &QRadioButton::toggled, c.optECTX, [&c](bool on) {
        if (on) TrapEvent(kModuleMain, "optECTX_Click", [&] { ShowTransmitterType(c); });
    });
}

void WireFrequencyEditor(FormControls& c, FormNumbers& n) {
    // Each step moves the frequency by whole channels and/or a fixed amount in Hz.
    struct Step {
        QPushButton* button;
        const char* procedure;
        double channels;
        double hz;
    };
    const Step steps[] = {
        {c.cmdFAdd, "cmdFAdd_Click", 1, 0},         {c.cmdFSub, "cmdFSub_Click", -1, 0},
        {c.cmdFAdd2, "cmdFAdd2_Click", 0, 25000},   {c.cmdFSub2, "cmdFSub2_Click", 0, -25000},
        {c.cmdFAdd3, "cmdFAdd3_Click", 0, 100000},  {c.cmdFSub3, "cmdFSub3_Click", 0, -100000},
        {c.cmdFAdd4, "cmdFAdd4_Click", 0, 1000000}, {c.cmdFSub4, "cmdFSub4_Click", 0, -1000000},
    };
    for (const Step& step : steps) {
        // step is copied into the lambda because steps is a local array that is gone once this
        // function returns. c and n are captured by reference and must outlive the buttons.
        QObject::connect(step.button, &QPushButton::clicked, step.button, [&c, &n, step] {
            TrapEvent(kModuleMain, step.procedure, [&] {
                // Spacing is read at click time, so the step follows the current option. With the
                // default 6250 Hz, "+" gives 1*6250+0 = 6250 Hz and "++" gives 0*6250+25000 =
                // 25000 Hz.
                const double delta = step.channels * n.ChannelSpacing + step.hz;
                RunSynth(c, n, [delta](ConfigurationRecord& r) { return StepFrequency(r, delta); });
            });
        });
    }
    for (std::size_t i = 0; i < c.optChanSpace.size(); ++i) {
        QObject::connect(c.optChanSpace[i], &QRadioButton::toggled, c.optChanSpace[i],
                         [&c, &n, i](bool on) {
                             // The option being unchecked also fires toggled; only the newly
                             // checked one runs the spacing change.
                             if (!on) return;
                             TrapEvent(kModuleMain, "optChanSpace_Click", [&] {
                                 RunSynth(c, n, [i](ConfigurationRecord& r) {
                                     return ChooseChannelSpacing(r, static_cast<int>(i));
                                 });
                             });
                         });
    }
    // Typing into the frequency box has no lasting effect: the display restores itself.
    QObject::connect(c.txtFreq, &QLineEdit::textEdited, c.txtFreq, [&c, &n] {
        // textEdited comes only from the user, so the setText that DisplayFreq makes on txtFreq
        // does not loop back here.
        TrapEvent(kModuleMain, "txtFreq_Change", [&] { DisplayFreq(c, n); });
    });
}

} // namespace

// Call this once for each FormControls. Every call adds another set of connections, so calling it
// twice would run each reaction twice.
void WireReactions(FormControls& c, FormNumbers& n) {
    WireComp2(c);
    WireTransmitterType(c);
    WireFrequencyEditor(c, n);
}

void CheckForComp2Overlap(FormControls& c) {
    TrapProc(kModuleMain, "CheckForComp2Overlap", [&] {
        // The four range texts are passed as Latin-1 bytes, in txtComp2 order.
        std::array<std::string, 4> texts;
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts[i] = Bytes(c.txtComp2[i]);
        c.lblComp2Overlap->setVisible(Comp2Overlap(texts));
    });
}

void ShowTransmitterType(FormControls& c) {
    // The option's state is read rather than passed in, so the same call serves both the toggled
    // handlers and ShowRecord.
    const bool synth = c.optSynth->isChecked();
    c.frmSynthTxFreq->setVisible(synth);
    c.chkTxTemperature->setVisible(!synth);
}

void DisplayFreq(FormControls& c, FormNumbers& n) {
    // The qualified kivo::DisplayFreq is the core routine. Without the qualifier the name would
    // resolve to this function.
    TrapProc(kModuleMain, "DisplayFreq",
             [&] { RunSynth(c, n, [](ConfigurationRecord& r) { return kivo::DisplayFreq(r); }); });
}

} // namespace kivo::editor
