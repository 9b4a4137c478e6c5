// SPDX-License-Identifier: GPL-3.0-or-later
// Reset, transmitter modes and the MAC write against a simulated unit; the serial trace and
// the backup of every read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <barrier>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "ConfigurationFile.h"
#include "LinkOnSim.h"
#include "LinkTexts.h"
#include "RecordDefaults.h"
#include "UnitImageFile.h"

namespace kivo::test {
namespace {

using Kind = sim::Event::Kind;

std::string FileText(const std::string& path) {
    // Returns the whole file as one string, so a trace can be inspected once tracing is switched
    // off.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Reset, AUnitThatKeepsAnsweringStaysConnectedWithoutReconnecting) {
    // With no silence after the reset, the unit answers the watch's poll at once, so the link
    // never reports a disconnection.
    sim::Config config;
    config.resetSilenceMs = 0;
    LinkOnSim s(config);
    s.Connect();
    EXPECT_TRUE(s.link.Reset());
    EXPECT_TRUE(s.link.IsConnected());
    EXPECT_TRUE(s.reporter.connection.empty());
    const auto events = s.sim.Events();
    ASSERT_EQ(events.size(), 2u); // the reset, then the watch's poll during the wait
    EXPECT_EQ(events[0].kind, Kind::Reset);
    EXPECT_EQ(events[1].kind, Kind::Poll);
    // The busy caption is shown once, for resetting, and is hidden again by the end.
    EXPECT_EQ(s.reporter.busyCaptions, std::vector<std::string>{kBusyResetting});
    EXPECT_FALSE(s.reporter.busyVisible);
}

// Milliseconds of each trace line that starts with `what` after its time stamp.
std::vector<long> TraceTimes(const std::string& trace, const std::string& what) {
    std::vector<long> times;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        long ms = 0;
        std::string rest;
        // A line counts only if it starts with a number, the millisecond stamp, and its text after
        // the following blanks begins with what; every other line is skipped.
        if (fields >> ms && std::getline(fields >> std::ws, rest) && rest.starts_with(what))
            times.push_back(ms);
    }
    return times;
}

TEST(Reset, AUnitStillRestartingIsConnectedAgainAfterTheWait) {
    LinkOnSim s; // deaf for 1.5 s after a reset
    s.Connect();
    QTemporaryDir dir;
    const std::string trace = (dir.path() + "/trace.txt").toStdString();
    std::string error;
    ASSERT_TRUE(s.link.comms().SetTraceFile(trace, error)) << error;
    EXPECT_TRUE(s.link.Reset());
    s.link.comms().SetTraceFile("", error);
    // The unit's silence makes the link report a lost connection and then a regained one; the
    // version is asked exactly once, by the reconnect, and no message is shown.
    EXPECT_EQ(s.reporter.connection, (std::vector<bool>{false, true}));
    EXPECT_TRUE(s.link.IsConnected());
    EXPECT_EQ(s.EventsOf(Kind::Version).size(), 1u);
    EXPECT_TRUE(s.reporter.messages.empty());
    // Exactly 0x13 "R", then nothing for a second; the reconnect comes after the 2 s wait.
    const std::string text = FileText(trace);
    const auto reset = TraceTimes(text, "> 13 52");
    const auto opens = TraceTimes(text, "OPEN");
    ASSERT_EQ(reset.size(), 1u) << text;
    // The second OPEN, the watch's poll, must come at least one second after the reset bytes, and
    // the reconnect at least two seconds after them.
    ASSERT_EQ(opens.size(), 3u) << text; // reset, watch poll, reconnect
    EXPECT_GE(opens[1] - reset[0], 1000) << text;
    EXPECT_GE(opens[2] - reset[0], 2000) << text;
    EXPECT_EQ(TraceTimes(text, "> ").size(), 4u) << text; // 13 52, 14, 14, 13 56
}

TEST(Reset, AUnitThatDoesNotComeBackLeavesTheWindowDisconnected) {
    sim::Config config;
    // Sixty seconds of silence outlasts the wait after the reset, so the link stays disconnected.
    config.resetSilenceMs = 60000;
    LinkOnSim s(config);
    s.Connect();
    s.link.Reset();
    EXPECT_FALSE(s.link.IsConnected());
    EXPECT_TRUE(s.reporter.messages.empty()); // the poll went unanswered: nothing to say
}

TEST(TransmitterModes, EachSendsAttentionAndItsDigit) {
    LinkOnSim s;
    s.Connect();
    QTemporaryDir dir;
    const std::string trace = (dir.path() + "/trace.txt").toStdString();
    std::string error;
    ASSERT_TRUE(s.link.comms().SetTraceFile(trace, error)) << error;
    for (int mode = 0; mode < 6; ++mode) {
        // The event count taken before each command lets the wait below tell when the unit has
        // taken the new command.
        const std::size_t before = s.sim.Events().size();
        EXPECT_TRUE(s.link.SetTransmitterMode(mode));
        // The command expects no reply: give the unit's thread time to take the two bytes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (s.sim.Events().size() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_FALSE(s.sim.Events().empty());
        EXPECT_EQ(s.sim.Events().back().kind, Kind::TransmitterMode);
        EXPECT_EQ(s.sim.Events().back().mode, mode);
        EXPECT_EQ(s.sim.TransmitterMode(), mode);
    }
    // Mode 6 is refused, and the trace check below shows that it sends nothing.
    EXPECT_FALSE(s.link.SetTransmitterMode(6));
    s.link.comms().SetTraceFile("", error);
    // Exactly two bytes each, nothing read back.
    std::istringstream lines(FileText(trace));
    std::vector<std::string> sent;
    for (std::string line; std::getline(lines, line);) {
        // Lines starting with # are skipped. Any line with " < " means a byte was read and fails
        // the test, and each " > " line keeps only the bytes after it.
        if (line.starts_with("#")) continue;
        if (line.find(" < ") != std::string::npos) ADD_FAILURE() << "read: " << line;
        if (const auto at = line.find(" > "); at != std::string::npos)
            sent.push_back(line.substr(at + 3));
    }
    EXPECT_EQ(sent,
              (std::vector<std::string>{"13 30", "13 31", "13 32", "13 33", "13 34", "13 35"}));
    EXPECT_TRUE(s.reporter.messages.empty());
}

TEST(MacWrite, SendsBlock240WithTheFixedFirstThreeBytes) {
    const EepromImage unitImage = sim::FactoryImage();
    // Both rate arguments are kRate9600, and the unit starts from its factory image, which the
    // link is also given as its current image.
    LinkOnSim s({}, kRate9600, kRate9600, unitImage);
    s.Connect();
    ConfigurationRecord record = StartupRecord();
    record.txtMAC = {"00", "11", "22", "33", "44", "55"};
    s.link.SetConfiguration(unitImage, record);
    EXPECT_EQ(s.link.MacWrite(), LinkOutcome::Done);

    const auto events = s.sim.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::MacBlock);
    EXPECT_EQ(events[0].block, 240);
    EXPECT_TRUE(events[0].accepted);
    const EepromImage after = s.sim.Image();
    const std::vector<std::uint8_t> mac(after.begin() + 3840, after.begin() + 3846);
    // The record asks for 00 11 22, but the unit gets 50 46 4A as its first three bytes; only the
    // last three come from the record, and every byte below 3840 stays as the factory image had
    // it.
    EXPECT_EQ(mac, (std::vector<std::uint8_t>{0x50, 0x46, 0x4A, 0x33, 0x44, 0x55}));
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + 3840, unitImage.begin()));
    // The link's record and the reported record both take the fixed first bytes, so they match
    // what the unit now holds.
    EXPECT_EQ(s.link.Record().txtMAC,
              (std::array<std::string, 6>{"50", "46", "4A", "33", "44", "55"}));
    EXPECT_EQ(s.reporter.lastRecord.txtMAC, s.link.Record().txtMAC);
    EXPECT_TRUE(s.reporter.messages.empty());
    EXPECT_EQ(s.reporter.progress, (std::vector<int>{0, 100, 0}));
    EXPECT_TRUE(s.reporter.busyCaptions.empty()); // the caption is left as it was
}

