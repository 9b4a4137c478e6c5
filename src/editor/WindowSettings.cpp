#include "WindowSettings.h"

#include <QSettings>

#include "ListTables.h"

namespace kivo::editor {

namespace {

QSettings Store() {
    return QSettings("Kivo-Dovi", "Kivo-Dovi");
}

// The number a key holds, or `fallback` when it is missing, not a whole number or outside
// [low, high].
int Number(QSettings& store, const char* key, int fallback, int low, int high) {
    bool ok = false;
    const int value = store.value(key).toString().trimmed().toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

} // namespace

WindowSettings LoadWindowSettings(const QString& programDir) {
    QSettings store = Store();
    store.beginGroup("Settings");
    WindowSettings s;
    constexpr int kMaxTwips = 1 << 30;
    s.left = Number(store, "MainLeft", 0, -kMaxTwips, kMaxTwips) / kTwipsPerPixel;
    s.top = Number(store, "MainTop", 0, -kMaxTwips, kMaxTwips) / kTwipsPerPixel;
    s.path = store.value("Path", programDir).toString();
    s.fileName = store.value("FileName", QString()).toString();
    s.comPort = Number(store, "ComPort", 0, 0, kComPortCount - 1);
    const int lastRate = static_cast<int>(kRateItems.size()) - 1;
    s.comRate = Number(store, "ComRate", kRate2400 + 2, 2, lastRate + 2) - 2;
    s.comFormat =
        Number(store, "ComFormat", kFormatN81, 0, static_cast<int>(kFormatItems.size()) - 1);
    return s;
}

void SaveWindowSettings(const WindowSettings& s, std::optional<WindowGeometry> geometry) {
    QSettings store = Store();
    store.beginGroup("Settings");
    if (geometry) {
        store.setValue("MainLeft", QString::number(geometry->left * kTwipsPerPixel));
        store.setValue("MainTop", QString::number(geometry->top * kTwipsPerPixel));
        store.setValue("MainWidth", QString::number(geometry->width * kTwipsPerPixel));
        store.setValue("MainHeight", QString::number(geometry->height * kTwipsPerPixel));
    }
    store.setValue("Path", s.path);
    store.setValue("FileName", s.fileName);
    store.setValue("ComPort", QString::number(s.comPort));
    store.setValue("ComRate", QString::number(s.comRate + 2));
    store.setValue("ComFormat", QString::number(s.comFormat));
    store.sync();
}

} // namespace kivo::editor
