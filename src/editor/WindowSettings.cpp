#include "WindowSettings.h"

#include <QSettings>
#include <cmath>

#include "ListTables.h"

namespace kivo::editor {

namespace {

QSettings Store() {
    return QSettings("Kivo-Dovi", "Kivo-Dovi");
}

// The number a key holds, or `fallback` when it is missing, not a number or outside
// [low, high]; the last two are added to `problems`. Fractions round to the nearest whole
// number, halves to the even one.
int Number(QSettings& store, const char* key, int fallback, int low, int high,
           QStringList& problems, const QString& range) {
    if (!store.contains(key)) return fallback;
    const QString text = store.value(key).toString().trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    QString why;
    if (!ok)
        why = "is not a number";
    else if (std::nearbyint(value) < low || std::nearbyint(value) > high)
        why = "selects no entry (" + range + ")";
    if (why.isEmpty()) return static_cast<int>(std::nearbyint(value));
    problems << QStringLiteral("The stored setting %1 \"%2\" %3; the default %4 is used instead")
                    .arg(QLatin1String(key), text, why)
                    .arg(fallback);
    return fallback;
}

} // namespace

WindowSettings LoadWindowSettings(const QString& programDir) {
    QSettings store = Store();
    store.beginGroup("Settings");
    WindowSettings s;
    constexpr int kMaxTwips = 1 << 30;
    const QString anyPosition = "a position in twips";
    s.left = Number(store, "MainLeft", 0, -kMaxTwips, kMaxTwips, s.problems, anyPosition) /
             kTwipsPerPixel;
    s.top = Number(store, "MainTop", 0, -kMaxTwips, kMaxTwips, s.problems, anyPosition) /
            kTwipsPerPixel;
    s.path = store.value("Path", programDir).toString();
    s.fileName = store.value("FileName", QString()).toString();
    s.comPort = Number(
        store, "ComPort", 0, 0, kComPortCount - 1, s.problems,
        QStringLiteral("0 to %1 for COM1 to COM%2").arg(kComPortCount - 1).arg(kComPortCount));
    const int lastRate = static_cast<int>(kRateItems.size()) - 1;
    s.comRate = Number(store, "ComRate", kRate2400 + 2, 2, lastRate + 2, s.problems,
                       QStringLiteral("2 to %1 for 1200 to 115200 baud").arg(lastRate + 2)) -
                2;
    const int lastFormat = static_cast<int>(kFormatItems.size()) - 1;
    s.comFormat = Number(store, "ComFormat", kFormatN81, 0, lastFormat, s.problems,
                         QStringLiteral("0 to %1 for the serial formats").arg(lastFormat));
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