TEST(MacWrite, NothingIsSentOrChangedThatDoesNotPack) {
    LinkOnSim s;
    s.Connect();
    ConfigurationRecord record = StartupRecord();
    record.txtMAC = {"00", "11", "22", "33", "44", "5"};
    // A one-digit last MAC byte and a repeat time of 99999 give a record that packing refuses, so
    // MacWrite must send nothing and leave record and image as they were given.
    record.txtRepTimeOpen[0] = "99999";
    const EepromImage image = s.sim.Image();
    s.link.SetConfiguration(image, record);
    EXPECT_EQ(s.link.MacWrite(), LinkOutcome::Refused);
    EXPECT_TRUE(s.sim.Events().empty());
    EXPECT_EQ(s.link.Record(), record);
    EXPECT_EQ(s.link.Image(), image);
    ASSERT_EQ(s.reporter.messages.size(), 1u);
    EXPECT_EQ(s.reporter.messages[0].icon, MessageIcon::Exclamation);
}

TEST(MacWrite, ARefusedMacBlockIsTold) {
    sim::Config config;
    // The unit refuses block 240 far more often than the link retries, so after four attempts
    // MacWrite fails with the bad-response message.
    config.faults.nakBlock = 240;
    config.faults.nakCount = 1000;
    LinkOnSim s(config);
    s.Connect();
    s.link.SetConfiguration(s.sim.Image(), StartupRecord());
    EXPECT_EQ(s.link.MacWrite(), LinkOutcome::Failed);
    EXPECT_EQ(s.EventsOf(Kind::MacBlock).size(), 4u);
    EXPECT_EQ(s.reporter.MessageTexts(), std::vector<std::string>{kMsgBadResponse});
}

