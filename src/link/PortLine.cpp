// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortLine.h"

#include <QSerialPort>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace kivo {

#if defined(Q_OS_WIN)

// Windows opens a port for one program only, and the bytes have left once FlushFileBuffers
// returns; what a close puts back then arrives on an idle line.
int PrepareLine(const SerialSettings&) {
    return -1;
}
void ReleasePreparedLine(int) {}
// The COM port API has no setting for it: the adapter driver's properties hold the timer.
LowLatency SetLowLatency(int, const std::string&) {
    return {LowLatency::Case::Refused, "not available on this system", -1, {}};
}
void RestoreLowLatency(int, const LowLatency&) {}
void DrainOutput(QSerialPort& port) {
    if (port.isOpen()) FlushFileBuffers(port.handle());
}
void UsePreciseSleeps() {}

#else

namespace {

std::optional<speed_t> SpeedOf(int rate) {
    switch (rate) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return std::nullopt;
    }
}

tcflag_t SizeOf(int dataBits) {
    switch (dataBits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

bool HeldExclusively(int fd) {
#ifdef TIOCGEXCL
    int exclusive = 0;
    return ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
#else
    (void)fd;
    return false;
#endif
}

} // namespace

int PrepareLine(const SerialSettings& settings) {
    const auto speed = SpeedOf(settings.baudRate);
    if (!speed) return -1;
    const int fd = ::open(settings.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1; // opening the port tells why
    struct termios mode {};
    if (HeldExclusively(fd) || tcgetattr(fd, &mode) != 0) {
        ::close(fd);
        return -1;
    }
    // The same raw mode the port is opened with: no line editing, echo or translation, no flow
    // control, reads that do not block.
    cfmakeraw(&mode);
    mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    mode.c_cflag |= CLOCAL | CREAD | SizeOf(settings.dataBits);
    if (settings.parity != 'N') mode.c_cflag |= PARENB;
    if (settings.parity == 'O') mode.c_cflag |= PARODD;
    if (settings.stopBits == 2) mode.c_cflag |= CSTOPB;
    mode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 0;
    cfsetispeed(&mode, *speed);
    cfsetospeed(&mode, *speed);
    tcsetattr(fd, TCSANOW, &mode); // a pseudo-terminal keeps 8 bits, no parity: no matter
    return fd;
}

void ReleasePreparedLine(int descriptor) {
    if (descriptor >= 0) ::close(descriptor);
}

namespace {

// A USB serial adapter's latency timer in sysfs, for the device's tty name.
std::string LatencyTimerFile(const std::string& device) {
    char resolved[PATH_MAX];
    if (!realpath(device.c_str(), resolved)) return {};
    const std::string path(resolved);
    const std::string name = path.substr(path.rfind('/') + 1);
    return "/sys/class/tty/" + name + "/device/latency_timer";
}

int ReadTimer(const std::string& file) {
    std::ifstream in(file);
    int ms = -1;
    return (in >> ms) ? ms : -1;
}

} // namespace

LowLatency SetLowLatency(int descriptor, const std::string& device) {
    LowLatency result;
    struct serial_struct serial {};
    if (ioctl(descriptor, TIOCGSERIAL, &serial) != 0) {
        result.why = std::strerror(errno);
        return result;
    }
    if (serial.flags & ASYNC_LOW_LATENCY) {
        result.what = LowLatency::Case::AlreadyOn;
    } else {
        serial.flags |= ASYNC_LOW_LATENCY;
        struct serial_struct now {};
        errno = 0;
        if (ioctl(descriptor, TIOCSSERIAL, &serial) != 0 ||
            ioctl(descriptor, TIOCGSERIAL, &now) != 0 || !(now.flags & ASYNC_LOW_LATENCY)) {
            result.why = errno ? std::strerror(errno) : "the driver keeps it off";
            return result;
        }
        result.what = LowLatency::Case::Set;
    }
    // A USB adapter shows its timer in sysfs; a driver that took the flag shows 1 ms there.
    const std::string timer = LatencyTimerFile(device);
    result.timerMs = timer.empty() ? -1 : ReadTimer(timer);
    if (result.timerMs > 2) {
        std::ofstream(timer) << "1\n"; // root may set it; others are told how
        result.timerMs = ReadTimer(timer);
        if (result.timerMs > 2)
            result.advice = "the USB adapter's latency timer (" + timer + ") stays at " +
                            std::to_string(result.timerMs) +
                            " ms, which slows every exchange with the unit; a udev rule sets it "
                            "to 1 ms for good (see README.Debian)";
    }
    return result;
}

void RestoreLowLatency(int descriptor, const LowLatency& before) {
    if (before.what != LowLatency::Case::Set) return;
    struct serial_struct serial {};
    if (ioctl(descriptor, TIOCGSERIAL, &serial) != 0) return;
    serial.flags &= ~ASYNC_LOW_LATENCY;
    ioctl(descriptor, TIOCSSERIAL, &serial);
}

void UsePreciseSleeps() {
    thread_local bool done = false;
    if (!done) prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    done = true;
}

namespace {

std::atomic<DrainCall> drainCall = &::tcdrain;

} // namespace

DrainCall ReplaceDrainCall(DrainCall call) {
    return drainCall.exchange(call);
}

void DrainOutput(QSerialPort& port) {
    if (!port.isOpen()) return;
    const DrainCall drain = drainCall.load();
    while (drain(port.handle()) != 0 && errno == EINTR) {
    }
}

#endif

std::string Describe(const LowLatency& lowLatency) {
    std::string text;
    switch (lowLatency.what) {
    case LowLatency::Case::Set:
        text = "low-latency mode set";
        break;
    case LowLatency::Case::AlreadyOn:
        text = "low-latency mode was already on";
        break;
    case LowLatency::Case::Refused:
        text = "low-latency mode refused by the driver (" + lowLatency.why + ")";
        break;
    }
    if (lowLatency.timerMs >= 0)
        text += "; adapter latency timer " + std::to_string(lowLatency.timerMs) + " ms";
    return text;
}

} // namespace kivo
