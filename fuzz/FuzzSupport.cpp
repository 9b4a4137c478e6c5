// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ErrorHandler.h"
#include "GlobalErrorHandler.h"

namespace kivo::fuzz {

// The view need not end in a zero byte, so its length is passed as the precision; the flush comes
// first because abort is not guaranteed to flush stdio buffers.
void Fail(std::string_view what) {
    std::fprintf(stderr, "fuzz finding: %.*s\n", static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

void AbortOnTrappedErrors() {
    // The callback never returns, since Fail aborts, so the first report of any kind ends the run.
    InstallErrorHandler(std::make_shared<ErrorHandler>("", [](const ErrorReport& report) -> bool {
        Fail("trapped error: " + DescribeReport(report));
    }));
}

const std::string& ScratchFolder() {
    // Runs once, on the first call; the static owns the QTemporaryDir until exit, when its
    // destructor removes the folder. The XDG variables take effect only for lookups made after
    // this, so the fuzz initializers call it early.
    static const auto folder = [] {
        // In memory where there is such a folder: every save syncs its file to the disk.
        const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm")
                                 : QDir::tempPath();
        auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/kivo-fuzz-XXXXXX"));
        if (!dir->isValid()) Fail("no temporary folder");
        const QByteArray path = dir->path().toLocal8Bit();
        // Per-user folders (QStandardPaths) follow these on Linux.
        setenv("XDG_DATA_HOME", (path + "/data").constData(), 1);
        setenv("XDG_CONFIG_HOME", (path + "/config").constData(), 1);
        return dir;
    }();
    // A second static keeps the string alive, so the returned reference stays valid for the whole
    // run.
    static const std::string path = folder->path().toStdString();
    return path;
}

std::string DataFolder() {
    // The same folder XDG_DATA_HOME points at; calling this also performs the setup above.
    return ScratchFolder() + "/data";
}

} // namespace kivo::fuzz
