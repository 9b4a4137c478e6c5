// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The unit history as kivo's commands open it: --history DIR, the folder it names (else
// KIVO_HISTORY, the setting, the data folder), and the old backups taken in at first start.
#include <memory>

#include <QCommandLineParser>
#include <QString>

#include "HistoryRecorder.h"

namespace kivo::cli {

void AddHistoryOption(QCommandLineParser& parser);
// Where the history is, for the help texts.
QString HistoryFolderNote();
// A recorder on the chosen folder; its problems are warnings on stderr. The backups of earlier
// releases are taken in the first time (told on stderr).
std::unique_ptr<history::HistoryRecorder> OpenHistory(const QString& command,
                                                      const QCommandLineParser& parser);

} // namespace kivo::cli
