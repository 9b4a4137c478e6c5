// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryOptions.h"

#include "BackupIntake.h"
#include "CliSupport.h"
#include "HistoryFolder.h"
#include "UnitImageFile.h"

namespace kivo::cli {

// Registers --history as an option that takes a value, which OpenHistory reads back with
// parser.value("history").
void AddHistoryOption(QCommandLineParser& parser) {
    parser.addOption({"history", "Keep and look up unit histories in DIR.", "DIR"});
}

QString HistoryFolderNote() {
    return QStringLiteral("The history folder is --history DIR, else $%1, else the setting "
                          "HistoryFolder (group Settings of the per-user settings), else "
                          "history in the per-user data folder (~/.local/share/Kivo-Dovi).")
        .arg(QString::fromLatin1(history::kHistoryEnvironment));
}

std::unique_ptr<history::HistoryRecorder> OpenHistory(const QString& command,
                                                      const QCommandLineParser& parser) {
    // The option's value, empty when --history is not given, goes to ChooseHistoryFolder, which
    // picks the folder.
    const std::string folder =
        history::ChooseHistoryFolder(parser.value(QStringLiteral("history")).toStdString());
    auto recorder =
        std::make_unique<history::HistoryRecorder>(folder, [command](const std::string& problem) {
            Warn(command, QString::fromStdString(problem));
        });
    const history::Intake intake = history::TakeInOldBackups(recorder->Store(), BackupFolder());
    // Intake is announced only when it ran and met at least one backup, kept or not. The count
    // given is of kept backups; each problem follows as its own warning.
    if (intake.ran && intake.kept + static_cast<int>(intake.problems.size()) > 0)
        Tell(command, QStringLiteral("took %1 earlier backups into the unit history in %2")
                          .arg(intake.kept)
                          .arg(QString::fromStdString(folder)));
    for (const std::string& problem : intake.problems)
        Warn(command, QStringLiteral("backup not taken into the history: ") +
                          QString::fromStdString(problem));
    return recorder;
}

} // namespace kivo::cli
