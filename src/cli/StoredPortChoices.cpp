#include "StoredPortChoices.h"

#include <QSettings>

#include "ListTables.h"
#include "PortMap.h"

namespace kivo::cli {

namespace {

// The per-user settings the window keeps its port choices in (group "Settings").
QSettings WindowSettings() {
    return QSettings("Kivo-Dovi", "Kivo-Dovi");
}

} // namespace

// The port choices the window last used (its "Settings" keys), else its first-start defaults.
PortSelection SavedSelection() {
    PortSelection selection;
    QSettings settings = WindowSettings();
    settings.beginGroup("Settings");
    bool ok = false;
    const int port = settings.value("ComPort").toInt(&ok);
    if (ok && port >= 0 && port < kComPortCount) selection.port = ComPortName(port + 1);
    const int rate = settings.value("ComRate").toInt(&ok) - 2; // stored as position + 2
    if (ok && rate >= 0 && rate < static_cast<int>(kRateItems.size())) selection.rateIndex = rate;
    const int format = settings.value("ComFormat").toInt(&ok);
    if (ok && format >= 0 && format < static_cast<int>(kFormatItems.size()))
        selection.formatIndex = format;
    return selection;
}

bool SaveFoundRate(const PortSelection& selection) {
    QSettings settings = WindowSettings();
    settings.beginGroup("Settings");
    settings.setValue("ComRate", QString::number(selection.rateIndex + 2)); // position + 2
    if (const auto number = ComPortNumber(selection.port))
        settings.setValue("ComPort", QString::number(*number - 1));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace kivo::cli
