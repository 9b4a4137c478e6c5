// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackupIntake.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "ConfigurationFile.h"
#include "VersionFile.h"

namespace kivo::history {

namespace {

// The time a backup's name gives (local time), else its file's modification time; UTC.
std::string BackupTime(const QFileInfo& file) {
    static const QRegularExpression name("^Kivo9-(\\d{8}-\\d{6}-\\d{3})");
    const auto match = name.match(file.fileName());
    QDateTime time;
    if (match.hasMatch()) time = QDateTime::fromString(match.captured(1), "yyyyMMdd-HHmmss-zzz");
    if (!time.isValid()) time = file.lastModified();
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

} // namespace

Intake TakeInOldBackups(HistoryStore& store, const std::string& backupsFolder) {
    Intake intake;
    const QDir backups(QString::fromStdString(backupsFolder));
    // From the first start on, every read is kept in the history: a backups folder made later
    // holds nothing to take in.
    if (!QDir().mkpath(backups.path())) return intake;
    // Claimed before anything is taken in: two programs never take the backups in twice.
    QFile marker(backups.filePath(kIntakeMarker));
    if (!marker.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return intake;
    marker.write(
        QByteArray::fromStdString("Taken into " + store.Folder() + " at " + UtcTimeNow() + "\n"));
    marker.close();
    intake.ran = true;
    const QFileInfoList files =
        backups.entryInfoList({QStringLiteral("*") + kFileExtension}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        const LoadedVersion loaded = LoadVersionFile(file.filePath().toStdString());
        if (!loaded.ok) {
            intake.problems.push_back(loaded.error);
            continue;
        }
        NewVersion version;
        version.action = Action::Read;
        version.image = loaded.image;
        version.versionLine1 = loaded.record.txtVer[0];
        version.versionLine2 = loaded.record.txtVer[1];
        version.time = BackupTime(file);
        const Recorded recorded = store.Record(version);
        if (!recorded.error.empty())
            intake.problems.push_back(recorded.error);
        else
            ++(recorded.kept ? intake.kept : intake.same);
    }
    return intake;
}

} // namespace kivo::history
