#include "SerialTransport.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QString>

#include <algorithm>
#include <chrono>
#include <thread>

#include "PortLine.h"

namespace kivo {

namespace {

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

// A wait that ended without data for any reason but the time-out means the other end is gone
// (ReadError, ResourceError): waiting again would return at once, every time.
bool PortGone(QSerialPort::SerialPortError error) {
    return error != QSerialPort::NoError && error != QSerialPort::TimeoutError;
}

// Generous time for the line to take `count` bytes at `rate` (12 bits each, doubled) plus 1 s.
int WriteTimeoutMs(std::size_t count, int rate) {
    const double lineMs = 12.0 * static_cast<double>(count) * 1000.0 / (rate > 0 ? rate : 1);
    return 1000 + static_cast<int>(2.0 * lineMs);
}

} // namespace

SerialTransport::SerialTransport() = default;
SerialTransport::~SerialTransport() = default;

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
    bitsPerCharacter_ =
        1 + settings.dataBits + (settings.parity == 'N' ? 0 : 1) + settings.stopBits;
    return true;
}

void SerialTransport::close() {
    if (!port_) return;
    // The last command's bytes are still leaving the UART; closing now would cut them off.
    DrainOutput(*port_);
    port_->close();
    port_.reset();
}

bool SerialTransport::isOpen() const {
    return port_ && port_->isOpen();
}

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

std::size_t SerialTransport::TakeWaiting(std::span<std::uint8_t> out) {
    // What the port object holds, and what the driver holds beyond it.
    if (port_->bytesAvailable() < static_cast<qint64>(out.size()) && !port_->waitForReadyRead(0)) {
        const bool gone = PortGone(port_->error());
        port_->clearError();
        if (gone && port_->bytesAvailable() == 0) {
            close();
            return 0;
        }
    }
    const qint64 count =
        port_->read(reinterpret_cast<char*>(out.data()), static_cast<qint64>(out.size()));
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

std::size_t SerialTransport::readBytes(std::span<std::uint8_t> out, int timeoutMs) {
    using namespace std::chrono;
    // Each byte still has its own time-out. But a reply comes at line speed: sleeping through
    // its line time takes it in a few wake-ups instead of one for every byte that a UART
    // without a FIFO hands over.
    const auto characterTime =
        duration<double>(static_cast<double>(bitsPerCharacter_) / std::max(baudRate_, 1));
    const auto lineTimeOf = [&](std::size_t count) {
        return duration_cast<steady_clock::duration>(characterTime * static_cast<double>(count));
    };
    UsePreciseSleeps();
    std::size_t got = 0;
    auto deadline = steady_clock::now() + milliseconds(timeoutMs);
    while (got < out.size()) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        const auto byte = readByte(static_cast<int>(std::max<long long>(left, 0)));
        if (!byte) return got;
        out[got++] = *byte;
        deadline = steady_clock::now() + milliseconds(timeoutMs);
        for (bool slept = false; got < out.size() && isOpen(); slept = true) {
            const std::size_t taken = TakeWaiting(out.subspan(got));
            got += taken;
            if (taken > 0)
                deadline = steady_clock::now() + milliseconds(timeoutMs);
            else if (slept)
                break; // a pause: wait for the next byte as for the first
            if (got == out.size()) break;
            std::this_thread::sleep_until(
                std::min(steady_clock::now() + lineTimeOf(out.size() - got), deadline));
        }
    }
    return got;
}

void SerialTransport::flush() {
    if (isOpen()) port_->clear(QSerialPort::Input);
}

} // namespace kivo
