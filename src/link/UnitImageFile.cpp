// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitImageFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include "ConfigurationFile.h"
#include "WholeFile.h"

namespace kivo {

namespace {

// A profile line cannot hold CR, LF or NUL; a unit's banner could.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    return text;
}

} // namespace

std::optional<std::string> SaveUnitImage(const std::string& path, const EepromImage& image,
                                         const std::string& versionLine1,
                                         const std::string& versionLine2) {
    const WholeFile existing = ReadWholeFile(path);
    if (!existing.ok && !existing.missing) return path + ": " + existing.error;
    const std::string text =
        ConfigurationFileText(existing.bytes, image, OneLine(versionLine1), OneLine(versionLine2));
    if (auto error = ReplaceFileAtomically(path, text)) return path + ": " + *error;
    return std::nullopt;
}

std::string BackupFolder() {
    return (QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/backups")
        .toStdString();
}

BackupResult SaveReadBackup(const EepromImage& image, const std::string& versionLine1,
                            const std::string& versionLine2, const std::string& folder) {
    const QString dir = QString::fromStdString(folder);
    if (!QDir().mkpath(dir)) return {{}, folder + ": the folder cannot be made"};
    const QString stem = "Kivo9-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss-zzz");
    // The name is claimed by creating the file exclusively: two reads ending in the same
    // millisecond (two programs, two units) must never both pick a free name and save over it.
    QString path = dir + "/" + stem + kFileExtension;
    for (int n = 2;; ++n) {
        QFile claim(path);
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) break;
        if (!QFileInfo::exists(path))
            return {{}, path.toStdString() + ": " + claim.errorString().toStdString()};
        path = dir + "/" + stem + "-" + QString::number(n) + kFileExtension;
    }
    if (auto error = SaveUnitImage(path.toStdString(), image, versionLine1, versionLine2)) {
        QFile::remove(path);
        return {{}, *error};
    }
    return {path.toStdString(), {}};
}

} // namespace kivo
