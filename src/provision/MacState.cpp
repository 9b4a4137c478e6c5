// SPDX-License-Identifier: GPL-3.0-or-later
#include "MacState.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <utility>

#include <QFileInfo>
#include <QLockFile>
#include <QString>

#include "WholeFile.h"

namespace kivo::provision {

namespace {

// Keeps a run's next MAC address in a small text file with from= and next= lines. LoadMacState
// goes line by line, and the last line of each key decides its value. SaveMacState writes a
// temporary file, forces it, renames it over the state and forces the folder, taking fsync and
// rename from a mutex-guarded, replaceable table. LockMacState keeps two runs off one state file.
// ChooseStart weighs the loaded state, the requested range and the restart flag to find where a
// run begins or why it is refused.
constexpr char kFromKey[] = "from=";
constexpr char kNextKey[] = "next=";
constexpr char kNone[] = "none";

std::string Errno(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried; a write of zero bytes or any other error ends with
        // false.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string StateText(const MacState& state) {
    // kMacEnd is written as "none" because MacText keeps only the low 24 bits, so 0x1000000 would
    // print the same as address 0 (50:46:4A:00:00:00).
    return "# kivo provision: the next MAC address to give. Never set it back by hand: the\n"
           "# addresses below it may be in units already.\n" +
           std::string(kFromKey) + MacText(state.from) + "\n" + kNextKey +
           (state.next == kMacEnd ? kNone : MacText(state.next)) + "\n";
}

std::mutex diskCallsMutex;
StateDiskCalls diskCalls{&::fsync, &::rename};

// A save takes one copy of the table under the lock, so a replacement made during a save cannot
// mix the old and new calls.
StateDiskCalls DiskCalls() {
    std::lock_guard lock(diskCallsMutex);
    return diskCalls;
}

} // namespace

StateDiskCalls ReplaceStateDiskCalls(StateDiskCalls calls) {
    std::lock_guard lock(diskCallsMutex);
    return std::exchange(diskCalls, calls);
}

std::string StatePathFor(const std::string& logPath) {
    return logPath + ".next-mac";
}

StateRead LoadMacState(const std::string& path) {
    StateRead read;
    const WholeFile file = ReadWholeFile(path, 4096);
    if (!file.ok) {
        read.missing = file.missing;
        read.error = path + ": " + file.error;
        return read;
    }
    std::optional<MacCounter> from;
    std::optional<MacCounter> next;
    std::size_t start = 0;
    while (start < file.bytes.size()) {
        std::size_t end = file.bytes.find('\n', start);
        if (end == std::string::npos) end = file.bytes.size();
        const std::string_view line(file.bytes.data() + start, end - start);
        start = end + 1;
        // std::size counts the terminating NUL, so subtracting one skips exactly the five
        // characters of "from=".
        if (line.starts_with(kFromKey)) from = ParseMac(line.substr(std::size(kFromKey) - 1));
        if (line.starts_with(kNextKey)) {
            const auto value = line.substr(std::size(kNextKey) - 1);
            // "none" becomes kMacEnd; any other value that does not parse leaves next empty, and
            // the file is refused below.
            next = value == kNone ? std::optional(kMacEnd) : ParseMac(value);
        }
    }
    if (!from || !next) {
        read.error = path + ": not a MAC state file (no from= and next= lines with addresses)";
        return read;
    }
    read.ok = true;
    read.state = {*from, *next};
    return read;
}

std::optional<std::string> SaveMacState(const std::string& path, const MacState& state) {
    const StateDiskCalls calls = DiskCalls();
    std::string temp = path + ".XXXXXX";
    // mkstemp fills in the XXXXXX of temp in place, so temp names the created file afterwards; it
    // sits in the same folder as path, so the rename stays within one file system.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return Errno("cannot make a file beside " + path);
    // fsync runs only when every byte was written.
    const bool written = WriteAll(fd, StateText(state)) && calls.fsync(fd) == 0;
    const std::string why = written ? std::string() : Errno("cannot write " + temp);
    // The file is always closed because close is tested first; the rename happens only after a
    // successful write, fsync and close. The reported error prefers the write failure, else errno
    // from close or rename.
    if (::close(fd) != 0 || !written || calls.rename(temp.c_str(), path.c_str()) != 0) {
        const std::string error = why.empty() ? Errno("cannot replace " + path) : why;
        ::unlink(temp.c_str());
        return error;
    }
    // The rename is on the disk only once the folder is.
    const std::string folder = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // By now the rename has taken place, so a failure from here on is reported although path
    // already holds the new state.
    if (dir < 0) return Errno("cannot open " + folder);
    const bool synced = calls.fsync(dir) == 0;
    ::close(dir);
    if (!synced) return Errno("cannot force " + folder + " to the disk");
    return std::nullopt;
}

std::unique_ptr<QLockFile> LockMacState(const std::string& path, std::string& error) {
    auto lock = std::make_unique<QLockFile>(QString::fromStdString(path + ".lock"));
    lock->setStaleLockTime(0); // a lock whose process has died is taken over
    // A wait of 0 makes tryLock return at once rather than wait for the other run.
    if (lock->tryLock(0)) return lock;
    // LockFailedError means another process holds the lock; any other error, such as a folder that
    // cannot be written, gets the plain message.
    error = lock->error() == QLockFile::LockFailedError
                ? "another provisioning run is using " + path
                : "cannot lock " + path + ".lock";
    return nullptr;
}

StartChoice ChooseStart(const StateRead& state, std::optional<MacCounter> from, MacCounter to,
                        bool restart) {
    StartChoice choice;
    // The empty range is checked first, so it is refused whatever the state file says.
    if (from && *from > to) {
        choice.why = "the range is empty: " + MacText(*from) + " is above " + MacText(to);
        return choice;
    }
    // A state file that exists but cannot be read or understood refuses the run rather than
    // starting over.
    if (!state.ok && !state.missing) {
        choice.why = state.error;
        return choice;
    }
    if (!state.ok || restart) {
        if (!from) {
            choice.why = state.ok ? "a restart needs the address to start at"
                                  : "no state file yet: the first address is needed";
            return choice;
        }
        choice.start = *from;
        // This `why` is only a note: start is still set, so callers must tell a refusal by the
        // empty start, not by a non-empty why.
        if (state.ok && *from < state.state.next)
            choice.why = "starting again at " + MacText(*from) + ", below the state file's " +
                         (state.state.next == kMacEnd ? std::string("end of addresses")
                                                      : MacText(state.state.next));
        return choice;
    }
    const MacCounter next = state.state.next;
    // With a state of from=...:10 and next=...:20: a from left out or equal to ...:10 starts at
    // ...:20; ...:30 starts there with no note; ...:18 is refused.
    if (!from || *from == state.state.from) {
        choice.start = next;
        if (next == kMacEnd)
            choice.why = "every address has been given (the state file's next is none)";
        else
            choice.why = "continuing at " + MacText(next) + ", as the state file says";
    } else if (*from >= next) {
        choice.start = *from;
    } else {
        choice.why = "the first address " + MacText(*from) + " is below the state file's next " +
                     (next == kMacEnd ? std::string("(none left)") : MacText(next)) +
                     ": the addresses in between may be in units already (restart to use "
                     "them anyway)";
        return choice;
    }
    // This applies both when continuing and when skipping ahead; kMacEnd is above any `to` up to
    // kMacLast, so an exhausted state always ends here.
    if (*choice.start > to) {
        choice.why = "no address is left in the range: the next is " +
                     (*choice.start == kMacEnd ? std::string("none") : MacText(*choice.start)) +
                     " and the range ends at " + MacText(to);
        choice.start.reset();
    }
    return choice;
}

} // namespace kivo::provision
