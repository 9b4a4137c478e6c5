// SPDX-License-Identifier: GPL-3.0-or-later
// The serial primitives over an in-memory transport: receive with time-out, the line reader,
// open and close.
#include <gtest/gtest.h>

#include "Comms.h"
#include "FakeTransport.h"
#include "LinkTexts.h"
#include "RecordingReporter.h"
#include "RxString.h"

namespace kivo::test {
namespace {

// Tests Comms, the serial layer: receiving a byte with a time-out flag, reading a line with
// RxString, and opening and closing the port, all over an in-memory FakeTransport. CommsOnFake
// shares one Line object between the test and the transport. A test scripts bytes or time-out
// slots into line->incoming, then checks what Comms returned and which time-outs were recorded.
// The constructor opens the port, so each test starts with it open, and tests that need it closed
// call ComClose first. Messages that RxString shows land in the RecordingReporter.
struct CommsOnFake {
    CommsOnFake()
        : line(std::make_shared<FakeTransport::Line>()),
          comms(std::make_unique<FakeTransport>(line)) {
        // EXPECT_TRUE rather than ASSERT_TRUE, since a constructor cannot return early; a failed
        // open is reported and the fixture is still built.
        EXPECT_TRUE(comms.ComOpen({"/dev/fake", kRate9600, kFormatN81}));
    }
    // Shared so the test can still script and inspect the line after the transport has been handed
    // to Comms.
    std::shared_ptr<FakeTransport::Line> line;
    Comms comms;
    RecordingReporter reporter;
};

// Only the CR just before the LF is stripped, and a 0 byte ends a line just as LF does. For
// example, 'a','b',0,'c','\n' gives "ab", and in 'x','\r',0 the CR before the 0 is dropped too,
// leaving "x".
TEST(RxString, Lines) {
    struct Case {
        const char* name;
        std::initializer_list<std::optional<std::uint8_t>> bytes;
        std::string line;
    } const cases[] = {
        {"CR LF removed", {'a', 'b', 'c', '\r', '\n'}, "abc"},
        {"LF alone is empty", {'\n'}, ""},
        {"LF ends", {'a', 'b', 'c', '\n'}, "abc"},
        {"inner CR kept", {'a', '\r', 'b', '\n'}, "a\rb"},
        {"only the last CR goes", {'a', 'b', 'c', '\r', '\r', '\n'}, "abc\r"},
        {"0 ends like LF", {'a', 'b', 0, 'c', '\n'}, "ab"},
        {"0 after CR", {'x', '\r', 0}, "x"},
        {"every other byte value kept", {0x11, 0x13, 0xFF, 0x80, '\n'}, "\x11\x13\xFF\x80"},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each case, so bytes a case leaves unread cannot start the next one.
        CommsOnFake f;
        Script(*f.line, c.bytes);
        EXPECT_EQ(RxString(f.comms, f.reporter), c.line) << c.name;
        EXPECT_TRUE(f.reporter.messages.empty()) << c.name;
        EXPECT_FALSE(f.comms.ComTimeout()) << c.name;
    }
}

// A time-out in the middle of a line throws away what was read so far ("ab") and shows the version
// time-out message.
TEST(RxString, ALineThatStopsIsDroppedWithTheTimeoutMessage) {
    CommsOnFake f;
    Script(*f.line, {'a', 'b', std::nullopt, 'c', '\n'});
    EXPECT_EQ(RxString(f.comms, f.reporter), "");
    EXPECT_EQ(f.reporter.messages,
              (std::vector<ShownMessage>{{kMsgVersionTimeout, MessageIcon::None, kAppTitle}}));
    // RxString waits 250 ms per byte; only the one empty slot was recorded.
    EXPECT_EQ(f.line->timeouts, std::vector<int>{250});
    // The rest of the unit's bytes are left for the next read.
    EXPECT_EQ(RxString(f.comms, f.reporter), "c");
}

// kMaxLineLength + 10 'x' bytes then LF: exactly kMaxLineLength of them come back, and no message
// is shown.
TEST(RxString, AnEndlessLineIsCutOff) {
    CommsOnFake f;
    for (std::size_t i = 0; i < kMaxLineLength + 10; ++i)
        Script(*f.line, {'x'});
    Script(*f.line, {'\n'});
    EXPECT_EQ(RxString(f.comms, f.reporter), std::string(kMaxLineLength, 'x'));
    EXPECT_TRUE(f.reporter.messages.empty());
}

// kMaxLineLength - 1 'v' bytes, then CR LF, come back whole with the CR stripped. The following
// "next" line then reads cleanly, so no byte of the first line spills into it.
TEST(RxString, TheCapCountsTheLineWithoutItsCr) {
    CommsOnFake f;
    const std::string longest(kMaxLineLength - 1, 'v');
    for (const char c : longest + "\r\nnext\r\n")
        Script(*f.line, {static_cast<std::uint8_t>(c)});
    EXPECT_EQ(RxString(f.comms, f.reporter), longest);
    EXPECT_EQ(RxString(f.comms, f.reporter), "next");
    EXPECT_TRUE(f.reporter.messages.empty());
}

// com_Rx returns 0 both on a time-out and for a received 0 byte, so only ComTimeout tells the two
// apart. The flag is set again by each call.
TEST(ComRx, TimeoutFlagFollowsEveryReceive) {
    CommsOnFake f;
    Script(*f.line, {std::nullopt, 0x00, std::nullopt, 0x41});
    EXPECT_EQ(f.comms.com_Rx(250), 0);
    EXPECT_TRUE(f.comms.ComTimeout());
    // A received 0 is a byte, not a time-out.
    EXPECT_EQ(f.comms.com_Rx(250), 0);
    EXPECT_FALSE(f.comms.ComTimeout());
    EXPECT_EQ(f.comms.com_Rx(1000), 0);
    EXPECT_TRUE(f.comms.ComTimeout());
    EXPECT_EQ(f.comms.com_Rx(250), 0x41);
    EXPECT_FALSE(f.comms.ComTimeout());
    // Only the two empty slots are recorded, each with the time-out its own call passed.
    EXPECT_EQ(f.line->timeouts, (std::vector<int>{250, 1000}));
}

// Once the port is closed, the scripted 0x41 is never read: com_Rx reports a time-out and ComSend
// fails.
TEST(ComRx, WithoutAnOpenPortItIsATimeout) {
    CommsOnFake f;
    Script(*f.line, {0x41});
    f.comms.ComClose();
    EXPECT_EQ(f.comms.com_Rx(250), 0);
    EXPECT_TRUE(f.comms.ComTimeout());
    EXPECT_FALSE(f.comms.ComSend(std::vector<std::uint8_t>{0x14}));
}

// Opening a port that is already open succeeds and flushes the bytes that were waiting.
TEST(ComOpen, ReopensAndFlushesWhatWasWaiting) {
    CommsOnFake f;
    Script(*f.line, {0x41, 0x42});
    EXPECT_TRUE(f.comms.ComOpen({"/dev/fake", kRate9600, kFormatN81}));
    EXPECT_TRUE(f.line->incoming.empty());
    EXPECT_TRUE(f.comms.PortOpen());
    f.comms.ComClose();
    EXPECT_FALSE(f.comms.PortOpen());
}

// A refused open returns false and puts the device path into LastError, but shows the user
// nothing; showing a message is left to the caller.
TEST(ComOpen, FailsQuietlyWhenThePortRefuses) {
    CommsOnFake f;
    f.comms.ComClose();
    f.line->refuseOpen = true;
    EXPECT_FALSE(f.comms.ComOpen({"/dev/fake", kRate9600, kFormatN81}));
    EXPECT_FALSE(f.comms.PortOpen());
    EXPECT_NE(f.comms.LastError().find("/dev/fake"), std::string::npos);
    EXPECT_TRUE(f.reporter.messages.empty());
}

} // namespace
} // namespace kivo::test
