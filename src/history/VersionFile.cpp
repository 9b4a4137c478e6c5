// SPDX-License-Identifier: GPL-3.0-or-later
#include "VersionFile.h"

#include <atomic>
#include <cctype>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include "ConfigurationFile.h"
#include "RecordDefaults.h"
#include "WholeFile.h"

namespace kivo::history {

namespace {

// Versions this process saved: the last part of a name, so one process's names never repeat.
std::atomic<unsigned> gSaved = 0;

// Builds the file name without its extension: the fact time, read as ISO 8601 with milliseconds
// and written in UTC, then the host as HostForFileName cleans it, this process's id, and the
// process-wide count after incrementing it, padded to six digits, so the first name a process
// makes ends in 000001.
QString NameStem(const VersionFacts& facts) {
    QDateTime time = QDateTime::fromString(QString::fromStdString(facts.time), Qt::ISODateWithMs);
    // An empty or unreadable time falls back to the clock, so the name still sorts by the moment
    // of saving.
    if (!time.isValid()) time = QDateTime::currentDateTimeUtc();
    return time.toUTC().toString("yyyyMMdd-HHmmss-zzz") + "Z-" +
           QString::fromStdString(HostForFileName(facts.host)) + "-" +
           QString::number(QCoreApplication::applicationPid()) + "-" +
           QString::number(++gSaved).rightJustified(6, '0');
}

} // namespace

// Each byte that std::isalnum rejects, other than '-', becomes '-', so "lab pc.local" gives
// "lab-pc-local"; only an empty host gives "host", and the result is cut to 40 bytes.
std::string HostForFileName(const std::string& host) {
    std::string name;
    for (char c : host)
        name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '-';
    if (name.empty()) name = "host";
    return name.substr(0, 40);
}

std::string ThisHost() {
    return QSysInfo::machineHostName().toStdString();
}

std::string ThisUser() {
    // The effective user's account name comes first; without a passwd entry the USER variable is
    // used, which may be empty.
    if (const passwd* user = getpwuid(geteuid()); user && user->pw_name) return user->pw_name;
    return qEnvironmentVariable("USER").toStdString();
}

SavedFile SaveVersionFile(const std::string& unitFolder, const VersionFacts& facts,
                          const EepromImage& image) {
    const QString dir = QString::fromStdString(unitFolder);
    if (!QDir().mkpath(dir)) return {{}, unitFolder + ": the folder cannot be made"};
    const QString stem = dir + "/" + NameStem(facts);
    QString path = stem + kFileExtension;
    // Claims a name by creating it exclusively: when the open fails because the file exists, the
    // next try adds -2, -3 and so on before the extension; a failure with no file there ends the
    // save. The claimed file stays empty until the text replaces it.
    for (int n = 2;; ++n) {
        QFile claim(path);
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) break;
        if (!QFileInfo::exists(path))
            return {{}, path.toStdString() + ": " + claim.errorString().toStdString()};
        path = stem + "-" + QString::number(n) + kFileExtension;
    }
    const std::string text = WithFactsSection(
        ConfigurationFileText({}, image, facts.versionLine1, facts.versionLine2), facts);
    if (auto error = ReplaceFileAtomically(path.toStdString(), text)) {
        // The claimed empty file is removed so a failed save leaves no empty version behind.
        QFile::remove(path);
        return {{}, path.toStdString() + ": " + *error};
    }
    return {path.toStdString(), {}};
}

std::optional<VersionFacts> ReadVersionFacts(const std::string& path) {
    const WholeFile file = ReadWholeFile(path);
    if (!file.ok) return std::nullopt;
    return FactsOfFileText(file.bytes);
}

// ReadProfile fills the image and decodes onto the start-up record; its ok flag, error and decode
// result are passed through unchanged.
LoadedVersion LoadVersionFile(const std::string& path) {
    LoadedVersion loaded;
    loaded.record = StartupRecord();
    FileResult result = ReadProfile(path, loaded.image, loaded.record);
    loaded.ok = result.ok;
    loaded.error = result.error;
    loaded.decode = std::move(result.decode);
    return loaded;
}

} // namespace kivo::history
