// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProvisionLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "VersionFacts.h"
#include "WholeFile.h"

namespace kivo::provision {

namespace {

// Writes the provisioning log as CSV. Open checks or creates the header line, and Append formats
// one unit's entry with LogLine. Each write goes through AppendText, which opens the file for
// appending, writes the whole text, forces it to the disk and closes it, so a line is on the disk
// before the call returns. The unit's version lines are read as Latin-1 and re-encoded as UTF-8
// before quoting, so any byte value gives valid text.
std::string Latin1ToUtf8(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()))
        .toUtf8()
        .toStdString();
}

} // namespace

std::string CsvField(std::string_view text) {
    // A field is quoted only when it holds a comma, a quote, CR or LF, and inner quotes are
    // doubled: a"b,c becomes "a""b,c".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string LogLine(const UnitEntry& entry) {
    char seconds[32];
    // Seconds keep one decimal, so 12.345 is written as 12.3.
    std::snprintf(seconds, sizeof seconds, "%.1f", entry.seconds);
    return CsvField(entry.time) + "," + CsvField(entry.mac) + "," +
           CsvField(Latin1ToUtf8(entry.banner)) + "," + CsvField(Latin1ToUtf8(entry.compiled)) +
           "," + CsvField(entry.configSha256) + "," + CsvField(entry.result) + "," + seconds;
}

std::string IsoTimeNow() {
    const QDateTime now = QDateTime::currentDateTime();
    // Giving the time an explicit offset from UTC makes the ISO text carry that offset, such as
    // +02:00.
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate).toStdString();
}

std::optional<std::string> ProvisionLog::Open(const std::string& path) {
    path_ = path;
    notALog_ = false;
    const WholeFile file = ReadWholeFile(path);
    if (!file.ok && !file.missing) return path + ": " + file.error;
    // A missing or empty file gets the header line; AppendText creates the file when it is absent.
    if (file.missing || file.bytes.empty()) return AppendText(std::string(kLogHeader) + "\n");
    const std::string header(kLogHeader);
    // The comparison includes the newline, so a first line that only starts with the header is
    // refused; notALog_ records that refusal.
    if (file.bytes.compare(0, header.size() + 1, header + "\n") != 0) {
        notALog_ = true;
        return path + ": not a provisioning log (its first line is not \"" + header + "\")";
    }
    // A line a crash cut short stays on a line of its own.
    if (file.bytes.back() != '\n') return AppendText("\n");
    return std::nullopt;
}

std::optional<std::string> ProvisionLog::Append(const UnitEntry& entry) {
    return AppendText(LogLine(entry) + "\n");
}

std::optional<std::string> ProvisionLog::AppendText(const std::string& text) {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return path_ + ": " + std::strerror(errno);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes or an error other than EINTR ends the loop, and the shortfall is
        // reported below.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    std::optional<std::string> error;
    // fsync runs only once every byte is written; the error is kept even if close then succeeds.
    if (done < text.size() || ::fsync(fd) != 0) error = path_ + ": " + std::strerror(errno);
    if (::close(fd) != 0 && !error) error = path_ + ": " + std::strerror(errno);
    return error;
}

} // namespace kivo::provision
