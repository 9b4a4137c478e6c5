// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryFolder.h"

#include <QSettings>
#include <QStandardPaths>

namespace kivo::history {

// Reads through QSettings under the organization and application name "Kivo-Dovi"; when the key is
// not stored, the value converts to an empty string.
std::string HistoryFolderSetting() {
    QSettings settings("Kivo-Dovi", "Kivo-Dovi");
    return settings.value("Settings/HistoryFolder").toString().toStdString();
}

std::string DefaultHistoryFolder() {
    return (QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/history")
        .toStdString();
}

// Returns the first non-empty source in this order: the option, the environment variable, the
// stored setting, then the default. An empty value at any step falls through to the next.
std::string ChooseHistoryFolder(const std::string& option) {
    if (!option.empty()) return option;
    const QString environment = qEnvironmentVariable(kHistoryEnvironment);
    if (!environment.isEmpty()) return environment.toStdString();
    if (std::string setting = HistoryFolderSetting(); !setting.empty()) return setting;
    return DefaultHistoryFolder();
}

} // namespace kivo::history
