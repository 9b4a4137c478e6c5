// SPDX-License-Identifier: GPL-3.0-or-later
#include "WholeFile.h"

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

WholeFile ReadWholeFile(const std::string& path, std::size_t maxSize) {
    WholeFile result;
    QFile file(QString::fromStdString(path));
    if (!file.exists()) {
        result.missing = true;
        result.error = "No such file or directory";
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString().toStdString();
        return result;
    }
    // In pieces: asking for maxSize + 1 bytes at once would allocate all of them every time.
    QByteArray bytes;
    constexpr qint64 kPiece = 64 * 1024;
    while (static_cast<std::size_t>(bytes.size()) <= maxSize) {
        const QByteArray piece = file.read(kPiece);
        if (file.error() != QFileDevice::NoError) {
            result.error = file.errorString().toStdString();
            return result;
        }
        if (piece.isEmpty()) break;
        bytes += piece;
    }
    if (static_cast<std::size_t>(bytes.size()) > maxSize) {
        result.error = "larger than " + std::to_string(maxSize) + " bytes";
        return result;
    }
    result.bytes.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    result.ok = true;
    return result;
}

std::optional<std::string> ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    QSaveFile file(QString::fromStdString(path));
    file.setDirectWriteFallback(false); // never write the target in place
    if (!file.open(QIODevice::WriteOnly)) return file.errorString().toStdString();
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size())) {
        std::string why = file.errorString().toStdString();
        file.cancelWriting();
        return why;
    }
    // The bytes may still sit in the file's buffer. commit() writes them out but misses a
    // failure there (a full disk) and would put a short or empty file in place of the old one.
    errno = 0;
    if (!file.flush()) {
        std::string why = errno ? std::strerror(errno) : file.errorString().toStdString();
        file.cancelWriting();
        return why;
    }
    if (!file.commit()) return file.errorString().toStdString();
    return std::nullopt;
}

namespace {

std::string Why(const QFileDevice& file) {
    return file.errorString().toStdString();
}

// Writes the bytes into the file itself, then cuts it to their length: the file keeps its
// inode, permissions and owner, but a failure on the way leaves it part old, part new.
std::optional<std::string> WriteInPlace(const std::string& path, std::string_view bytes) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadWrite)) return Why(file);
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size || !file.flush() || !file.resize(size))
        return Why(file);
    if (::fsync(file.handle()) != 0) return std::string(std::strerror(errno));
    return std::nullopt;
}

// Writes the bytes to a new file beside the target, gives it the old file's mode, owner and
// group, and renames it over the target. False in `ownerKept` (nothing written) when the owner
// or group could not be given.
std::optional<std::string> WriteAtomically(const std::string& path, std::string_view bytes,
                                           const struct stat* old, bool& ownerKept,
                                           bool& folderRefused) {
    ownerKept = true;
    folderRefused = false;
    QSaveFile file(QString::fromStdString(path));
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        folderRefused = old != nullptr;
        return Why(file);
    }
    if (old) {
        if (::fchown(file.handle(), old->st_uid, old->st_gid) != 0) {
            ownerKept = false;
            file.cancelWriting();
            return std::string(std::strerror(errno));
        }
        if (::fchmod(file.handle(), old->st_mode & 07777) != 0) {
            const std::string why = std::strerror(errno);
            file.cancelWriting();
            return why;
        }
    }
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) {
        const std::string why = Why(file);
        file.cancelWriting();
        return why;
    }
    errno = 0;
    if (!file.flush()) {
        const std::string why = errno ? std::strerror(errno) : Why(file);
        file.cancelWriting();
        return why;
    }
    if (!file.commit()) return Why(file);
    return std::nullopt;
}

} // namespace

SaveOutcome SaveFileKeepingAttributes(const std::string& path, std::string_view bytes) {
    SaveOutcome outcome;
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && S_ISREG(old.st_mode)) {
        // A file nobody may write is read-only: it stays as it is, whoever saves.
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            outcome.error = "the file is read-only";
            outcome.refused = true;
            return outcome;
        }
        if (::access(path.c_str(), W_OK) != 0) {
            outcome.error = std::string("the file is not writable: ") + std::strerror(errno);
            return outcome;
        }
    }
    const bool regular = exists && S_ISREG(old.st_mode);
    bool ownerKept = true;
    bool folderRefused = false;
    const auto error =
        WriteAtomically(path, bytes, regular ? &old : nullptr, ownerKept, folderRefused);
    if (!error) return outcome;
    if (!regular || (ownerKept && !folderRefused)) {
        outcome.error = error;
        return outcome;
    }
    outcome.note = ownerKept ? "the folder does not allow a new file (" + *error + ")"
                             : "the file's owner could not be kept otherwise (" + *error + ")";
    if (const auto inPlace = WriteInPlace(path, bytes)) {
        outcome.error = *inPlace;
        return outcome;
    }
    outcome.inPlace = true;
    return outcome;
}

} // namespace kivo
