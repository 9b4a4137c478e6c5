// SPDX-License-Identifier: GPL-3.0-or-later
// The unit commands as a script or a technician uses them, against kivo-sim on a
// pseudo-terminal: outputs checked before the unit is touched, the backup before a write,
// Ctrl+C, JSON, the port told and the rate saved, messages that point to the fix.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSettings>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "KivoRun.h"
#include "Processes.h"
#include "ToolFiles.h"

namespace kivo::test {
namespace {

const QString kSample = QStringLiteral(KIVO_SOURCE_DIR "/samples/site-a.Kivo9");

QJsonObject JsonOf(const Ran& run) {
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

// Names of the *.Kivo9 files in the per-user backups folder; the list is empty while that folder
// does not exist.
QStringList Backups(const UserFolders& user) {
    return QDir(user.Backups()).entryList({"*.Kivo9"}, QDir::Files);
}

// Each test gets its own simulator at 19200, so any unit command must pass Port() to find it.
class UnitCommands : public ::testing::Test {
  protected:
    Ran K(const QStringList& arguments) const { return Kivo(arguments, user); }
    QStringList Port() const { return {"-p", sim.Device(), "-b", "19200"}; }
    UserFolders user;
    QTemporaryDir dir;
    SimProcess sim{{"--rate", "19200"}};
};

// All three outputs fail before any command reaches the unit, and each failure exits 2.
TEST_F(UnitCommands, ReadRefusesAnOutputItCannotWriteBeforeTouchingTheUnit) {
    QDir(dir.path()).mkdir("folder");
    struct Case {
        QString output;
        const char* why;
    } const cases[] = {
        {dir.filePath("missing/site.Kivo9"), "does not exist"},
        {dir.filePath("folder"), "is a folder"},
        {dir.filePath("file.Kivo9/site.Kivo9"), "is not a folder"},
    };
    // A plain file named file.Kivo9, so the third case has a parent path that is not a folder; it
    // must exist before the loop runs.
    WriteBytes(dir.filePath("file.Kivo9"), "x");
    for (const Case& c : cases) {
        const Ran run = K(QStringList{"read"} + Port() + QStringList{"-o", c.output});
        EXPECT_EQ(run.status, 2) << c.why;
        EXPECT_TRUE(run.err.contains(c.why)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("nothing was read")) << run.err.toStdString();
    }
    // Logged lines start with the time: none means no command reached the unit.
    EXPECT_FALSE(sim.Log().contains(
        QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} ", QRegularExpression::MultilineOption)))
        << sim.Log().toStdString();
    // No backup either, so not even the backup read ran.
    EXPECT_TRUE(Backups(user).isEmpty());
}

TEST_F(UnitCommands, AReadThatCannotBeSavedNamesTheBackup) {
    // An existing output far too large to be a configuration file: the save reads it first
    // (to keep its other sections) and gives up.
    const QString output = dir.filePath("huge.Kivo9");
    QFile huge(output);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // 17 << 20 is 17 × 1,048,576 bytes, which is 17 MiB.
    ASSERT_TRUE(huge.resize(17 << 20));
    huge.close();
    const Ran read = K(QStringList{"read"} + Port() + QStringList{"-o", output});
    // Exit 3: the unit was read but the output could not be saved; the message names the backup
    // that keeps the read.
    EXPECT_EQ(read.status, 3);
    ASSERT_EQ(Backups(user).size(), 1);
    EXPECT_TRUE(read.err.contains("the read is kept in " + user.Backups() + "/" + Backups(user)[0]))
        << read.err.toStdString();
}

TEST_F(UnitCommands, WriteKeepsTheUnitsConfigurationFirst) {
    const Ran write = K(QStringList{"write"} + Port() + QStringList{kSample});
    ASSERT_EQ(write.status, 0) << write.err.toStdString();
    ASSERT_EQ(Backups(user).size(), 1);
    const QString backup = user.Backups() + "/" + Backups(user)[0];
    // Exactly two lines on stdout: the backup path, then the result.
    EXPECT_EQ(write.out, "Backup: " + backup + "\nWritten and verified\n");
    // The backup holds what the unit held before: the start-up configuration, not the sample.
    EXPECT_EQ(Kivo({"diff", "--json", backup, kSample}, user).status, 4);
    // After the write the unit matches the sample, so verify exits 0.
    EXPECT_EQ(K(QStringList{"verify"} + Port() + QStringList{kSample}).status, 0);

    // With --no-backup, only the result line is printed and no backup is added.
    const Ran production = K(QStringList{"write", "--no-backup"} + Port() + QStringList{kSample});
    EXPECT_EQ(production.status, 0) << production.err.toStdString();
    EXPECT_EQ(production.out, "Written and verified\n");
    EXPECT_EQ(Backups(user).size(), 1);
}

TEST_F(UnitCommands, ReadToStandardOutputAndMacWriteNameTheirBackups) {
    // -o - is standard output, never a file named "-": the bytes a file would hold, and what a
    // person reads on stderr.
    RunOptions options;
    options.env = user.Environment();
    // Runs in the temporary folder, so a file named "-" would appear there if one were made.
    options.workingDirectory = dir.path();
    const Ran piped =
        RunChild(KIVO_PATH, QStringList{"read"} + Port() + QStringList{"-o", "-"}, options);
    ASSERT_EQ(piped.status, 0) << piped.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("-")));
    ASSERT_EQ(Backups(user).size(), 1);
    const QString firstBackup = user.Backups() + "/" + Backups(user)[0];
    // stdout carries the same bytes as the backup file.
    EXPECT_EQ(piped.out.toLatin1(), FileBytes(firstBackup));
    // Messages go to stderr with the "kivo read:" prefix, and no line names a target file.
    EXPECT_TRUE(piped.err.contains("kivo read: Backup: " + firstBackup)) << piped.err.toStdString();
    EXPECT_FALSE(piped.err.contains("Read the unit into")) << piped.err.toStdString();
    const QString file = dir.filePath("site.Kivo9");
    // A second read into a file gives the same bytes and adds the second backup.
    ASSERT_EQ(K(QStringList{"read"} + Port() + QStringList{"-o", file}).status, 0);
    EXPECT_EQ(FileBytes(file), piped.out.toLatin1());

    // mac-write reads the unit first and names the backup of that read.
    const Ran mac = K(QStringList{"mac-write", "--mac", "00:10:0A"} + Port());
    ASSERT_EQ(mac.status, 0) << mac.err.toStdString();
    // Three backups: the two reads and the read that mac-write does first.
    ASSERT_EQ(Backups(user).size(), 3);
    EXPECT_TRUE(mac.out.startsWith("Backup: " + user.Backups() + "/")) << mac.out.toStdString();
    EXPECT_TRUE(mac.out.contains("MAC address 50:46:4A:00:10:0A written"));
    // The path is the first line of stdout after "Backup: ".
    const QString named = mac.out.section('\n', 0, 0).mid(QStringLiteral("Backup: ").size());
    EXPECT_TRUE(QFile::exists(named)) << named.toStdString();
}

TEST_F(UnitCommands, PortMappingsAreAbsoluteAndAutobaudOffersNoRate) {
    RunOptions options;
    options.env = user.Environment();
    options.workingDirectory = dir.path();
    // The link lives in dir and is named there by a relative path.
    ASSERT_TRUE(QFile::link(sim.Device(), dir.filePath("unit-link")));
    // The relative target is resolved against the working folder when the mapping is saved.
    const Ran relative = RunChild(KIVO_PATH, {"ports", "--map", "COM5=unit-link"}, options);
    EXPECT_EQ(relative.status, 0) << relative.err.toStdString();
    EXPECT_TRUE(relative.err.isEmpty()) << relative.err.toStdString();
    // From another folder the mapping still leads to the unit.
    const Ran info = K({"info", "-p", "COM5", "-b", "19200"});
    EXPECT_EQ(info.status, 0) << info.err.toStdString();
    EXPECT_TRUE(info.err.contains("COM5 (" + dir.filePath("unit-link") + ")"))
        << info.err.toStdString();

    // A mapping to a device that does not exist is still saved with exit 0, and the warning gives
    // the absolute path.
    const Ran missing = RunChild(KIVO_PATH, {"ports", "--map", "COM6=no-such-tty"}, options);
    EXPECT_EQ(missing.status, 0);
    EXPECT_TRUE(missing.err.contains(dir.filePath("no-such-tty") + " does not exist"))
        << missing.err.toStdString();

    // autobaud takes no rate, so its help shows neither --rate nor an option line starting with
    // -b.
    const Ran help = K({"autobaud", "--help"});
    EXPECT_FALSE(help.out.contains("--rate")) << help.out.toStdString();
    EXPECT_FALSE(
        help.out.contains(QRegularExpression("^ *-b", QRegularExpression::MultilineOption)));
}

TEST_F(UnitCommands, VerifyPrintsTheDifferingFields) {
    const QString other = dir.filePath("other.Kivo9");
    ASSERT_TRUE(QFile::copy(kSample, other));
    QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner);
    // The file gets one field changed while the unit gets the plain sample.
    ASSERT_EQ(K({"set", other, "txtRIC[9]=1240"}).status, 0);
    ASSERT_EQ(K(QStringList{"write", "--no-backup"} + Port() + QStringList{kSample}).status, 0);
    const Ran verify = K(QStringList{"verify"} + Port() + QStringList{other});
    EXPECT_EQ(verify.status, 4);
    // Each line gives the file's value, then the unit's; the 1240 set above shows as seven digits,
    // 0001240.
    EXPECT_EQ(verify.out, "Input 3 Open RIC (txtRIC[9]): 0001240 → 0000000\n");
    EXPECT_TRUE(verify.err.contains("differs from " + other)) << verify.err.toStdString();
}

TEST_F(UnitCommands, JsonOfInfoAutobaudAndPorts) {
    const Ran info = K(QStringList{"info", "--json"} + Port());
    ASSERT_EQ(info.status, 0) << info.err.toStdString();
    // The whole object is compared; "compiled" is copied from the output itself because its text
    // varies, and only its prefix is checked below.
    EXPECT_EQ(JsonOf(info), (QJsonObject{{"port", sim.Device()},
                                         {"device", sim.Device()},
                                         {"rate", 19200},
                                         {"format", "N,8,1"},
                                         {"banner", "Trelliwave Mk9 Version 3.10"},
                                         {"compiled", JsonOf(info)["compiled"]}}));
    EXPECT_TRUE(JsonOf(info)["compiled"].toString().startsWith("Compiled on "));
    // With --json, the port appears in the JSON and the "using" line is left off stderr.
    EXPECT_FALSE(info.err.contains("using")) << "the port is in the JSON instead";

    const Ran autobaud = K({"autobaud", "--json", "-p", sim.Device()});
    ASSERT_EQ(autobaud.status, 0) << autobaud.err.toStdString();
    EXPECT_EQ(JsonOf(autobaud)["rate"], 19200);
    EXPECT_EQ(JsonOf(autobaud)["saved"], true);

    const Ran map = K({"ports", "--map", "COM4=" + sim.Device()});
    ASSERT_EQ(map.status, 0);
    const Ran ports = K({"ports", "--json"});
    ASSERT_EQ(ports.status, 0);
    const QJsonArray com = JsonOf(ports)["comPorts"].toArray();
    // 16 entries, COM1 to COM16, so index 3 is COM4 and index 15 is COM16.
    ASSERT_EQ(com.size(), 16);
    EXPECT_EQ(com[3], (QJsonObject{{"port", "COM4"},
                                   {"device", sim.Device()},
                                   {"mappedBy", "settings"},
                                   {"exists", true}}));
    EXPECT_EQ(com[15].toObject()["mappedBy"], QJsonValue());
    // Unmapped COM16 is checked against /dev/ttyS15, one less than its COM number.
    EXPECT_EQ(com[15].toObject()["exists"], QFile::exists("/dev/ttyS15"));
    EXPECT_EQ(JsonOf(ports)["settingsFile"], user.SettingsFile());
    EXPECT_TRUE(JsonOf(ports)["system"].isArray());
    // The table marks the same.
    EXPECT_TRUE(K({"ports"}).out.contains(QRegularExpression(
        "COM4 +" + QRegularExpression::escape(sim.Device()) + " +\\(mapped\\) +yes")));
}

TEST_F(UnitCommands, ThePortIsToldAndAutobaudKeepsTheRate) {
    // Nothing saved yet: the window's first-start rate, 2400, finds no unit.
    const Ran first = K({"info", "-p", sim.Device()});
    // At 2400 no unit answers, so info exits 3 and names the command that finds the rate.
    EXPECT_EQ(first.status, 3);
    EXPECT_TRUE(first.err.contains("kivo info: using " + sim.Device() +
                                   " at 2400,N,8,1 (rate, format as last saved)"))
        << first.err.toStdString();
    EXPECT_TRUE(first.err.contains("'kivo autobaud -p " + sim.Device() + "' finds the rate"))
        << first.err.toStdString();

    // autobaud refuses -b and exits 1.
    const Ran refused = K({"autobaud", "-p", sim.Device(), "-b", "9600"});
    EXPECT_EQ(refused.status, 1);
    const Ran autobaud = K({"autobaud", "-p", sim.Device()});
    ASSERT_EQ(autobaud.status, 0) << autobaud.err.toStdString();
    EXPECT_TRUE(autobaud.err.contains("saved 19200 as the rate kivo and the window use without -b"))
        << autobaud.err.toStdString();
    QSettings saved(user.SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(saved.value("Settings/ComRate").toString(), "6"); // 19200 is position 4, kept + 2

    const Ran second = K({"info", "-p", sim.Device()});
    EXPECT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains("at 19200,N,8,1 (rate, format as last saved)"))
        << second.err.toStdString();

    // A COM port is kept with its rate.
    ASSERT_EQ(K({"ports", "--map", "COM7=" + sim.Device()}).status, 0);
    // The COM name is accepted in lower case.
    ASSERT_EQ(K({"autobaud", "-p", "com7"}).status, 0);
    // Rereads the file that kivo changed since saved was opened.
    saved.sync();
    EXPECT_EQ(saved.value("Settings/ComPort").toString(), "6");
    // Without -p or -b, info uses the saved COM port, its mapping and the saved rate.
    const Ran byCom = K({"info"});
    EXPECT_EQ(byCom.status, 0) << byCom.err.toStdString();
    EXPECT_TRUE(byCom.err.contains("using COM7 (" + sim.Device() + ") at 19200,N,8,1"))
        << byCom.err.toStdString();
}

TEST_F(UnitCommands, MessagesPointToTheFix) {
    // Outside COM1 to COM16 the port is refused with exit 2 before anything is opened.
    const Ran com17 = K({"info", "-p", "COM17"});
    EXPECT_EQ(com17.status, 2);
    EXPECT_TRUE(com17.err.contains("COM17 is not COM1 to COM16 or a device path"))
        << com17.err.toStdString();

    const Ran missing = K({"info", "-p", "/dev/kivo-none", "-b", "19200"});
    EXPECT_EQ(missing.status, 3);
    EXPECT_TRUE(missing.err.contains("'kivo ports' lists the serial ports"))
        << missing.err.toStdString();

    {
        // The holder keeps the port open only inside this block, so the checks after it find the
        // port free.
        QSerialPort holder(sim.Device());
        ASSERT_TRUE(holder.open(QIODevice::ReadWrite)) << holder.errorString().toStdString();
        const Ran busy = K(QStringList{"info"} + Port());
        EXPECT_EQ(busy.status, 3);
        EXPECT_TRUE(busy.err.contains("in use by another program")) << busy.err.toStdString();
    }

    // A port of the dialout group, for a user outside it.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give the port to a group";
    const QByteArray device = sim.Device().toLocal8Bit();
    ASSERT_EQ(chown(device.constData(), 0, 20), 0); // group dialout on Debian
    // 0660 gives the owner and group read and write, and others nothing.
    ASSERT_EQ(chmod(device.constData(), 0660), 0);
    RunOptions options;
    options.env = user.Environment();
    // Runs in the child before exec: the group is changed before the user, while the child still
    // has the right to change it; if either call fails, exit 99 makes the status differ from the
    // expected 3.
    options.childSetup = [] {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
    };
    const Ran denied = RunChild(KIVO_PATH, QStringList{"info"} + Port(), options);
    EXPECT_EQ(denied.status, 3);
    EXPECT_TRUE(denied.err.contains("join the dialout group to use " + sim.Device()))
        << denied.err.toStdString();
}

// Ctrl+C, and the signals timeout, a CI job or a dropped SSH session send, all stop a write
// between blocks and say what the unit may hold.
TEST(UnitCommandsInterrupted, ASignalEndsTheWriteCleanly) {
    // Each status is 128 plus the signal number: SIGINT 2 gives 130, SIGTERM 15 gives 143, SIGHUP
    // 1 gives 129.
    struct Case {
        int signal;
        int status;
        const char* cause;
    } const cases[] = {
        {SIGINT, 130, "interrupted"},
        {SIGTERM, 143, "terminated (SIGTERM)"},
        {SIGHUP, 129, "hung up (SIGHUP)"},
    };
    // One set of per-user folders serves all three cases, so the backups folder must stay empty
    // through every one of them.
    UserFolders user;
    // Paced to the line: writing 240 blocks at 9600 baud takes seconds.
    SimProcess sim({"--rate", "9600", "--pace"});
    const QStringList port{"-p", sim.Device(), "-b", "9600"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        RunOptions options;
        options.env = user.Environment();
        // The signal comes 500 ms after the start, while the paced write is still going.
        options.interruptAfterMs = 500;
        options.signal = c.signal;
        const Ran write = RunChild(
            KIVO_PATH, QStringList{"write", "--no-backup"} + port + QStringList{kSample}, options);
        EXPECT_EQ(write.status, c.status) << write.err.toStdString();
        EXPECT_TRUE(write.err.contains(
            QString(c.cause) + ": the unit may hold part of the new configuration: write again"))
            << write.err.toStdString();
        EXPECT_TRUE(write.err.contains("stopped before block ")) << write.err.toStdString();
        // stdout never reports the write as done.
        EXPECT_FALSE(write.out.contains("Written"));
        // The line was left between blocks: the unit answers the next command at once.
        const Ran info = Kivo(QStringList{"info"} + port, user);
        EXPECT_EQ(info.status, 0) << info.err.toStdString();

        // Stopped while the unit is read for its backup: nothing was written.
        const Ran early =
            RunChild(KIVO_PATH, QStringList{"write"} + port + QStringList{kSample}, options);
        EXPECT_EQ(early.status, c.status) << early.err.toStdString();
        EXPECT_TRUE(
            early.err.contains(QString(c.cause) + ": the unit is unchanged; nothing was written"))
            << early.err.toStdString();
        // The interrupted backup read leaves no file behind.
        EXPECT_TRUE(QDir(user.Backups()).entryList(QDir::Files).isEmpty());
    }
}

TEST(SimFileArgument, NamesAFileThatDoesNotExistYet) {
    QTemporaryDir dir;
    const QString file = dir.filePath("unit.Kivo9");
    // The file is given as the first argument and does not exist yet.
    SimProcess sim({file});
    EXPECT_TRUE(sim.WaitFor(file + " does not exist yet: the unit starts from the start-up "
                                   "configuration; saved after the first write"))
        << sim.Log().toStdString();
    UserFolders user;
    ASSERT_EQ(
        Kivo({"write", "--no-backup", "-p", sim.Device(), "-b", "9600", kSample}, user).status, 0);
    // The write makes the simulator save its EEPROM to that file.
    EXPECT_TRUE(sim.WaitFor("EEPROM saved to " + file));
    EXPECT_TRUE(QFile::exists(file));
    // The first simulator ends before the second one loads the same file.
    sim.Stop();

    SimProcess again({file});
    EXPECT_TRUE(again.WaitFor("EEPROM from " + file)) << again.Log().toStdString();
    // Giving the file both as an argument and with --eeprom is refused with exit 1.
    const Ran both = RunChild(KIVO_SIM_PATH, {file, "--eeprom", file});
    EXPECT_EQ(both.status, 1);
    EXPECT_TRUE(both.err.contains("give the EEPROM file once")) << both.err.toStdString();
}

} // namespace
} // namespace kivo::test
