#include "HistoryFolder.h"

#include <QSettings>
#include <QStandardPaths>

namespace kivo::history {

std::string HistoryFolderSetting() {
    QSettings settings("Kivo-Dovi", "Kivo-Dovi");
    return settings.value("Settings/HistoryFolder").toString().toStdString();
}

std::string DefaultHistoryFolder() {
    return (QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/history")
        .toStdString();
}

FolderChoice ChooseHistoryFolder(const std::string& option) {
    if (!option.empty()) return {option, "--history"};
    const QString environment = qEnvironmentVariable(kHistoryEnvironment);
    if (!environment.isEmpty()) return {environment.toStdString(), kHistoryEnvironment};
    if (std::string setting = HistoryFolderSetting(); !setting.empty())
        return {std::move(setting), "settings"};
    return {DefaultHistoryFolder(), "default"};
}

} // namespace kivo::history
