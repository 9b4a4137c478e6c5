// frmMain: Tools, Compare with Unit. The unit is read into an image of its own on the link's
// thread; the window changes only when the user takes a unit's value, each take one undo step.
#include <QAction>
#include <QMenu>

#include "CompareDialog.h"
#include "Decode.h"
#include "Encode.h"
#include "FormHistory.h"
#include "MainWindow.h"
#include "RecordDiff.h"
#include "Trap.h"

namespace kivo::editor {

void MainWindow::setUpCompare() {
    compareAction_ = toolsMenu()->addAction("&Compare with Unit…");
    compareAction_->setObjectName("MenuToolsCompare");
    compareAction_->setStatusTip("Read the unit and list the fields that differ from the window");
    connect(compareAction_, &QAction::triggered, this, [this] {
        TrapEvent(kModuleMain, "MenuToolsCompare_Click",
                  [&] { startUnitCommand(UnitCommand::Compare); });
    });
    connect(worker_, &LinkWorker::readForComparison, this, &MainWindow::showComparison);
    updateToolActions();
}

void MainWindow::updateToolActions() {
    if (compareAction_) compareAction_->setEnabled(IsConnected_ && !exchangeRunning_);
}

void MainWindow::showComparison(const EepromImage& unitImage) {
    TrapEvent(kModuleMain, "showComparison", [&] {
        // The window as a write would send it: its fields packed into its image.
        const ConfigurationRecord form = record();
        EepromImage formImage = image_;
        PackEEprom(form, formImage); // a field that does not pack leaves its bytes as they were
        ConfigurationRecord unit = form;
        InterpretEEprom(unitImage, unit);

        QStringList byteLines;
        const ConfigurationDifferences d = CompareConfigurations(formImage, form, unitImage, unit);
        for (const ByteRun& run : d.bytes)
            byteLines << QString::fromStdString(DescribeByteRun(run, formImage, unitImage));
        if (ComparedFields(form, unit).empty() && byteLines.isEmpty()) {
            say("The unit holds the configuration shown in the window.", MessageIcon::Information);
            return;
        }
        delete compareDialog_;
        compareDialog_ = new CompareDialog(
            this, [this] { return record(); }, unit, byteLines,
            [this, unit](const std::vector<const FieldInfo*>& fields) {
                takeUnitValues(unit, fields);
            });
        compareDialog_->open();
    });
}

void MainWindow::takeUnitValues(const ConfigurationRecord& unit,
                                const std::vector<const FieldInfo*>& fields) {
    TrapEvent(kModuleMain, "cmdTake_Click", [&] {
        if (fields.empty()) return;
        ConfigurationRecord r = record();
        bool counters = false;
        for (const FieldInfo* field : fields) {
            field->Set(r, field->Get(unit));
            counters = counters || field->id == FieldId::txtRCnt || field->id == FieldId::txtNCnt;
        }
        // The synthesizer's frequency and spacing follow from its counters.
        if (counters) {
            r.TxFrequency = unit.TxFrequency;
            r.ChannelSpacing = unit.ChannelSpacing;
            r.optChanSpace = unit.optChanSpace;
        }
        history_->beginStep(fields.size() == 1
                                ? QString::fromStdString(fields[0]->caption) + " from the unit"
                                : QStringLiteral("Values from the unit"));
        setRecord(r);
        history_->settle();
        if (compareDialog_) compareDialog_->refresh();
    });
}

} // namespace kivo::editor
