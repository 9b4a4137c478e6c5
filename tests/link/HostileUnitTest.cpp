// SPDX-License-Identifier: GPL-3.0-or-later
// A unit (or a line) that misbehaves in every way the simulator can: silence, garbage, short
// replies, refusals. Each case states what the user is told and what state the link ends in.
#include <gtest/gtest.h>

#include <functional>

#include "CaseName.h"
#include "LinkOnSim.h"
#include "LinkTexts.h"
#include "RecordDefaults.h"

namespace kivo::test {
namespace {

// Runs UnitLink against a simulated unit that fails in one configured way. Each HostileCase edits
// a sim::Config with its fault lambda, and Step decides whether the fault is met by Connect alone
// or by a Read or Write after a successful connect. The test compares the texts shown to the user,
// in order, and whether the link is still connected and holds a loaded image. After every case the
// port must be closed and the busy and progress indicators hidden. For read cases the link's image
// must equal the unit's if it loaded, or else be unchanged.
enum class Step { Connect, Read, Write };

struct HostileCase {
    const char* name;
    std::function<void(sim::Config&)> fault;
    Step step;
    // The message texts expected, in the order they are shown.
    std::vector<std::string> messages;
    bool connectedAfter;
    bool imageLoadedAfter;
};

const std::string kTried3 = "Tried to write 3 times, giving up now";

// A banner with the right prefix followed by n '9' characters, for the case of a banner that never
// ends.
std::string Endless(std::size_t n) {
    return "Trelliwave Mk9 Version " + std::string(n, '9');
}

// Gives each case its name for ByDescription, which names the instantiated tests.
std::string Describe(const HostileCase& c) {
    return c.name;
}
// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case's fault, the step it meets, what the user is told and the state the link ends in.
std::vector<HostileCase> Cases() {
    return {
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
             // nakBlock 0 with a nakCount of 1 << 20 (1048576) keeps refusing far beyond the three
             // attempts, so every try fails and the write gives up.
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
}

class HostileUnit : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileUnit, IsToldAndLeavesASoundState) {
    const HostileCase& c = GetParam();
    sim::Config config;
    c.fault(config);
    LinkOnSim s(config);
    // Taken before connecting, so a failed read can be shown to leave the image as it was.
    const EepromImage before = s.link.Image();
    s.link.Connect();
    if (c.step != Step::Connect) {
        ASSERT_TRUE(s.link.IsConnected());
        // Drops anything Connect showed, so only the messages from the step under test are
        // compared.
        s.reporter.messages.clear();
        if (c.step == Step::Read) {
            s.link.Read();
        } else {
            ConfigurationRecord edited = StartupRecord();
            // The record must differ from the unit's, or the write would have nothing to send.
            edited.txtRIC[SlotOpen(2)] = "0765432"; // differs from what the unit holds
            s.link.SetConfiguration(s.link.Image(), edited);
            s.link.Write();
        }
    }
    EXPECT_EQ(s.reporter.MessageTexts(), c.messages);
    EXPECT_EQ(s.link.IsConnected(), c.connectedAfter);
    EXPECT_EQ(s.link.ImageLoaded(), c.imageLoadedAfter);
    if (c.step == Step::Read) {
        // A loaded image must equal the unit's, and a failed read must leave the earlier image
        // untouched.
        EXPECT_PRED_FORMAT2(SameImage, s.link.Image(), c.imageLoadedAfter ? s.sim.Image() : before);
    }
    // Whatever the fault, the port is released and no busy or progress display is left showing.
    EXPECT_FALSE(s.link.comms().PortOpen());
    EXPECT_FALSE(s.reporter.busyVisible);
    EXPECT_FALSE(s.reporter.progressVisible);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileUnit, ::testing::ValuesIn(Cases()), ByDescription());

} // namespace
} // namespace kivo::test
