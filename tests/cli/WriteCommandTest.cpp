// SPDX-License-Identifier: GPL-3.0-or-later
// kivo write against kivo-sim: only the blocks that differ from what the unit holds, nothing
// when none does, and what a failed write tells: where, once, and what the unit now holds.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "KivoRun.h"
#include "ListTables.h"
#include "Processes.h"
#include "ToolFiles.h"

namespace kivo::test {
namespace {

// The lines the unit logged, without their times, that start with `what`.
QStringList LoggedLines(SimProcess& sim, const QString& what) {
    // Each log line starts with an HH:MM:SS.mmm time and a space, and the capture keeps the rest,
    // so "12:03:07.451 write block 5 accepted" yields "write block 5 accepted". MultilineOption
    // lets ^ and $ match at every line of the whole log.
    static const QRegularExpression logged("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} (.*)$",
                                           QRegularExpression::MultilineOption);
    QStringList lines;
    for (auto it = logged.globalMatch(sim.Log()); it.hasNext();)
        if (const QString line = it.next().captured(1); line.startsWith(what)) lines << line;
    return lines;
}

// The unit holds the start-up configuration; the file differs from it in one RIC.
struct OneRicChange {
    OneRicChange() {
        // Compares the two images 16 bytes at a time and keeps the index of each block that
        // differs; block 3, for example, spans bytes 48 to 63.
        for (int block = 0; block < static_cast<int>(kWriteBlockCount); ++block)
            if (!std::equal(before.begin() + 16 * block, before.begin() + 16 * block + 16,
                            after.begin() + 16 * block))
                changed.push_back(block);
        // Block() reads changed.at(0), so each test here rests on exactly one differing block, and
        // an empty list would throw there.
        EXPECT_EQ(changed.size(), 1u);
    }
    QStringList Port(const SimProcess& sim) const { return {"-p", sim.Device(), "-b", "19200"}; }
    int Block() const { return changed.at(0); }

    // Members initialise in declaration order: dir and both images must exist before unitFile and
    // file are saved from them.
    QTemporaryDir dir;
    UserFolders user;
    EepromImage before = StartupImage();
    EepromImage after =
        StartupImage([](ConfigurationRecord& r) { r.txtRIC[SlotOpen(2)] = "1234567"; });
    std::vector<int> changed;
    QString unitFile = SaveImage(dir, "unit.Kivo9", before);
    QString file = SaveImage(dir, "after.Kivo9", after);
};

TEST(KivoWrite, AOneRicChangeWritesThatBlockAloneAndThenThereIsNothingToWrite) {
    OneRicChange c;
    // The unit's EEPROM comes from unitFile; the last check reopens that file after Stop and
    // expects the written image in it.
    SimProcess sim(
        {"--rate", "19200", "--log-blocks", "--reset-silence", "300", "--eeprom", c.unitFile});
    const Ran write = Kivo(QStringList{"write"} + c.Port(sim) + QStringList{c.file}, c.user);
    ASSERT_EQ(write.status, 0) << write.err.toStdString();
    EXPECT_TRUE(write.out.endsWith("\nWritten and verified\n")) << write.out.toStdString();
    const QString block = QString::number(c.Block());
    EXPECT_EQ(LoggedLines(sim, "write block"), QStringList{"write block " + block + " accepted"});
    const QStringList reads = LoggedLines(sim, "read block");
    // Before writing, the tool reads all 256 blocks for its backup; the single written block is
    // then read back once.
    ASSERT_EQ(reads.size(), 256 + 1); // the backup, then the block read back
    EXPECT_EQ(reads.back(), "read block " + block);
    EXPECT_EQ(LoggedLines(sim, "reset").size(), 1);

    const Ran again = Kivo(QStringList{"write"} + c.Port(sim) + QStringList{c.file}, c.user);
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.endsWith("\nthe unit already holds this configuration\n"))
        << again.out.toStdString();
    // The simulator's log spans both runs, so unchanged write and reset counts mean the second run
    // wrote and reset nothing; it adds only another 256 reads.
    EXPECT_EQ(LoggedLines(sim, "write block").size(), 1);
    EXPECT_EQ(LoggedLines(sim, "reset").size(), 1);
    EXPECT_EQ(LoggedLines(sim, "read block").size(), 2 * 256 + 1); // only the backup's read

    EXPECT_EQ(sim.Stop(), 0);
    EXPECT_EQ(Open(c.unitFile).image, c.after); // byte for byte
}

TEST(KivoWrite, AWriteThatFailsVerificationNamesTheBlocksStillDifferingOnceAndTheBackup) {
    OneRicChange c;
    // The corrupted read address is 16 × block + 1, the second byte of the changed block (block 5
    // gives 81), so that block's read-back never matches and the tool gives up after pass 3.
    SimProcess sim({"--rate", "19200", "--reset-silence", "300", "--corrupt-read",
                    QString::number(16 * c.Block() + 1)});
    const Ran write = Kivo(QStringList{"write"} + c.Port(sim) + QStringList{c.file}, c.user);
    EXPECT_EQ(write.status, 3);
    const QString where = "block " + QString::number(c.Block()) + " still differs after pass 3";
    EXPECT_EQ(write.err.count(where), 1) << write.err.toStdString();
    EXPECT_TRUE(write.err.contains("kivo write: " + where + "\n")) << write.err.toStdString();
    // Exactly one backup lands in the user's backup folder, and the message must give its full
    // path twice: where the old configuration is and the command that restores it.
    const QStringList backups = QDir(c.user.Backups()).entryList({"*.Kivo9"}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    const QString backup = c.user.Backups() + "/" + backups[0];
    EXPECT_TRUE(write.err.contains("kivo write: the unit now holds a mix of the old and the new "
                                   "configuration; the old is in " +
                                   backup + ": 'kivo write " + backup + "' puts it back"))
        << write.err.toStdString();
}

TEST(KivoWrite, APortThatGoesAwaySaysWhereOnce) {
    OneRicChange c;
    // The port vanishes when block 108 is reached; with --no-backup the message must say that no
    // backup exists instead of naming one.
    SimProcess sim({"--rate", "19200", "--vanish-at-block", "108"});
    const Ran write =
        Kivo(QStringList{"write", "--no-backup"} + c.Port(sim) + QStringList{c.file}, c.user);
    EXPECT_EQ(write.status, 3);
    EXPECT_EQ(write.err.count("the unit's port went away"), 1) << write.err.toStdString();
    EXPECT_TRUE(
        write.err.contains("kivo write: the unit's port went away at block 108 of 240, pass 1\n"))
        << write.err.toStdString();
    EXPECT_TRUE(write.err.contains("no backup was kept: write again")) << write.err.toStdString();
    // Only the tool's own message is shown, not an open error from the vanished port as well.
    EXPECT_FALSE(write.err.contains("Unable to open")) << write.err.toStdString();
}

} // namespace
} // namespace kivo::test
