// SPDX-License-Identifier: GPL-3.0-or-later
// termios2 lives in <asm/termbits.h>, which clashes with <termios.h>: this file includes only
// the former.
#include "LineSettings.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace kivo::sim {

std::optional<LineSettings> ReadLineSettings(int masterFd) {
    struct termios2 settings {};
    if (ioctl(masterFd, TCGETS2, &settings) != 0) return std::nullopt;
    LineSettings line;
    line.baudRate = static_cast<int>(settings.c_ospeed);
    line.twoStopBits = (settings.c_cflag & CSTOPB) != 0;
    line.oddParity = (settings.c_cflag & PARODD) != 0;
    return line;
}

namespace {

// A standard rate as its B constant, so that a program that reads the settings with the older
// calls and writes them back (as a close that restores them does) keeps that rate.
tcflag_t RateBits(int rate) {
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
        return BOTHER;
    }
}

} // namespace

bool SetLineSettings(int masterFd, const LineSettings& line) {
    struct termios2 settings {};
    if (ioctl(masterFd, TCGETS2, &settings) != 0) return false;
    settings.c_cflag &= ~static_cast<tcflag_t>(CBAUD | CBAUDEX | CSTOPB | PARODD);
    settings.c_cflag |= RateBits(line.baudRate);
    if (line.twoStopBits) settings.c_cflag |= CSTOPB;
    if (line.oddParity) settings.c_cflag |= PARODD;
    settings.c_ispeed = settings.c_ospeed = static_cast<speed_t>(line.baudRate);
    return ioctl(masterFd, TCSETS2, &settings) == 0;
}

} // namespace kivo::sim
