// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompareTool.h"

#include <QAction>
#include <QMenu>

#include "ConfigurationDocument.h"
#include "ConfigurationForm.h"
#include "Decode.h"
#include "Encode.h"
#include "RecordDiff.h"
#include "Trap.h"
#include "UnitSession.h"

namespace kivo::editor {

// Adds the Tools action and links the session's comparison reading to showComparison. The object
// is parented to the window, which deletes it.
CompareTool::CompareTool(QMenu* tools, ConfigurationForm& form, ConfigurationDocument& document,
                         UnitSession& unit, const WindowPrompts& prompts, QWidget* window)
    : QObject(window), form_(form), document_(document), unit_(unit), prompts_(prompts),
      window_(window) {
    action_ = tools->addAction("&Compare with Unit…");
    action_->setObjectName("MenuToolsCompare");
    action_->setStatusTip("Read the unit and list the fields that differ from the window");
    connect(action_, &QAction::triggered, this, [this] {
        TrapEvent(kModuleMain, "MenuToolsCompare_Click", [&] {
            // When settleTypedField returns false, no reading is started.
            if (!form_.settleTypedField()) return;
            unit_.start(UnitCommand::Compare, document_.image(), form_.record());
        });
    });
    // The unit's reading arrives later through this signal, not as the result of start().
    connect(&unit_, &UnitSession::readForComparison, this, &CompareTool::showComparison);
    connect(&unit_, &UnitSession::busyChanged, this, &CompareTool::updateAction);
    connect(&unit_, &UnitSession::connectedChanged, this, &CompareTool::updateAction);
    updateAction();
}

void CompareTool::updateAction() {
    // Allows a comparison only while a unit is connected and no other exchange is running.
    action_->setEnabled(unit_.isConnected() && !unit_.isBusy());
}

void CompareTool::showComparison(const EepromImage& unitImage) {
    TrapEvent(kModuleMain, "showComparison", [&] {
        // The form as a write would send it: its fields packed into its image.
        const ConfigurationRecord form = form_.record();
        EepromImage formImage = document_.image();
        // Packing into a copy of the document's image lets the byte comparison see what a write
        // would send.
        PackEEprom(form, formImage); // a field that does not pack leaves its bytes as they were
        // The unit's record starts as a copy of the window's, so any member that InterpretEEprom
        // leaves untouched is equal on both sides.
        ConfigurationRecord unit = form;
        InterpretEEprom(unitImage, unit);

        QStringList byteLines;
        const ConfigurationDifferences d = CompareConfigurations(formImage, form, unitImage, unit);
        for (const ByteRun& run : d.bytes)
            byteLines << QString::fromStdString(DescribeByteRun(run, formImage, unitImage));
        // When neither a field nor a byte differs, a message replaces the dialog.
        if (ComparedFields(form, unit).empty() && byteLines.isEmpty()) {
            prompts_.say("The unit holds the configuration shown in the window.",
                         MessageIcon::Information);
            return;
        }
        // dialog_ is a QPointer, so it is null when the last dialog is already gone, and the
        // delete does nothing then.
        delete dialog_;
        dialog_ = new CompareDialog(
            window_, [this] { return form_.record(); }, unit, byteLines,
            [this, unit](const std::vector<const FieldInfo*>& fields) {
                takeUnitValues(unit, fields);
            });
        dialog_->open();
    });
}

// Copies each chosen field from the unit's record into the window's current record, commits the
// whole change through the document, and then refreshes the open dialog.
void CompareTool::takeUnitValues(const ConfigurationRecord& unit,
                                 const std::vector<const FieldInfo*>& fields) {
    TrapEvent(kModuleMain, "cmdTake_Click", [&] {
        if (fields.empty()) return;
        ConfigurationRecord r = form_.record();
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
        // A single field names the change after its caption, for example "<caption> from the
        // unit"; several fields share one label.
        document_.takeValues(r, fields.size() == 1
                                    ? QString::fromStdString(fields[0]->caption) + " from the unit"
                                    : QStringLiteral("Values from the unit"));
        if (dialog_) dialog_->refresh();
    });
}

} // namespace kivo::editor
