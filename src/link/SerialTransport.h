#pragma once
// The transport over a real serial port (or a pseudo-terminal) through QSerialPort, used
// blocking without an event loop. The port object lives only while the port is open, so it
// always belongs to the thread that opened it.
#include <memory>

#include "Transport.h"

class QSerialPort;

namespace kivo {

class SerialTransport final : public Transport {
  public:
    SerialTransport();
    ~SerialTransport() override;

    bool open(const SerialSettings& settings, std::string& error) override;
    void close() override;
    bool isOpen() const override;
    bool write(std::span<const std::uint8_t> bytes) override;
    std::optional<std::uint8_t> readByte(int timeoutMs) override;
    std::size_t readBytes(std::span<std::uint8_t> out, int timeoutMs) override;
    void flush() override;

  private:
    // Bytes already received, without waiting; 0 when none (or the port went away).
    std::size_t TakeWaiting(std::span<std::uint8_t> out);

    std::unique_ptr<QSerialPort> port_;
    int baudRate_ = 2400;
    int bitsPerCharacter_ = 10;
};

} // namespace kivo
