// SPDX-License-Identifier: GPL-3.0-or-later
// Commands the unit does not answer (reset, transmitter modes) must still reach it: their bytes
// leave at the unit's settings before the port closes, and closing leaves the line at them.
// The simulated unit checks the program's settings as each command's bytes arrive and again
// when their line time is over, as a UART would hear them.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "Comms.h"
#include "LinkOnSim.h"
#include "Protocol.h"

namespace kivo::test {
namespace {

using Kind = sim::Event::Kind;
using namespace std::chrono_literals;

// The events of `kind`, waiting up to 3 s for at least one.
std::vector<sim::Event> WaitForEvents(sim::SimThread& sim, Kind kind) {
    std::vector<sim::Event> found;
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (found.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
        for (const auto& event : sim.Events())
            if (event.kind == kind) found.push_back(event);
    }
    return found;
}

// The rate the port stands at, as the next program to open it finds it.
int LineRate(const std::string& device) {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    struct termios mode {};
    const int ok = tcgetattr(fd, &mode);
    ::close(fd);
    if (ok != 0) return -1;
    switch (cfgetospeed(&mode)) {
    case B2400:
        return 2400;
    case B9600:
        return 9600;
    case B38400:
        return 38400;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

struct SilentCommand {
    const char* name;
    std::uint8_t command; // after the attention byte
    int rateIndex;
    int rate;
};

void PrintTo(const SilentCommand& c, std::ostream* os) {
    *os << c.name;
}

class SentAndClosedAtOnce : public testing::TestWithParam<SilentCommand> {};

TEST_P(SentAndClosedAtOnce, ReachesTheUnitAndTheLineKeepsItsSettings) {
    const SilentCommand& c = GetParam();
    sim::SimThread sim({}, UnitAt(c.rateIndex));
    {
        Comms comms;
        ASSERT_TRUE(comms.ComOpen({sim.DevicePath(), c.rateIndex, kFormatN81}));
        const std::uint8_t bytes[] = {kAttention, c.command};
        ASSERT_TRUE(comms.ComSend(bytes));
        comms.ComClose();
    }
    const Kind kind = c.command == kCmdReset ? Kind::Reset : Kind::TransmitterMode;
    const auto events = WaitForEvents(sim, kind);
    ASSERT_EQ(events.size(), 1u) << "the unit did not take the command";
    if (kind == Kind::TransmitterMode) {
        EXPECT_EQ(sim.TransmitterMode(), c.command - '0');
    }
    EXPECT_EQ(LineRate(sim.DevicePath()), c.rate);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SentAndClosedAtOnce,
    testing::Values(SilentCommand{"ResetAt2400", kCmdReset, kRate2400, 2400},
                    SilentCommand{"ResetAt9600", kCmdReset, kRate9600, 9600},
                    SilentCommand{"ConstantMarkAt9600", '4', kRate9600, 9600},
                    SilentCommand{"Preamble512At115200", '1', /*115200*/ 7, 115200}),
    [](const testing::TestParamInfo<SilentCommand>& param) { return param.param.name; });

TEST(SentAndClosedAtOnce, AResetUnitIsSilentForItsRestart) {
    sim::Config config;
    config.resetSilenceMs = 600;
    sim::SimThread sim(config, UnitAt(kRate9600));
    Comms comms;
    const PortSelection selection{sim.DevicePath(), kRate9600, kFormatN81};
    ASSERT_TRUE(comms.ComOpen(selection));
    const std::uint8_t reset[] = {kAttention, kCmdReset};
    ASSERT_TRUE(comms.ComSend(reset));
    comms.ComClose();
    ASSERT_EQ(WaitForEvents(sim, Kind::Reset).size(), 1u);

    const std::uint8_t poll[] = {kPresencePoll};
    ASSERT_TRUE(comms.ComOpen(selection));
    comms.ComSend(poll);
    EXPECT_EQ(comms.com_Rx(100), 0) << "a restarting unit answered";
    EXPECT_TRUE(comms.ComTimeout());
    std::this_thread::sleep_for(700ms);
    comms.ComSend(poll);
    EXPECT_EQ(comms.com_Rx(kReplyTimeoutMs), kPresenceReply);
}

// The simulated unit itself: a command whose bytes find the port at other settings before
// their line time is over is noise to it, as on a real line.
TEST(StrictUnit, IgnoresACommandWhoseSettingsChangeUnderIt) {
    sim::SimThread sim({}, UnitAt(kRate2400));
    const int fd = ::open(sim.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    struct termios mode {};
    ASSERT_EQ(tcgetattr(fd, &mode), 0);
    cfmakeraw(&mode);
    const auto setRate = [&](speed_t speed) {
        cfsetispeed(&mode, speed);
        cfsetospeed(&mode, speed);
        return tcsetattr(fd, TCSANOW, &mode) == 0;
    };
    const std::uint8_t mark[] = {kAttention, '4'};
    // Two bytes take 8 ms at 2400 baud; the rate changes after a fraction of that.
    ASSERT_TRUE(setRate(B2400));
    ASSERT_EQ(::write(fd, mark, 2), 2);
    ASSERT_TRUE(setRate(B38400));
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(sim.Events().empty());
    EXPECT_EQ(sim.TransmitterMode(), 0);
    // Held until the bytes are over, the same command is taken.
    ASSERT_TRUE(setRate(B2400));
    ASSERT_EQ(::write(fd, mark, 2), 2);
    std::this_thread::sleep_for(50ms);
    ::close(fd);
    EXPECT_EQ(WaitForEvents(sim, Kind::TransmitterMode).size(), 1u);
    EXPECT_EQ(sim.TransmitterMode(), 4);
}

} // namespace
} // namespace kivo::test
