// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputCheck.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace kivo::cli {

std::optional<QString> CannotWrite(const QString& path) {
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.exists())
        return path + QStringLiteral(": the folder %1 does not exist")
                          .arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isDir())
        return path + QStringLiteral(": %1 is not a folder").arg(folder.filePath());
    if (file.isDir()) return path + QStringLiteral(": is a folder");
    // The file is replaced by a new one in its folder, so the folder must take new files.
    if (access(folder.filePath().toLocal8Bit().constData(), W_OK | X_OK) != 0)
        return path + QStringLiteral(": no permission to write in %1").arg(folder.filePath());
    if (file.exists() && access(path.toLocal8Bit().constData(), R_OK) != 0)
        return path + QStringLiteral(": no permission to read it (its other sections are kept)");
    return std::nullopt;
}

} // namespace kivo::cli