TEST(Trace, RecordsBytesBothWaysAndTimeouts) {
    sim::Config config;
    // With no answer to the version request, Connect ends in a timeout. The trace must still show
    // the port opening at 9600,N,8,1, bytes in both directions, the 250 ms timeout and the close.
    config.faults.noVersion = true;
    LinkOnSim s(config);
    QTemporaryDir dir;
    const std::string trace = (dir.path() + "/trace.txt").toStdString();
    std::string error;
    ASSERT_TRUE(s.link.comms().SetTraceFile(trace, error)) << error;
    s.link.Connect();
    s.link.comms().SetTraceFile("", error);
    const std::string text = FileText(trace);
    EXPECT_NE(text.find(" OPEN " + s.sim.DevicePath() + " 9600,N,8,1"), std::string::npos) << text;
    EXPECT_NE(text.find(" > 14\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" < 11\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" > 13 56\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TIMEOUT after 250 ms"), std::string::npos) << text;
    EXPECT_NE(text.find(" CLOSE"), std::string::npos) << text;
}

TEST(Backup, EveryCompleteReadIsKeptAsAConfigurationFile) {
    LinkOnSim s;
    s.Connect();
    ASSERT_TRUE(s.link.Read());
    ASSERT_EQ(s.reporter.backups.size(), 1u);
    // The backup lands in BackupFolder with the .Kivo9 ending, and it reads back as the unit's
    // image and version text.
    const std::string path = s.reporter.backups[0];
    EXPECT_EQ(s.reporter.backupErrors[0], "");
    EXPECT_EQ(QFileInfo(QString::fromStdString(path)).absolutePath().toStdString(),
              QDir(QString::fromStdString(BackupFolder())).absolutePath().toStdString());
    EXPECT_TRUE(path.ends_with(".Kivo9"));
    EepromImage image{};
    ConfigurationRecord record = StartupRecord();
    ASSERT_TRUE(ReadProfile(path, image, record).ok);
    EXPECT_PRED_FORMAT2(SameImage, image, s.sim.Image());
    EXPECT_EQ(record.txtVer[0], "Trelliwave Mk9 Version 3.10");

    // A second read in the same moment gets a name of its own.
    ASSERT_TRUE(s.link.Read());
    ASSERT_EQ(s.reporter.backups.size(), 2u);
    EXPECT_NE(s.reporter.backups[1], path);
}

