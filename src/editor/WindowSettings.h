// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The nine per-user settings the window keeps between runs, group "Settings" of the store it
// shares with kivo (StoredSettings.h). Positions are stored in twips (15 per pixel).
#include <QString>
#include <QStringList>
#include <optional>

namespace kivo::editor {

constexpr int kTwipsPerPixel = 15;

struct WindowSettings {
    int left = 0; // pixels
    int top = 0;
    QString path;       // CurrentPath, with its trailing separator
    QString fileName;   // CurrentFile
    int comPort = 0;    // lstComPort position
    int comRate = 1;    // lstBaudPC position (stored as position + 2)
    int comFormat = 18; // lstPCFormat position
    // Stored values that are not numbers or select no list entry, one text each for a person;
    // those settings hold their defaults.
    QStringList problems;
};

// Reads the settings; a key that is missing, not a number or off its list takes its default
// (`programDir` for Path), and the last two are listed in `problems`.
WindowSettings LoadWindowSettings(const QString& programDir);

// Writes them; the window geometry only when `geometry` holds it (not while minimised).
struct WindowGeometry {
    int left, top, width, height; // pixels
};
void SaveWindowSettings(const WindowSettings& settings, std::optional<WindowGeometry> geometry);

} // namespace kivo::editor
