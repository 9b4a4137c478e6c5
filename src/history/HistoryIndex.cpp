// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryIndex.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "WholeFile.h"

namespace kivo::history {

namespace {

std::string IndexPath(const std::string& folder) {
    return folder + "/" + kIndexName;
}

std::string Why(const std::string& path) {
    return path + ": " + std::strerror(errno);
}

// Whether the file ends inside a line.
bool EndsInsideLine(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size == 0) return false;
    char last = '\n';
    return ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n';
}

} // namespace

std::optional<std::string> AppendIndexLines(const std::string& folder,
                                            const std::vector<std::string>& lines) {
    if (lines.empty()) return std::nullopt;
    const std::string path = IndexPath(folder);
    // Read as well: the last byte tells whether a line was left torn. 0666: the umask decides
    // who else may append (a team's shared folder).
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return Why(path);
    std::string text = EndsInsideLine(fd) ? "\n" : "";
    for (const std::string& line : lines)
        text += line + '\n';
    // One write for all: on a local disk appends of other processes never fall inside it.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string why = Why(path);
            ::close(fd);
            return why;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const std::string why = Why(path);
        ::close(fd);
        return why;
    }
    if (::close(fd) != 0) return Why(path);
    return std::nullopt;
}

IndexRead ReadIndex(const std::string& folder) {
    IndexRead read;
    constexpr std::size_t kMaxIndexSize = std::size_t{1} << 30;
    const WholeFile file = ReadWholeFile(IndexPath(folder), kMaxIndexSize);
    if (file.missing) {
        read.missing = true;
        return read;
    }
    if (!file.ok) {
        read.error = file.error;
        return read;
    }
    std::string_view rest = file.bytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // The last line without its line break is still being written, or was cut short.
        if (end == std::string_view::npos) {
            ++read.unreadLines;
            break;
        }
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (line.empty()) continue;
        if (auto entry = ParseIndexLine(line))
            read.entries.push_back(std::move(*entry));
        else
            ++read.unreadLines;
    }
    return read;
}

} // namespace kivo::history
