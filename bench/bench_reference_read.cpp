// SPDX-License-Identifier: GPL-3.0-or-later
// The least a program must do to read a unit: connect (presence poll, version lines) and read
// its 256 blocks, waiting for every reply byte with poll() and reading it alone, each within
// 250 ms of the one before. No Qt, no files. bench_kivo_read runs it beside `kivo read` on the
// same line (bench_reference_read DEVICE RATE); exit status 0 when everything arrived.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

int fd = -1;

bool Send(const std::uint8_t* bytes, std::size_t count) {
    return write(fd, bytes, count) == static_cast<ssize_t>(count);
}

bool Receive(std::uint8_t& byte) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, 250) == 1 && read(fd, &byte, 1) == 1;
}

bool Line() {
    for (std::uint8_t byte = 1; byte != '\n' && byte != 0;)
        if (!Receive(byte)) return false;
    return true;
}

speed_t Speed(int rate) {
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
    default:
        return B115200;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    fd = open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios mode{};
    if (fd < 0 || tcgetattr(fd, &mode) != 0) return 2;
    cfmakeraw(&mode);
    mode.c_cflag |= CLOCAL | CREAD;
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 0;
    cfsetspeed(&mode, Speed(std::atoi(argv[2])));
    if (tcsetattr(fd, TCSANOW, &mode) != 0) return 2;
    tcflush(fd, TCIOFLUSH);
    const std::uint8_t poll14[] = {0x14};
    std::uint8_t byte = 0;
    if (!Send(poll14, 1) || !Receive(byte) || byte != 0x11) return 1;
    const std::uint8_t version[] = {0x13, 'V'};
    if (!Send(version, 2) || !Line() || !Line()) return 1;
    for (int block = 0; block < 256; ++block) {
        const std::uint8_t command[] = {0x13, '#', static_cast<std::uint8_t>(block % 16),
                                        static_cast<std::uint8_t>(block / 16)};
        if (!Send(command, sizeof command)) return 1;
        for (int i = 0; i < 35; ++i)
            if (!Receive(byte)) return 1;
    }
    tcdrain(fd);
    close(fd);
    return 0;
}
