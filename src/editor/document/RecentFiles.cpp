// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecentFiles.h"

#include <QDir>
#include <QFileInfo>

#include "StoredSettings.h"

namespace kivo::editor {

namespace {

// Captions longer than this are shortened in the middle: a 100-character path keeps its first 34
// and last 34 characters around one ellipsis character, 69 in all.
constexpr int kCaptionLength = 70;

// The same file under two spellings ("a/../site.Kivo9") is one entry.
QString Normal(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

// Stored entries are normalised and compared, so two spellings of one file keep only the first.
// Empty entries are dropped before the cut to kRecentFileCount.
QStringList LoadRecentFiles() {
    QStringList files;
    for (const QString& path : StoredSettings().RecentFiles()) {
        if (path.isEmpty()) continue;
        const QString normal = Normal(path);
        if (!files.contains(normal)) files << normal;
    }
    return files.mid(0, kRecentFileCount);
}

void SaveRecentFiles(const QStringList& files) {
    StoredSettings().SetRecentFiles(files);
}

QStringList WithRecentFile(QStringList files, const QString& path) {
    const QString normal = Normal(path);
    // Entries are compared after normalising, so an older spelling of the same file is removed
    // too.
    files.removeIf([&](const QString& entry) { return Normal(entry) == normal; });
    files.prepend(normal);
    return files.mid(0, kRecentFileCount);
}

QString RecentFileCaption(int index, const QString& path) {
    QString shown = QDir::toNativeSeparators(path);
    if (shown.size() > kCaptionLength) {
        const qsizetype keep = (kCaptionLength - 1) / 2;
        shown = shown.left(keep) + QChar(0x2026) + shown.right(keep);
    }
    shown.replace('&', "&&"); // a path's ampersand is no shortcut marker
    // Only the first nine entries get a digit mnemonic "&1" to "&9". The tenth would show "10"
    // with no shortcut.
    const QString number =
        index < 9 ? QStringLiteral("&%1").arg(index + 1) : QString::number(index + 1);
    return number + ' ' + shown;
}

} // namespace kivo::editor
