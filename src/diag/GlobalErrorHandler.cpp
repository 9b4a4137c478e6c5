// SPDX-License-Identifier: GPL-3.0-or-later
#include "GlobalErrorHandler.h"

#include <mutex>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "ErrorReport.h"

namespace kivo {

namespace {
std::mutex handlerMutex;
std::shared_ptr<ErrorHandler> currentHandler;
} // namespace

void SetApplicationIdentity() {
    // No organisation: the per-user data folder carries the program's name once. The settings
    // name their store ("Kivo-Dovi", "Kivo-Dovi") themselves and stay where they are.
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
}

namespace {

// Moves what `from` holds into `to`, entry by entry; an entry `to` already has stays where it
// is (a folder is merged). `from` goes when it is empty.
void MoveInto(const QString& from, const QString& to) {
    QDir source(from);
    QDir().mkpath(to);
    const auto entries =
        source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (!QFileInfo::exists(target))
            QDir().rename(entry.filePath(), target);
        else if (entry.isDir() && !entry.isSymLink() && QFileInfo(target).isDir())
            MoveInto(entry.filePath(), target);
    }
    QDir().rmdir(from);
}

} // namespace

void MoveEarlierDataFolder() {
    // Earlier releases kept their data in <data>/Kivo-Dovi/Kivo-Dovi.
    const QString current = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (current.isEmpty()) return;
    const QString earlier = QDir(current).filePath(QString::fromLatin1(kApplicationName));
    if (QFileInfo(earlier).isDir() && !QFileInfo(earlier).isSymLink()) MoveInto(earlier, current);
}

std::string DefaultDebugFilePath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(QString::fromLatin1(kDebugFileName)).toStdString();
}

bool GlobalErrorHandlerCreate(ReportPresenter presenter) {
    SetApplicationIdentity();
    MoveEarlierDataFolder();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        PresentOnStderr({std::chrono::system_clock::now(), ErrorKind::Proc, kModuleErrorHandler,
                         "GlobalErrorHandlerCreate",
                         "cannot create the folder " + folder.toStdString()});
        InstallErrorHandler(nullptr);
        return false;
    }
    InstallErrorHandler(
        std::make_shared<ErrorHandler>(DefaultDebugFilePath(), std::move(presenter)));
    return true;
}

void GlobalErrorHandlerDestroy() {
    InstallErrorHandler(nullptr);
}

std::shared_ptr<ErrorHandler> GlobalErrorHandler() {
    const std::lock_guard lock(handlerMutex);
    return currentHandler;
}

void InstallErrorHandler(std::shared_ptr<ErrorHandler> handler) {
    const std::lock_guard lock(handlerMutex);
    currentHandler = std::move(handler);
}

} // namespace kivo