// Saves `count` backups, each of its own image, into `folder` all at once; expects a file for
// each holding its own image. Whether two of them met in one millisecond.
bool SaveBackupsAtOnce(const std::string& folder, int count) {
    // Each thread saves an image whose first byte is its own number, with a version text that
    // names it, so a file overwritten by another save shows the wrong byte or text.
    std::vector<BackupResult> results(static_cast<std::size_t>(count));
    // The barrier releases every thread at once, which makes saves within one millisecond likely.
    std::barrier start(count);
    std::vector<std::thread> savers;
    for (int n = 0; n < count; ++n)
        savers.emplace_back([&, n] {
            EepromImage image{};
            image[0] = static_cast<std::uint8_t>(n);
            start.arrive_and_wait();
            results[static_cast<std::size_t>(n)] =
                SaveReadBackup(image, "unit " + std::to_string(n), "", folder);
        });
    for (auto& saver : savers)
        saver.join();

    std::set<QString> stems;
    for (int n = 0; n < count; ++n) {
        const BackupResult& result = results[static_cast<std::size_t>(n)];
        EXPECT_EQ(result.error, "") << "save " << n;
        EepromImage image{};
        ConfigurationRecord record = StartupRecord();
        EXPECT_TRUE(ReadProfile(result.path, image, record).ok) << result.path;
        EXPECT_EQ(image[0], n) << result.path << " holds another save's image";
        EXPECT_EQ(record.txtVer[0], "unit " + std::to_string(n)) << result.path;
        // Kivo9-yyyyMMdd-HHmmss-zzz: the millisecond of the save
        stems.insert(QFileInfo(QString::fromStdString(result.path)).fileName().left(25));
    }
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files).size(), count)
        << "backups saved in the same millisecond overwrote each other";
    // Fewer distinct 25-character stems than saves means at least two saves shared a millisecond,
    // the case in which each must still get a file of its own.
    return stems.size() < static_cast<std::size_t>(count);
}

// Reads of several units (or programs) ending in the same millisecond: each backup keeps a file
// of its own, none overwrites another.
TEST(Backup, SavesInTheSameMillisecondEachKeepAFile) {
    bool met = false;
    // Runs up to 20 rounds of 16 saves, each round in a fresh folder, and stops once two saves
    // meet or a check fails. The test passes only if a meeting happened, so the same-millisecond
    // case is really exercised.
    for (int round = 0; round < 20 && !met && !HasFailure(); ++round) {
        QTemporaryDir dir;
        met = SaveBackupsAtOnce(dir.path().toStdString(), 16);
    }
    EXPECT_TRUE(met) << "no two saves met in one millisecond";
}

TEST(Backup, AFolderThatCannotBeMadeIsReported) {
    QTemporaryDir dir;
    // A plain file stands where a folder is needed, so creating the backups folder beneath it
    // fails; SaveReadBackup must then return an empty path and an error text.
    const std::string blocker = (dir.path() + "/file").toStdString();
    std::ofstream(blocker) << "x";
    const BackupResult result = SaveReadBackup(EepromImage{}, "a", "b", blocker + "/backups");
    EXPECT_TRUE(result.path.empty());
    EXPECT_FALSE(result.error.empty());
}

} // namespace
} // namespace kivo::test
