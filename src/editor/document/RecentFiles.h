// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The configuration files the user opened or saved last, most recent first, kept in the
// per-user settings (section "RecentFiles", beside the window's own "Settings").
#include <QString>
#include <QStringList>

namespace kivo::editor {

constexpr int kRecentFileCount = 8;

QStringList LoadRecentFiles();
void SaveRecentFiles(const QStringList& files);

// `files` with `path` first, an earlier entry of the same file taken out, at most
// kRecentFileCount entries.
QStringList WithRecentFile(QStringList files, const QString& path);

// The menu caption of entry `index` (0-based): "&1 /sites/site-a.Kivo9", a long path shortened
// in its middle.
QString RecentFileCaption(int index, const QString& path);

} // namespace kivo::editor
