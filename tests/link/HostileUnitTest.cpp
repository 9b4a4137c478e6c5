// A unit (or a line) that misbehaves in every way the simulator can: silence, garbage, short
// replies, refusals. Each case states what the user is told and what state the link ends in.
#include <gtest/gtest.h>

#include <functional>

#include "LinkOnSim.h"
#include "LinkTexts.h"
#include "RecordDefaults.h"

namespace kivo::test {
namespace {

enum class Step { Connect, Read, Write };

struct HostileCase {
    const char* name;
    std::function<void(sim::Config&)> fault;
    Step step;
    std::vector<std::string> messages;
    bool connectedAfter;
    bool imageLoadedAfter;
};

const std::string kTried3 = "Tried to write 3 times, giving up now";

std::string Endless(std::size_t n) {
    return "Trelliwave Mk9 Version " + std::string(n, '9');
}

TEST(HostileUnit, IsToldAndLeavesASoundState) {
    const HostileCase cases[] = {
        {"silence", [](sim::Config& c) { c.faults.mute = true; }, Step::Connect, {}, false, false},
        {"garbage poll reply",
         [](sim::Config& c) { c.faults.pollReply = 0x55; },
         Step::Connect,
         {},
         false,
         false},
        {"presence reply 0 looks like a time-out",
         [](sim::Config& c) { c.faults.pollReply = 0; },
         Step::Connect,
         {},
         false,
         false},
        {"binary banner",
         [](sim::Config& c) { c.banner = std::string("\x13\xFF\x80garbage", 10); },
         Step::Connect,
         {kMsgBadVersion},
         false,
         false},
        {"banner never ends",
         [](sim::Config& c) { c.banner = Endless(400); },
         Step::Connect,
         {kMsgBadVersion},
         false,
         false},
        {"banner cut short",
         [](sim::Config& c) { c.faults.stallAfterBytes = 1 + 10; },
         Step::Connect,
         {kMsgVersionTimeout, kMsgVersionTimeout, kMsgBadVersion},
         false,
         false},
        {"read replies cut short",
         [](sim::Config& c) { c.faults.truncateRead = 20; },
         Step::Read,
         {kMsgGetFailure},
         true,
         false},
        {"read replies without data",
         [](sim::Config& c) { c.faults.truncateRead = 3; },
         Step::Read,
         {kMsgGetFailure},
         true,
         false},
        {"unit dies in the middle of a read",
         [](sim::Config& c) { c.faults.stallAfterBytes = 1 + 55 + 35 * 200; },
         Step::Read,
         {kMsgGetFailure},
         true,
         false},
        {"a byte too many shifts the rest of the read",
         [](sim::Config& c) { c.faults.extraByteBlock = 100; },
         Step::Read,
         {kMsgGetFailure},
         true,
         false},
        {"a byte too many in the last reply",
         [](sim::Config& c) { c.faults.extraByteBlock = 255; },
         Step::Read,
         {kMsgGetFailure},
         true,
         false},
        {"nibbles with upper bits set read correctly",
         [](sim::Config& c) { c.faults.asciiNibbles = true; },
         Step::Read,
         {},
         true,
         true},
        {"every block refused",
         [](sim::Config& c) {
             c.faults.nakBlock = 0;
             c.faults.nakCount = 1 << 20;
         },
         Step::Write,
         {kMsgBadResponse, kMsgBadResponse, kMsgBadResponse, kTried3},
         true,
         false},
        {"unit dies in the middle of a write",
         [](sim::Config& c) { c.faults.stallAfterBytes = 1 + 55 + 100; },
         Step::Write,
         {kMsgPutFailure, kMsgGetFailure, kMsgPutFailure, kMsgGetFailure, kMsgPutFailure,
          kMsgGetFailure, kTried3},
         false,
         false},
    };
    for (const auto& c : cases) {
        sim::Config config;
        c.fault(config);
        LinkOnSim s(config);
        const EepromImage before = s.link.Image();
        if (c.step == Step::Connect) {
            s.link.cmdConnect_Click();
        } else {
            s.link.cmdConnect_Click();
            ASSERT_TRUE(s.link.IsConnected()) << c.name;
            s.reporter.messages.clear();
            if (c.step == Step::Read) {
                s.link.cmdGet_Click();
            } else {
                ConfigurationRecord edited = StartupRecord();
                edited.txtRIC[SlotOpen(2)] = "0765432"; // differs from what the unit holds
                s.link.SetConfiguration(s.link.Image(), edited);
                s.link.cmdPut_Click();
            }
        }
        EXPECT_EQ(s.reporter.MessageTexts(), c.messages) << c.name;
        EXPECT_EQ(s.link.IsConnected(), c.connectedAfter) << c.name;
        EXPECT_EQ(s.link.ImageLoaded(), c.imageLoadedAfter) << c.name;
        if (c.step == Step::Read) {
            EXPECT_EQ(s.link.Image(), c.imageLoadedAfter ? s.sim.Image() : before) << c.name;
        }
        EXPECT_FALSE(s.link.comms().PortOpen()) << c.name;
        EXPECT_FALSE(s.reporter.busyVisible) << c.name;
        EXPECT_FALSE(s.reporter.progressVisible) << c.name;
    }
}

} // namespace
} // namespace kivo::test
