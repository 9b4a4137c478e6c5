// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoredSettings.h"

#include <cmath>

#include "ListTables.h"

namespace kivo {

namespace {

// Prefix that puts every number, path and file name key into group "Settings".
const QString kSettings = QStringLiteral("Settings/");

// A numeric key of group "Settings": its stored range and default, and the offset between
// what is stored and what the program uses (ComRate holds the list position + 2).
struct NumberKey {
    const char* key;
    int fallback; // as stored
    int low, high;
    // Subtracted on reading and added on writing: a stored ComRate of 3 is position 1, and
    // SetComRate(1) stores 3.
    int offset;
    QString range; // the range for people
};

// Window positions are accepted within plus or minus 2^30 twips.
constexpr int kMaxTwips = 1 << 30;
constexpr int kLastRate = static_cast<int>(kRateItems.size()) - 1;
constexpr int kLastFormat = static_cast<int>(kFormatItems.size()) - 1;
constexpr int kRateOffset = 2;

const NumberKey kMainLeft{"MainLeft", 0, -kMaxTwips, kMaxTwips, 0, "a position in twips"};
const NumberKey kMainTop{"MainTop", 0, -kMaxTwips, kMaxTwips, 0, "a position in twips"};
const NumberKey kComPort{
    "ComPort",
    0,
    0,
    kComPortCount - 1,
    0,
    QStringLiteral("0 to %1 for COM1 to COM%2").arg(kComPortCount - 1).arg(kComPortCount)};
// The default and range are in stored form: kRate2400 + 2, and 2 up to the last list position + 2.
const NumberKey kComRate{"ComRate",
                         kRate2400 + kRateOffset,
                         kRateOffset,
                         kLastRate + kRateOffset,
                         kRateOffset,
                         QStringLiteral("%1 to %2 for 1200 to 115200 baud")
                             .arg(kRateOffset)
                             .arg(kLastRate + kRateOffset)};
const NumberKey kComFormat{
    "ComFormat", kFormatN81, 0,
    kLastFormat, 0,          QStringLiteral("0 to %1 for the serial formats").arg(kLastFormat)};

// The one rule for every stored number.
StoredNumber Number(const QSettings& store, const NumberKey& k) {
    const QString key = kSettings + QLatin1String(k.key);
    // A missing key is no problem: it gives the default minus the offset, so ComRate yields
    // kRate2400.
    if (!store.contains(key)) return {k.fallback - k.offset, {}};
    const QString text = store.value(key).toString().trimmed();
    bool ok = false;
    // The trimmed text is parsed as a double, so " 3 " and "2.6" are accepted. The range is
    // checked on the rounded value: with a high of 15, "15.4" passes and "15.6" (16) fails.
    const double value = text.toDouble(&ok);
    QString why;
    if (!ok || !std::isfinite(value))
        why = "is not a number";
    else if (std::nearbyint(value) < k.low || std::nearbyint(value) > k.high)
        why = "selects no entry (" + k.range + ")";
    if (why.isEmpty()) return {static_cast<int>(std::nearbyint(value)) - k.offset, {}};
    // The problem message quotes the trimmed stored text and the default in stored form.
    return {k.fallback - k.offset,
            QStringLiteral("The stored setting %1 \"%2\" %3; the default %4 is used instead")
                .arg(QLatin1String(k.key), text, why)
                .arg(k.fallback)};
}

void SetNumber(QSettings& store, const NumberKey& k, int value) {
    // Stored as decimal text in stored form, the same form Number reads back.
    store.setValue(kSettings + QLatin1String(k.key), QString::number(value + k.offset));
}

// PortKey(3) gives "Ports/COM3".
QString PortKey(int number) {
    return QStringLiteral("Ports/COM%1").arg(number);
}

} // namespace

// Organization and application are both "Kivo-Dovi", which fixes the file Location reports.
StoredSettings::StoredSettings()
    : store_(QStringLiteral("Kivo-Dovi"), QStringLiteral("Kivo-Dovi")) {}

QString StoredSettings::Location() const {
    return store_.fileName();
}

StoredNumber StoredSettings::MainLeft() const {
    return Number(store_, kMainLeft);
}

StoredNumber StoredSettings::MainTop() const {
    return Number(store_, kMainTop);
}

StoredNumber StoredSettings::ComPort() const {
    return Number(store_, kComPort);
}

StoredNumber StoredSettings::ComRate() const {
    return Number(store_, kComRate);
}

StoredNumber StoredSettings::ComFormat() const {
    return Number(store_, kComFormat);
}

QString StoredSettings::Path(const QString& fallback) const {
    // The fallback is returned only when the key is missing; a stored empty path is returned as it
    // is.
    return store_.value(kSettings + "Path", fallback).toString();
}

QString StoredSettings::FileName() const {
    return store_.value(kSettings + "FileName", QString()).toString();
}

void StoredSettings::SetGeometry(int left, int top, int width, int height) {
    SetNumber(store_, kMainLeft, left);
    SetNumber(store_, kMainTop, top);
    // Written for other tools; the window always opens at its own size.
    store_.setValue(kSettings + "MainWidth", QString::number(width));
    store_.setValue(kSettings + "MainHeight", QString::number(height));
}

void StoredSettings::SetPath(const QString& path) {
    store_.setValue(kSettings + "Path", path);
}

void StoredSettings::SetFileName(const QString& name) {
    store_.setValue(kSettings + "FileName", name);
}

void StoredSettings::SetComPort(int position) {
    SetNumber(store_, kComPort, position);
}

void StoredSettings::SetComRate(int position) {
    SetNumber(store_, kComRate, position);
}

void StoredSettings::SetComFormat(int position) {
    SetNumber(store_, kComFormat, position);
}

QStringList StoredSettings::RecentFiles() const {
    return store_.value("RecentFiles/Files").toStringList();
}

void StoredSettings::SetRecentFiles(const QStringList& paths) {
    store_.setValue("RecentFiles/Files", paths);
}

QString StoredSettings::PortMapping(int number) const {
    return store_.value(PortKey(number)).toString();
}

void StoredSettings::SetPortMapping(int number, const QString& device) {
    // Removing the key makes PortMapping return an empty string again.
    if (device.isEmpty())
        store_.remove(PortKey(number));
    else
        store_.setValue(PortKey(number), device);
}

bool StoredSettings::Sync() {
    // Pending changes are written first; the status afterwards tells whether that writing
    // succeeded.
    store_.sync();
    return store_.status() == QSettings::NoError;
}

} // namespace kivo
