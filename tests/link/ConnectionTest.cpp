// SPDX-License-Identifier: GPL-3.0-or-later
// Connecting to a simulated unit: presence poll, version check, speed search and the
// connection watch.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LinkOnSim.h"
#include "LinkTexts.h"

namespace kivo::test {
namespace {

using Kind = sim::Event::Kind;

// Tests UnitLink against a simulated unit set up by LinkOnSim. Connect polls for the unit, reads
// two version lines and keeps the connection only when both start with the expected text. AutoBaud
// steps the rate index down from the fastest until a unit answers, and Watch polls a connected
// unit and disconnects when the poll fails. Each test reads the outcome from the
// RecordingReporter: the connection changes, the version lines, the rates tried, the messages and
// the busy caption. It also checks the simulator's event log to see what traffic reached the unit.
// After each operation the port is closed again.
TEST(Connect, AUnitWithTheRightBannerConnects) {
    LinkOnSim s;
    s.link.Connect();
    EXPECT_TRUE(s.link.IsConnected());
    EXPECT_TRUE(s.reporter.messages.empty());
    EXPECT_EQ(s.reporter.connection, std::vector<bool>{true});
    ASSERT_EQ(s.reporter.versions.size(), 1u);
    EXPECT_EQ(s.reporter.versions[0].first, "Trelliwave Mk9 Version 3.10");
    // rfind with position 0 checks that the second line starts with "Compiled on ".
    EXPECT_EQ(s.reporter.versions[0].second.rfind("Compiled on ", 0), 0u);
    EXPECT_EQ(s.link.Record().txtVer[0], "Trelliwave Mk9 Version 3.10");
    EXPECT_EQ(s.reporter.busyCaptions, std::vector<std::string>{kBusyConnecting});
    EXPECT_FALSE(s.reporter.busyVisible);
    // The port is held only for the length of an operation, not for as long as the link stays
    // connected.
    EXPECT_FALSE(s.link.comms().PortOpen());
    // No image yet: the Write button stays off.
    EXPECT_FALSE(s.reporter.writeEnabled);
}

// Connect toggles: on a connected link it disconnects.
TEST(Connect, PressingItWhileConnectedDisconnectsWithoutTraffic) {
    LinkOnSim s;
    s.Connect();
    s.link.Connect();
    EXPECT_FALSE(s.link.IsConnected());
    EXPECT_EQ(s.reporter.connection, std::vector<bool>{false});
    // Disconnecting sends nothing to the unit.
    EXPECT_TRUE(s.sim.Events().empty());
}

// The banner must start with "Trelliwave Mk9 Version " including the trailing blank, with matching
// case and nothing in front. The second line must start with "Compiled on ". Whatever follows
// either prefix is accepted, such as "9.99 beta".
TEST(Connect, VersionChecks) {
    struct Case {
        const char* name;
        std::string banner, compiled;
        bool connects;
    } const cases[] = {
        {"right prefixes", "Trelliwave Mk9 Version 9.99 beta", "Compiled on today", true},
        {"other maker", "Acme Encoder Version 3.10", "Compiled on today", false},
        {"no blank after Version", "Trelliwave Mk9 Version", "Compiled on today", false},
        {"leading blank", " Trelliwave Mk9 Version 3.10", "Compiled on today", false},
        {"wrong second line", "Trelliwave Mk9 Version 3.10", "Built on today", false},
        {"empty second line", "Trelliwave Mk9 Version 3.10", "", false},
        {"lower case", "trelliwave mk9 version 3.10", "Compiled on today", false},
    };
    for (const auto& c : cases) {
        sim::Config config;
        config.banner = c.banner;
        config.compiled = c.compiled;
        LinkOnSim s(config);
        s.link.Connect();
        EXPECT_EQ(s.link.IsConnected(), c.connects) << c.name;
        if (c.connects) {
            EXPECT_TRUE(s.reporter.messages.empty()) << c.name;
            continue;
        }
        // Connected for a moment while the lines were read, then the message, then not.
        EXPECT_EQ(s.reporter.connection, (std::vector<bool>{true, false})) << c.name;
        EXPECT_EQ(s.reporter.messages, (std::vector<ShownMessage>{
                                           {kMsgBadVersion, MessageIcon::Information, kAppTitle}}))
            << c.name;
        // The lines stay shown as they came.
        ASSERT_EQ(s.reporter.versions.size(), 1u);
        EXPECT_EQ(s.reporter.versions[0], std::make_pair(c.banner, c.compiled)) << c.name;
    }
}

// Each of the two version lines times out with its own message, and the empty lines that result
// then fail the check.
TEST(Connect, AUnitThatAnswersThePollButNotTheVersion) {
    sim::Config config;
    config.faults.noVersion = true;
    LinkOnSim s(config);
    s.link.Connect();
    EXPECT_FALSE(s.link.IsConnected());
    EXPECT_EQ(s.reporter.MessageTexts(),
              (std::vector<std::string>{kMsgVersionTimeout, kMsgVersionTimeout, kMsgBadVersion}));
    EXPECT_EQ(s.reporter.connection, (std::vector<bool>{true, false}));
}

// The open fails before any traffic, so the user sees the unable-to-open message and the
// connection state is never reported.
TEST(Connect, APortThatCannotBeOpenedIsSaidSo) {
    RecordingReporter reporter;
    UnitLink link(reporter);
    link.SetSelection({"/dev/kivo-no-such-port", kRate9600, kFormatN81});
    link.Connect();
    EXPECT_FALSE(link.IsConnected());
    EXPECT_EQ(reporter.messages,
              (std::vector<ShownMessage>{{kMsgUnableToOpen, MessageIcon::None, kAppTitle}}));
    EXPECT_TRUE(reporter.connection.empty());
}

// The unit listens at index 4, and the PC side starts at 2400. The search still begins at index 7
// and stops at the first index where the unit connects.
TEST(AutoBaud, FindsAUnitAt19200) {
    LinkOnSim s({}, /*unitRate=*/4, /*pcRate=*/kRate2400);
    s.link.AutoBaud();
    EXPECT_TRUE(s.link.IsConnected());
    EXPECT_EQ(s.reporter.rates, (std::vector<int>{7, 6, 5, 4}));
    EXPECT_EQ(s.link.Selection().rateIndex, 4);
    EXPECT_TRUE(s.reporter.messages.empty());
    // The faster rates were never heard: only the poll and version at 19200 reached the unit.
    EXPECT_EQ(s.EventsOf(Kind::Poll).size(), 1u);
}

// When nothing answers, every index from 7 down to 0 is tried, the selection is left at 0, and no
// message is shown.
TEST(AutoBaud, DisconnectsFirstAndEndsOn1200WhenNothingAnswers) {
    sim::Config config;
    config.faults.mute = true;
    LinkOnSim s(config);
    s.link.AutoBaud();
    EXPECT_FALSE(s.link.IsConnected());
    EXPECT_EQ(s.reporter.rates, (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(s.link.Selection().rateIndex, 0);
    EXPECT_TRUE(s.reporter.messages.empty());

    LinkOnSim connected;
    connected.Connect();
    connected.link.AutoBaud();
    ASSERT_FALSE(connected.reporter.connection.empty());
    // A search started while connected first reports a disconnect, then connects again at the
    // unit's rate.
    EXPECT_FALSE(connected.reporter.connection.front()); // disconnected before searching
    EXPECT_TRUE(connected.link.IsConnected());
    EXPECT_EQ(connected.link.Selection().rateIndex, kRate9600);
}

// A unit that answers is polled once, and since nothing changed, no connection state is reported.
TEST(ConnectionWatch, KeepsAUnitThatAnswers) {
    LinkOnSim s;
    s.Connect();
    s.link.Watch();
    EXPECT_TRUE(s.link.IsConnected());
    EXPECT_EQ(s.EventsOf(Kind::Poll).size(), 1u);
    EXPECT_TRUE(s.reporter.connection.empty());
    EXPECT_FALSE(s.link.comms().PortOpen());
}

// A unit that stops answering is dropped without a message.
TEST(ConnectionWatch, NoticesAUnitThatGoesAway) {
    LinkOnSim silent;
    silent.Connect();
    silent.sim.Silence();
    silent.link.Watch();
    EXPECT_FALSE(silent.link.IsConnected());
    EXPECT_EQ(silent.reporter.connection, std::vector<bool>{false});
    EXPECT_TRUE(silent.reporter.messages.empty());

    // A port that disappears (an adapter pulled out) is noticed the same way.
    LinkOnSim pulled;
    pulled.Connect();
    pulled.sim.RemovePort();
    pulled.link.Watch();
    EXPECT_FALSE(pulled.link.IsConnected());
    EXPECT_TRUE(pulled.reporter.messages.empty());
}

// While another thread's Read holds the port, a Watch tick must not send a poll into the middle of
// that command.
TEST(ConnectionWatch, SkipsItsTickWhileACommandHoldsThePort) {
    sim::DriverOptions slow = UnitAt(kRate9600);
    slow.latencyMs = 4; // a read then takes over a second
    RecordingReporter reporter;
    sim::SimThread unit({}, slow);
    UnitLink link(reporter);
    link.SetSelection({unit.DevicePath(), kRate9600, kFormatN81});
    link.Connect();
    ASSERT_TRUE(link.IsConnected());
    unit.ClearEvents();
    std::thread read([&] { EXPECT_TRUE(link.Read()); });
    // The read is under way once the unit has seen a command (within seconds, or never).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits until the unit has seen part of the read, bounded by the deadline so a stuck read
    // cannot hang the test.
    while (unit.Events().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_FALSE(unit.Events().empty()) << "the read never reached the unit";
    link.Watch();
    read.join();
    // No poll went out during the read.
    for (const auto& e : unit.Events())
        EXPECT_NE(e.kind, Kind::Poll);
    EXPECT_TRUE(link.IsConnected());
    // The next tick polls again.
    link.Watch();
    // Once the port is free, the next tick polls as usual.
    EXPECT_EQ(unit.Events().back().kind, Kind::Poll);
}

// A disconnected link sends no polls and reports nothing.
TEST(ConnectionWatch, DoesNothingWhileDisconnected) {
    LinkOnSim s;
    s.link.Watch();
    EXPECT_TRUE(s.sim.Events().empty());
    EXPECT_TRUE(s.reporter.connection.empty());
}

} // namespace
} // namespace kivo::test
