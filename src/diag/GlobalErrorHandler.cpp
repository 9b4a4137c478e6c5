#include "GlobalErrorHandler.h"

#include <mutex>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "ErrorReport.h"

namespace kivo {

namespace {
std::mutex handlerMutex;
std::shared_ptr<ErrorHandler> currentHandler;
} // namespace

void SetApplicationIdentity() {
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
}

std::string DefaultDebugFilePath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(QString::fromLatin1(kDebugFileName)).toStdString();
}

bool GlobalErrorHandlerCreate(ReportPresenter presenter) {
    SetApplicationIdentity();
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
