// SPDX-License-Identifier: GPL-3.0-or-later
// What kivo sends to a unit passes the same rules as 'kivo check', and every success it reports
// is a command the simulated unit took: the reset that ends a write, a reset, a transmitter mode.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "Processes.h"
#include "ToolFiles.h"

namespace kivo::test {
namespace {

const QRegularExpression kLogged("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} (.*)$",
                                 QRegularExpression::MultilineOption);

// The commands the unit's log shows, without their times.
QStringList Logged(SimProcess& sim) {
    QStringList lines;
    auto it = kLogged.globalMatch(sim.Log());
    while (it.hasNext())
        lines << it.next().captured(1);
    return lines;
}

// A RIC in the block of the POCSAG idle codeword: the window refuses it, packing does not.
EepromImage IdleCodewordRic() {
    return StartupImage([](ConfigurationRecord& r) { r.txtRIC[9] = "2007664"; });
}

TEST(SendRules, WriteRefusesWhatCheckRefusesAndSendsNothing) {
    QTemporaryDir dir;
    const QString path = SaveImage(dir, "bad.Kivo9", IdleCodewordRic());
    SimProcess sim({"--rate", "19200"});
    const Finished run = Kivo({"write", "-p", sim.Device(), "-b", "19200", path});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains("Input 3 Open RIC (txtRIC[9]): 2007664 may not be a valid RIC"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("nothing sent")) << run.err.toStdString();
    EXPECT_TRUE(Logged(sim).isEmpty()) << Logged(sim).join('\n').toStdString();

    const Finished macWrite =
        Kivo({"mac-write", "-p", sim.Device(), "-b", "19200", "--mac", "01:02:03", "--file", path});
    EXPECT_EQ(macWrite.status, 2) << macWrite.err.toStdString();
    EXPECT_TRUE(Logged(sim).isEmpty()) << Logged(sim).join('\n').toStdString();
}

// mac-write without --file reads the unit and sends its configuration back with the new
// address: a unit that holds what the rules refuse gets no MAC block, unless --force.
TEST(SendRules, MacWriteOfTheUnitsOwnConfigurationPassesTheRulesFirst) {
    QTemporaryDir dir;
    const QString unitFile = SaveImage(dir, "unit.Kivo9", IdleCodewordRic());
    const QByteArray before = FileBytes(unitFile);
    SimProcess sim({"--rate", "19200", "--eeprom", unitFile});
    const QStringList macWrite{"mac-write", "-p", sim.Device(), "-b", "19200", "--mac", "01:02:03"};

    const Finished refused = Kivo(macWrite);
    EXPECT_EQ(refused.status, 2) << refused.err.toStdString();
    EXPECT_TRUE(
        refused.err.contains("Input 3 Open RIC (txtRIC[9]): 2007664 may not be a valid RIC"))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("nothing written")) << refused.err.toStdString();
    EXPECT_FALSE(refused.out.contains("written")) << refused.out.toStdString();
    // The unit was read (a poll and its version, no failed block), but no block went to it.
    const QStringList afterRefusal = Logged(sim);
    EXPECT_TRUE(afterRefusal.contains("version request")) << afterRefusal.join('\n').toStdString();
    EXPECT_TRUE(afterRefusal.filter("write").isEmpty()) << afterRefusal.join('\n').toStdString();
    EXPECT_EQ(FileBytes(unitFile), before);

