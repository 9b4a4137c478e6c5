// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowSettings.h"

#include "StoredSettings.h"

namespace kivo::editor {

namespace {

// The stored number's value; a stored value that could not be used is listed in `problems`.
int Take(const StoredNumber& number, QStringList& problems) {
    // The problem text is collected, but the number is still returned, so the caller always gets a
    // value for the field.
    if (!number.problem.isEmpty()) problems << number.problem;
    return number.value;
}

} // namespace

WindowSettings LoadWindowSettings(const QString& programDir) {
    const StoredSettings store;
    WindowSettings s;
    // Stored twips become pixels by integer division: 1500 gives 100, and 1507 also gives 100.
    s.left = Take(store.MainLeft(), s.problems) / kTwipsPerPixel;
    s.top = Take(store.MainTop(), s.problems) / kTwipsPerPixel;
    s.path = store.Path(programDir);
    s.fileName = store.FileName();
    s.comPort = Take(store.ComPort(), s.problems);
    s.comRate = Take(store.ComRate(), s.problems);
    s.comFormat = Take(store.ComFormat(), s.problems);
    return s;
}

// Without a geometry the stored position and size stay as they were; with one, 100 pixels are
// written as 1500 twips. Sync writes everything out before returning.
void SaveWindowSettings(const WindowSettings& s, std::optional<WindowGeometry> geometry) {
    StoredSettings store;
    if (geometry)
        store.SetGeometry(geometry->left * kTwipsPerPixel, geometry->top * kTwipsPerPixel,
                          geometry->width * kTwipsPerPixel, geometry->height * kTwipsPerPixel);
    store.SetPath(s.path);
    store.SetFileName(s.fileName);
    store.SetComPort(s.comPort);
    store.SetComRate(s.comRate);
    store.SetComFormat(s.comFormat);
    store.Sync();
}

} // namespace kivo::editor
