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

bool SetLineSettings(int masterFd, const LineSettings& line) {
    struct termios2 settings {};
    if (ioctl(masterFd, TCGETS2, &settings) != 0) return false;
    settings.c_cflag &= ~static_cast<tcflag_t>(CBAUD | CBAUDEX | CSTOPB | PARODD);
    settings.c_cflag |= BOTHER;
    if (line.twoStopBits) settings.c_cflag |= CSTOPB;
    if (line.oddParity) settings.c_cflag |= PARODD;
    settings.c_ispeed = settings.c_ospeed = static_cast<speed_t>(line.baudRate);
    return ioctl(masterFd, TCSETS2, &settings) == 0;
}

} // namespace kivo::sim