    const Finished forced = Kivo(macWrite + QStringList{"--force"});
    EXPECT_EQ(forced.status, 0) << forced.err.toStdString();
    EXPECT_TRUE(forced.err.contains("warning: Input 3 Open RIC (txtRIC[9]): 2007664"))
        << forced.err.toStdString();
    EXPECT_TRUE(forced.out.contains("MAC address 50:46:4A:01:02:03 written"))
        << forced.out.toStdString();
    ASSERT_TRUE(sim.WaitFor("EEPROM saved"));
    EXPECT_EQ(Logged(sim).filter("write").join('\n').toStdString(), "MAC write block 240 accepted");
    const Opened unit = Open(unitFile);
    EXPECT_EQ(unit.record.txtMAC[3] + ":" + unit.record.txtMAC[4] + ":" + unit.record.txtMAC[5],
              "01:02:03");
    EXPECT_EQ(unit.record.txtRIC[9], "2007664");
}

TEST(SendRules, ForcedWriteWarnsWritesAndResets) {
    QTemporaryDir dir;
    const QString path = SaveImage(dir, "bad.Kivo9", IdleCodewordRic());
    const QString unitFile = dir.filePath("unit.Kivo9");
    SimProcess sim({"--rate", "19200", "--eeprom", unitFile, "--reset-silence", "300"});
    const Finished run = Kivo({"write", "--force", "-p", sim.Device(), "-b", "19200", path});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("warning: Input 3 Open RIC (txtRIC[9]): 2007664"))
        << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("Written and verified"));
    ASSERT_TRUE(sim.WaitFor("EEPROM saved"));
    // Connect, the write's verify, then the reset the unit took and the connect after it.
    const QStringList logged = Logged(sim);
    EXPECT_EQ(logged.count("reset"), 1) << logged.join('\n').toStdString();
    EXPECT_EQ(Open(unitFile).record.txtRIC[9], "2007664");
}

TEST(FailuresSayWhere, AfterTheUnitsMessage) {
    QTemporaryDir dir;
    {
        SimProcess sim({"--rate", "19200", "--stall-after", "2000"});
        const Finished read =
            Kivo({"read", "-p", sim.Device(), "-b", "19200", "-o", dir.filePath("r.Kivo9")});
        EXPECT_EQ(read.status, 3);
        EXPECT_TRUE(read.err.contains(QRegularExpression(
            "Comms failure while getting EEprom, please check Port, cables and connections\n"
            "kivo read: no reply at block 55 of 256\n")))
            << read.err.toStdString();
    }
    SimProcess sim({"--rate", "19200", "--no-ack-block", "3", "--reset-silence", "300"});
    const QString file = SaveImage(
        dir, "ok.Kivo9", StartupImage([](ConfigurationRecord& r) { r.txtRIC[3] = "0001234"; }));
    const Finished write = Kivo({"write", "--full", "-p", sim.Device(), "-b", "19200", file});
    EXPECT_EQ(write.status, 3);
    EXPECT_TRUE(write.err.contains("kivo write: no acknowledgement for block 3 of 240"))
        << write.err.toStdString();
}

struct Taken {
    const char* name;
    QStringList arguments; // after -p DEVICE -b 9600
    const char* printed;
    const char* logged; // the one line the unit logs for it
};

class UnitTakes : public testing::TestWithParam<Taken> {};

void PrintTo(const Taken& taken, std::ostream* os) {
    *os << taken.name;
}

TEST_P(UnitTakes, WhatKivoReportsAsDone) {
    const Taken& t = GetParam();
    SimProcess sim({"--rate", "9600", "--reset-silence", "300"});
    const Finished run =
        Kivo(QStringList{t.arguments[0], "-p", sim.Device(), "-b", "9600"} + t.arguments.mid(1));
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(t.printed)) << run.out.toStdString();
    sim.WaitFor(t.logged);
    EXPECT_EQ(Logged(sim).count(t.logged), 1) << Logged(sim).join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Commands, UnitTakes,
                         testing::Values(Taken{"Reset", {"reset"}, "answers again", "reset"},
                                         Taken{"ConstantMark",
                                               {"test-mode", "4"},
                                               "Constant Mark",
                                               "transmitter mode 4 (Constant Mark)"},
                                         Taken{"NormalOperation",
                                               {"test-mode", "0"},
                                               "Normal Operation",
                                               "transmitter mode 0 (Normal Operation)"}),
                         [](const testing::TestParamInfo<Taken>& param) {
                             return param.param.name;
                         });

} // namespace
} // namespace kivo::test
