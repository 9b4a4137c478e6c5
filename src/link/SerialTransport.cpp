// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialTransport.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QString>

#include <algorithm>

#if !defined(Q_OS_WIN)
#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace kivo {

namespace {

using Clock = std::chrono::steady_clock;

// While a reply is coming, one wake-up waits for the bytes of this much line time; the last
// arrival is then known to within it (plus the slack), so each byte's deadline counts from its
// arrival, late by no more than that.
constexpr auto kBatchLineTime = std::chrono::microseconds(1500);
constexpr auto kBatchSlack = std::chrono::microseconds(500);

std::optional<QSerialPort::Parity> ParityOf(char parity) {
    switch (parity) {
    case 'N':
        return QSerialPort::NoParity;
    case 'E':
        return QSerialPort::EvenParity;
    case 'O':
        return QSerialPort::OddParity;
    default:
        return std::nullopt;
    }
}

// Generous time for the line to take `count` bytes at `rate` (12 bits each, doubled) plus 1 s.
int WriteTimeoutMs(std::size_t count, int rate) {
    const double lineMs = 12.0 * static_cast<double>(count) * 1000.0 / (rate > 0 ? rate : 1);
    return 1000 + static_cast<int>(2.0 * lineMs);
}

#if defined(Q_OS_WIN)
// A wait that ended without data for any reason but the time-out means the other end is gone
// (ReadError, ResourceError): waiting again would return at once, every time.
bool PortGone(QSerialPort::SerialPortError error) {
    return error != QSerialPort::NoError && error != QSerialPort::TimeoutError;
}
#else
// Waits for `events` on the descriptor until `until`; the events that came (0 on time-out).
short PollUntil(int fd, short events, Clock::time_point until) {
    for (;;) {
        const auto left = std::max(Clock::duration::zero(), until - Clock::now());
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec timeout{static_cast<time_t>(ns / 1000000000),
                               static_cast<long>(ns % 1000000000)};
        pollfd entry{fd, events, 0};
        const int ready = ppoll(&entry, 1, &timeout, nullptr);
        if (ready > 0) return entry.revents;
        if (ready == 0) return 0;
        if (errno != EINTR) return POLLERR;
    }
}

bool Hungup(short revents) {
    return (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}
#endif

} // namespace

SerialTransport::SerialTransport() = default;
SerialTransport::~SerialTransport() {
    close();
}

bool SerialTransport::open(const SerialSettings& settings, std::string& error) {
    close();
    const auto parity = ParityOf(settings.parity);
    if (!parity || settings.dataBits < 5 || settings.dataBits > 8 || settings.stopBits < 1 ||
        settings.stopBits > 2 || settings.baudRate <= 0) {
        error = "unsupported serial settings";
        return false;
    }
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(QString::fromStdString(settings.device));
    // Everything is set before opening: a pseudo-terminal refuses some changes once open.
    // Software flow control would swallow 0x11 and 0x13, which are protocol bytes here.
    const bool applied =
        port->setBaudRate(settings.baudRate) &&
        port->setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits)) &&
        port->setParity(*parity) &&
        port->setStopBits(settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
        port->setFlowControl(QSerialPort::NoFlowControl);
    const int prepared = applied ? PrepareLine(settings) : -1;
    const bool opened = applied && port->open(QIODevice::ReadWrite);
    ReleasePreparedLine(prepared);
    if (!opened) {
        error = port->errorString().toStdString();
        return false;
    }
    port->clear();
    port->clearError(); // DTR/RTS are not supported by every device; that is no failure
    port_ = std::move(port);
    baudRate_ = settings.baudRate;
    const int bitsPerCharacter =
        1 + settings.dataBits + (settings.parity == 'N' ? 0 : 1) + settings.stopBits;
    characterTime_ = std::chrono::nanoseconds(1000000000LL * bitsPerCharacter / baudRate_);
    batch_ = static_cast<std::size_t>(std::max<long long>(
        1, std::chrono::nanoseconds(kBatchLineTime).count() / characterTime_.count()));
    readMinimum_ = -1;
#if !defined(Q_OS_WIN)
    // Without a minimum count or a time the port is readable from one byte on, as with 1.
    termios mode{};
    if (tcgetattr(static_cast<int>(port_->handle()), &mode) == 0 && mode.c_cc[VMIN] <= 1 &&
        mode.c_cc[VTIME] == 0)
        readMinimum_ = 1;
#endif
    lowLatency_ = SetLowLatency(static_cast<int>(port_->handle()), settings.device);
    return true;
}

void SerialTransport::close() {
    if (!port_) return;
    // The last command's bytes are still leaving the UART; closing now would cut them off.
    DrainOutput(*port_);
    RestoreLowLatency(static_cast<int>(port_->handle()), lowLatency_);
    lowLatency_ = {};
    port_->close();
    port_.reset();
}

bool SerialTransport::isOpen() const {
    return port_ && port_->isOpen();
}

#if defined(Q_OS_WIN)

bool SerialTransport::write(std::span<const std::uint8_t> bytes) {
    if (!isOpen()) return false;
    const auto size = static_cast<qint64>(bytes.size());
    if (port_->write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
        close();
        return false;
    }
    port_->flush(); // hands the bytes to the driver without waiting, mostly all of them
    // Without an event loop nothing else pushes the bytes out.
    const QDeadlineTimer deadline(WriteTimeoutMs(bytes.size(), baudRate_));
    while (port_->bytesToWrite() > 0) {
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0) {
            close();
            return false;
        }
        if (!port_->waitForBytesWritten(static_cast<int>(remaining))) {
            if (PortGone(port_->error())) {
                close();
                return false;
            }
            port_->clearError();
        }
    }
    return true;
}

