// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitHistoryTool.h"

#include <QAction>
#include <QMenu>

#include "BackupIntake.h"
#include "ConfigurationDocument.h"
#include "ConfigurationForm.h"
#include "Encode.h"
#include "HistoryFolder.h"
#include "RecordDiff.h"
#include "Trap.h"
#include "UnitImageFile.h"
#include "UnitKey.h"
#include "UnitSession.h"
#include "VersionFile.h"

namespace kivo::editor {

// The window is the parent, so the tool is destroyed with the window.
UnitHistoryTool::UnitHistoryTool(QMenu* tools, ConfigurationForm& form,
                                 ConfigurationDocument& document, UnitSession& unit,
                                 const WindowPrompts& prompts, QWidget* window)
    : QObject(window), form_(form), document_(document), unit_(unit), prompts_(prompts),
      window_(window) {
    action_ = tools->addAction("Unit &History…");
    action_->setObjectName("MenuToolsHistory");
    action_->setStatusTip("The configurations a unit held, when, and what changed");
    connect(action_, &QAction::triggered, this,
            [this] { TrapEvent(kModuleMain, "MenuToolsHistory_Click", [&] { showHistory(); }); });
}

void UnitHistoryTool::showHistory() {
    if (!form_.settleTypedField()) return;
    history::HistoryStore store(history::ChooseHistoryFolder());
    history::TakeInOldBackups(store, BackupFolder()); // once; later calls do nothing
    // The connected unit, as the session last read or wrote it.
    const std::string unit = unit_.content() ? history::UnitKeyOf(unit_.content()->image) : "";
    // dialog_ is a QPointer, so it is null once a former dialog has been destroyed, and deleting
    // it then does nothing. Each showing builds a new dialog, which reads the store afresh.
    delete dialog_;
    dialog_ = new UnitHistoryDialog(
        window_, store.Folder(), unit,
        [this](const history::Version& version) { openVersion(version); },
        [this](const history::Version& version) { return compareWithForm(version); });
    // open() shows the dialog window-modal and returns at once.
    dialog_->open();
}

void UnitHistoryTool::openVersion(const history::Version& version) {
    TrapEvent(kModuleMain, "cmdHistoryOpen_Click", [&] {
        // A version is opened only when the typed field settles and the document agrees to drop
        // its edits; either refusal ends the click silently.
        if (!form_.settleTypedField() || !document_.mayDropEdits()) return;
        // A version file that fails to load is reported with its error, and the document is left
        // unchanged.
        const history::LoadedVersion loaded = history::LoadVersionFile(version.path);
        if (!loaded.ok) {
            prompts_.say(QString::fromStdString(loaded.error), MessageIcon::Exclamation);
            return;
        }
        // The status text names both, for example "Version 3 of <unit> opened as a new
        // configuration".
        document_.openUntitled(
            loaded.image, loaded.record, loaded.decode,
            QStringLiteral("Version %1 of %2 opened as a new configuration")
                .arg(version.number)
                .arg(QString::fromStdString(history::UnitForPeople(version.stored.facts.unit))));
    });
}

QStringList UnitHistoryTool::compareWithForm(const history::Version& version) const {
    // The form as a write would send it: its fields packed into its image.
    const ConfigurationRecord form = form_.record();
    // Packing goes into this copy, so the document's image is not changed by a comparison.
    EepromImage formImage = document_.image();
    PackEEprom(form, formImage); // a field that does not pack leaves its bytes as they were
    QStringList lines;
    // CompareConfigurations finds which parts differ, version first and form second.
    // DescribeDifferences turns those into lines; none means the form holds this version.
    for (const std::string& line :
         DescribeDifferences(CompareConfigurations(version.image, version.record, formImage, form),
                             version.image, version.record, formImage, form))
        lines << QString::fromStdString(line);
    return lines;
}

} // namespace kivo::editor
