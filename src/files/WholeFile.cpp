#include "WholeFile.h"

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QSaveFile>
#include <QString>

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

} // namespace kivo