std::optional<std::uint8_t> SerialTransport::readByte(int timeoutMs) {
    if (!isOpen()) return std::nullopt;
    // The deadline runs on the monotonic clock; an early return without data neither extends
    // nor shortens it.
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    for (;;) {
        char c = 0;
        if (port_->bytesAvailable() > 0 && port_->getChar(&c)) return static_cast<std::uint8_t>(c);
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0) return std::nullopt;
        if (port_->waitForReadyRead(static_cast<int>(remaining))) continue;
        if (PortGone(port_->error())) {
            close();
            return std::nullopt;
        }
        port_->clearError(); // each time-out leaves TimeoutError behind
    }
}

// Each byte is awaited on its own, its deadline counting from the byte before.
std::size_t SerialTransport::readBytes(std::span<std::uint8_t> out, int timeoutMs) {
    return Transport::readBytes(out, timeoutMs);
}

void SerialTransport::flush() {
    if (isOpen()) port_->clear(QSerialPort::Input);
}

#else

bool SerialTransport::write(std::span<const std::uint8_t> bytes) {
    if (!isOpen()) return false;
    const int fd = static_cast<int>(port_->handle());
    const auto until =
        Clock::now() + std::chrono::milliseconds(WriteTimeoutMs(bytes.size(), baudRate_));
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (count > 0) {
            sent += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        // The driver's buffer is full: wait for room, as long as the line could need.
        const bool full = count < 0 && errno == EAGAIN;
        const short revents = full ? PollUntil(fd, POLLOUT, until) : POLLERR;
        if (Hungup(revents) || !(revents & POLLOUT)) {
            close();
            return false;
        }
    }
    return true;
}

std::optional<std::uint8_t> SerialTransport::readByte(int timeoutMs) {
    std::uint8_t byte = 0;
    if (readBytes(std::span(&byte, 1), timeoutMs) == 0) return std::nullopt;
    return byte;
}

std::size_t SerialTransport::Waiting(bool& gone) {
    int count = 0;
    if (ioctl(static_cast<int>(port_->handle()), FIONREAD, &count) != 0) {
        gone = true;
        return 0;
    }
    return static_cast<std::size_t>(std::max(count, 0));
}

std::size_t SerialTransport::Take(std::span<std::uint8_t> out, bool& gone) {
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t count =
            ::read(static_cast<int>(port_->handle()), out.data() + got, out.size() - got);
        if (count > 0) {
            got += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        gone = gone || (count < 0 && errno != EAGAIN);
        break;
    }
    return got;
}

void SerialTransport::SetReadMinimum(std::size_t count) {
    // Changed only when a reply of another length comes: setting the line's mode can cost a
    // USB adapter a control transfer.
    const int minimum = static_cast<int>(std::min<std::size_t>(count, 255));
    if (minimum == readMinimum_) return;
    const int fd = static_cast<int>(port_->handle());
    termios mode{};
    if (tcgetattr(fd, &mode) == 0) {
        mode.c_cc[VMIN] = static_cast<cc_t>(minimum);
        mode.c_cc[VTIME] = 0;
        tcsetattr(fd, TCSANOW, &mode);
    }
    readMinimum_ = minimum;
}

std::size_t SerialTransport::readBytes(std::span<std::uint8_t> out, int timeoutMs) {
    if (!isOpen() || out.empty()) return 0;
    UsePreciseSleeps();
    const std::size_t length = out.size();
    // The terminal reports the port readable once a batch of bytes is there: a divisor of the
    // reply's length, so that the last batch ends the reply.
    std::size_t batch = std::min(batch_, length);
    while (length % batch != 0)
        --batch;
    SetReadMinimum(batch);
    const auto timeout = std::chrono::milliseconds(timeoutMs);
    // The wait between looks: with batches, short enough to know when a byte came to within a
    // batch's line time; a byte at a time, until the deadline (the wake-up is its arrival).
    const auto step = std::chrono::duration_cast<Clock::duration>(
        characterTime_ * static_cast<long>(batch) + kBatchSlack);
    std::size_t got = 0;
    // What the port object took in before (it reads while it opens and clears).
    if (port_->bytesAvailable() > 0) {
        const qint64 count =
            port_->read(reinterpret_cast<char*>(out.data()), static_cast<qint64>(length));
        got = count > 0 ? static_cast<std::size_t>(count) : 0;
    }
    auto lastArrival = Clock::now(); // the first byte's wait counts from the call
    std::size_t seen = got;          // bytes of this reply received so far, taken or waiting
    for (bool gone = false;;) {
        const std::size_t waiting = Waiting(gone);
        const auto now = Clock::now();
        if (got + waiting > seen) {
            seen = got + waiting;
            lastArrival = now;
        }
        // Whole batches, or the rest of the reply; a part batch waits for the rest of it.
        const std::size_t available = std::min(waiting, length - got);
        std::size_t take = available;
        if (got + take < length) take -= take % batch;
        got += Take(out.subspan(got, take), gone);
        if (got == length) return got;
        if (gone) {
            close();
            return got;
        }
        const auto deadline = lastArrival + timeout;
        if (now >= deadline) {
            got += Take(out.subspan(got, available - take), gone); // what came, if late
            return got;
        }
        const auto until = batch > 1 ? std::min(deadline, now + step) : deadline;
        if (Hungup(PollUntil(static_cast<int>(port_->handle()), POLLIN, until))) gone = true;
    }
}

void SerialTransport::flush() {
    if (isOpen()) port_->clear(QSerialPort::Input);
}

#endif

} // namespace kivo
