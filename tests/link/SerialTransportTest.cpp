// SPDX-License-Identifier: GPL-3.0-or-later
// The serial transport over QSerialPort on a pseudo-terminal, with the far end handled
// directly through the master side.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <linux/serial.h>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

#include "Comms.h"
#include "LineSettings.h"
#include "PortLine.h"
#include "Pty.h"
#include "SerialTransport.h"

namespace kivo {
namespace {

using Clock = std::chrono::steady_clock;

// A serial port on the slave side of a fresh pseudo-terminal, with the test playing the unit
// through the master descriptor; the port is left closed so each test opens it with its own
// settings.
struct PortOnPty {
    PortOnPty() {
        std::string error;
        pty = sim::Pty::Open(error);
        EXPECT_TRUE(pty) << error;
        settings.device = pty->SlavePath();
        settings.baudRate = 9600;
    }
    // Everything the far end has received, waiting up to 1 s for `count` bytes.
    std::vector<std::uint8_t> FarEndReads(std::size_t count) {
        std::vector<std::uint8_t> got;
        const auto deadline = Clock::now() + std::chrono::seconds(1);
        // Polls in 50 ms slices until count bytes have come or the second is up, then returns what
        // arrived, so a short result shows as a mismatch instead of a hang.
        while (got.size() < count && Clock::now() < deadline) {
            struct pollfd fd {
                pty->MasterFd(), POLLIN, 0
            };
            if (poll(&fd, 1, 50) <= 0) continue;
            std::uint8_t buffer[512];
            const ssize_t n = ::read(pty->MasterFd(), buffer, sizeof buffer);
            if (n > 0) got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }
    void FarEndWrites(const std::vector<std::uint8_t>& bytes) {
        // A short write to the master fails the test at once, before a read could wait on bytes
        // that were never sent.
        ASSERT_EQ(::write(pty->MasterFd(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }

    std::unique_ptr<sim::Pty> pty;
    SerialSettings settings;
    SerialTransport port;
};

// All 256 values, control bytes included, so any translation the line makes of flow-control or
// line-end bytes shows as a changed byte.
std::vector<std::uint8_t> EveryByteValue() {
    std::vector<std::uint8_t> bytes(256);
    for (int i = 0; i < 256; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    return bytes;
}

TEST(SerialTransport, EveryByteValuePassesUnchangedBothWays) {
    PortOnPty p;
    std::string error;
    ASSERT_TRUE(p.port.open(p.settings, error)) << error;
    const auto all = EveryByteValue();
    ASSERT_TRUE(p.port.write(all));
    EXPECT_EQ(p.FarEndReads(all.size()), all);

    p.FarEndWrites(all);
    std::vector<std::uint8_t> got;
    // Reads one byte at a time with a 1 s wait each; the index names the first byte that failed to
    // come.
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto byte = p.port.readByte(1000);
        ASSERT_TRUE(byte) << i;
        got.push_back(*byte);
    }
    EXPECT_EQ(got, all);
}

TEST(SerialTransport, SettingsAreOnTheLineAndStaleBytesAreGone) {
    PortOnPty p;
    // These bytes sit in the line before the port opens; the final readByte(50) coming back empty
    // shows that opening discarded them.
    p.FarEndWrites({0x41, 0x42}); // waiting before the port opens
    p.settings.baudRate = 19200;
    p.settings.parity = 'O';
    std::string error;
    ASSERT_TRUE(p.port.open(p.settings, error)) << error;
    // Reads the line settings from the master side, independently of what the port believes it
    // set.
    const auto line = sim::ReadLineSettings(p.pty->MasterFd());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->baudRate, 19200);
    EXPECT_TRUE(line->oddParity);
    EXPECT_FALSE(p.port.readByte(50));
}

TEST(SerialTransport, ReadWaitsItsTimeoutOnTheMonotonicClock) {
    PortOnPty p;
    std::string error;
    ASSERT_TRUE(p.port.open(p.settings, error)) << error;
    // Each timeout must be waited out in full, and a timeout must leave the port open, since an
    // empty wait is not a failure of the line.
    for (int timeout : {250, 1000}) {
        const auto start = Clock::now();
        EXPECT_FALSE(p.port.readByte(timeout));
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_GE(waited, timeout);
        EXPECT_TRUE(p.port.isOpen());
    }
    // A byte that arrives in the middle of a wait ends it.
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        p.FarEndWrites({0x11});
    });
    // The byte written after 100 ms must end a wait of 5 s.
    EXPECT_EQ(p.port.readByte(5000), 0x11);
    later.join();
}

TEST(SerialTransport, APortWhoseOtherEndIsGoneCountsAsClosed) {
    PortOnPty p;
    std::string error;
    ASSERT_TRUE(p.port.open(p.settings, error)) << error;
    // Closing the master makes the slave device hang up; the port must then report itself closed
    // and refuse further reads and writes.
    p.pty.reset(); // the device disappears under the open port
    EXPECT_FALSE(p.port.readByte(250));
    EXPECT_FALSE(p.port.isOpen());
    EXPECT_FALSE(p.port.readByte(250));
    EXPECT_FALSE(p.port.write(std::vector<std::uint8_t>{0x14}));
}

TEST(SerialTransport, APortInUseCannotBeOpenedAgain) {
    PortOnPty p;
    std::string error;
    ASSERT_TRUE(p.port.open(p.settings, error)) << error;
    Comms second;
    // A second opener on the same device must fail and leave a reason in LastError; after the
    // first port closes, the same call succeeds.
    EXPECT_FALSE(second.ComOpen({p.settings.device, 3, 18}));
    EXPECT_FALSE(second.PortOpen());
    EXPECT_FALSE(second.LastError().empty());
    p.port.close();
    EXPECT_TRUE(second.ComOpen({p.settings.device, 3, 18}));
}

TEST(SerialTransport, APseudoTerminalRefusesLowLatencyModeAndTheTraceSaysSo) {
    PortOnPty p;
    std::string error;
    ASSERT_TRUE(p.port.open(p.settings, error)) << error;
    // rfind with position 0 matches only at the start, so this checks that the note begins with
    // the text.
    EXPECT_EQ(p.port.openNote().rfind("low-latency mode refused by the driver (", 0), 0u)
        << p.port.openNote();
    EXPECT_TRUE(p.port.advice().empty());
}

// The driver's flags of a real UART, read beside the port under test.
std::optional<int> SerialFlags(const char* device) {
    // Non-blocking and without becoming the controlling terminal, so the open neither waits on the
    // line nor takes it over.
    const int fd = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct serial_struct serial {};
    // A device that answers TIOCGSERIAL but reports PORT_UNKNOWN has no UART behind it and counts
    // as missing.
    const bool ok = ioctl(fd, TIOCGSERIAL, &serial) == 0 && serial.type != PORT_UNKNOWN;
    ::close(fd);
    return ok ? std::optional<int>(serial.flags) : std::nullopt;
}

bool SetSerialFlags(const char* device, int flags) {
    const int fd = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct serial_struct serial {};
    // The comma operator sets the flags only after the read succeeded, so every other field of
    // serial_struct is written back as it was read.
    const bool ok = ioctl(fd, TIOCGSERIAL, &serial) == 0 &&
                    (serial.flags = flags, ioctl(fd, TIOCSSERIAL, &serial) == 0);
    ::close(fd);
    return ok;
}

TEST(SerialTransportOnAUart, LowLatencyModeIsSetWhileOpenAndPutBackAfter) {
    constexpr const char* kDevice = "/dev/ttyS0";
    // Changing a UART's driver flags needs root; without it, or without the device, the test is
    // skipped instead of failing.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to open " << kDevice;
    const auto original = SerialFlags(kDevice);
    if (!original) GTEST_SKIP() << kDevice << " is missing or not a real UART";
    // Starts from the mode off, to see it set and put back.
    ASSERT_TRUE(SetSerialFlags(kDevice, *original & ~ASYNC_LOW_LATENCY));
    SerialTransport port;
    std::string error;
    ASSERT_TRUE(port.open({kDevice, 9600, 'N', 8, 1}, error)) << error;
    EXPECT_TRUE(*SerialFlags(kDevice) & ASYNC_LOW_LATENCY);
    EXPECT_EQ(port.openNote().rfind("low-latency mode set", 0), 0u) << port.openNote();
    port.close();
    EXPECT_FALSE(*SerialFlags(kDevice) & ASYNC_LOW_LATENCY);
    // Puts back whatever the device had before the test, whether or not the flag was set
    // originally.
    SetSerialFlags(kDevice, *original);
}

TEST(SerialTransport, AMissingDeviceIsRefused) {
    SerialTransport port;
    std::string error;
    // The path names no device, so open must fail with a reason and leave the port closed.
    EXPECT_FALSE(port.open({"/dev/kivo-no-such-port", 9600, 'N', 8, 1}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(port.isOpen());
}

// What the port's drain was given: its descriptor, and whether that was open on the port's
// device when the drain was made.
struct Drained {
    int descriptor;
    bool openOnDevice;
};

// True only while the descriptor is open on that character device; after a close, fstat fails or
// the number refers to another file.
bool OpenOn(int descriptor, dev_t device) {
    struct stat file {};
    return fstat(descriptor, &file) == 0 && S_ISCHR(file.st_mode) && file.st_rdev == device;
}

// The drains made while the object lives, with the device they are expected on.
class DrainRecorder {
  public:
    // Installs Record as the drain call and keeps the one it replaced in real_, so drains still
    // reach the line; current_ lets the static Record find this object.
    explicit DrainRecorder(const std::string& devicePath) {
        struct stat file {};
        EXPECT_EQ(stat(devicePath.c_str(), &file), 0) << devicePath;
        device_ = file.st_rdev;
        current_ = this;
        real_ = ReplaceDrainCall(&Record);
    }
    // Restores the replaced call before clearing current_, so Record is never called with current_
    // null.
    ~DrainRecorder() {
        ReplaceDrainCall(real_);
        current_ = nullptr;
    }
    // current_ points at this object, so a copy would leave a second recorder that restores the
    // call independently.
    DrainRecorder(const DrainRecorder&) = delete;
    DrainRecorder& operator=(const DrainRecorder&) = delete;
    const std::vector<Drained>& Seen() const { return seen_; }
    dev_t Device() const { return device_; }

  private:
    // A plain static function because the drain hook takes a bare function pointer; it records
    // whether the descriptor is still open on the device, then does the real drain.
    static int Record(int descriptor) {
        current_->seen_.push_back({descriptor, OpenOn(descriptor, current_->device_)});
        return current_->real_(descriptor);
    }
    static inline DrainRecorder* current_ = nullptr;
    DrainCall real_ = nullptr;
    dev_t device_ = 0;
    std::vector<Drained> seen_;
};

// A close cuts off what the UART still sends: the port waits for the line to take every byte
// while its descriptor is still open, and only then closes it.
TEST(SerialTransport, ClosingDrainsTheLineBeforeThePortCloses) {
    PortOnPty p;
    DrainRecorder drains(p.settings.device);
    std::string error;
    ASSERT_TRUE(p.port.open(p.settings, error)) << error;
    // Opening alone must not drain; only a close after a write is expected to.
    EXPECT_TRUE(drains.Seen().empty()) << "drained before anything was sent";
    const std::vector<std::uint8_t> reset{0x13, 'R'};
    ASSERT_TRUE(p.port.write(reset));
    p.port.close();
    // Exactly one drain at close, done while the descriptor was still open on the device, and the
    // descriptor closed afterwards; the far end must then have every byte.
    ASSERT_EQ(drains.Seen().size(), 1u);
    EXPECT_TRUE(drains.Seen()[0].openOnDevice) << "the drain came after the close";
    EXPECT_FALSE(OpenOn(drains.Seen()[0].descriptor, drains.Device()))
        << "the drained descriptor was left open";
    EXPECT_EQ(p.FarEndReads(reset.size()), reset);
}

} // namespace
} // namespace kivo
