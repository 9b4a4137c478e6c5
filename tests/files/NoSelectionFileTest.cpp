// SPDX-License-Identifier: GPL-3.0-or-later
// Files holding the stored forms of "nothing chosen" (function byte 0x40, port rate code 1):
// read, saved and changed by kivo set without touching a byte the user did not change.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ConfigurationFile.h"
#include "Encode.h"
#include "Layout.h"
#include "RecordDefaults.h"

namespace kivo {
namespace {

// Builds a configuration file whose image holds the stored no-selection forms, then checks three
// things: reading turns each one into -1, saving that record writes the file back byte for byte,
// and the kivo tool changes only the bytes of the field it is told to set. SetUp writes a fresh
// file for each test. Stored reads the file back into a raw image so a test can compare bytes
// before and after an outside kivo run. These three offsets are the planted bytes. kOpenFunction3
// shares the block at 640 with txtRIC[3], whose text the second test expects to begin two bytes
// into that block.
constexpr int kOpenFunction3 = 640 + 9; // Input 1 Open, function letter
constexpr int kToggleFunction8 = 1280 + 7 * 80 + 9;
constexpr int kPort2Rate = 1921;

// Packs first, so the rest of the image is a valid packed record with a seven-digit RIC in slot 3.
// Then it overwrites the three bytes directly, which puts the stored forms in place without going
// through PackEEprom. PackEEprom returns an empty list when it packs without complaint.
EepromImage ImageWithNoSelections() {
    ConfigurationRecord r = StartupRecord();
    r.txtRIC[3] = "1234567";
    EepromImage image{};
    EXPECT_TRUE(PackEEprom(r, image).empty());
    image[kOpenFunction3] = 0x40;
    image[kToggleFunction8] = 0x40;
    image[kPort2Rate] = kNoRateCode;
    return image;
}

// Returns an empty array when the file cannot be opened, so a comparison against a missing file
// fails instead of throwing.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class NoSelectionFileTest : public ::testing::Test {
  protected:
    // The file is written fresh for every test, so a test that runs kivo set never sees changes
    // left by another test.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("site.Kivo9");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(ConfigurationFileText(
            "", ImageWithNoSelections(), "Trelliwave Mk9 Version 3.10", "Compiled")));
    }
    // Reads into a zeroed image and a startup record but returns only the image, so callers
    // compare raw bytes rather than decoded fields. A failed read is recorded as a test failure,
    // and the image is still returned as it stands.
    EepromImage Stored() {
        EepromImage image{};
        ConfigurationRecord r = StartupRecord();
        const FileResult read = ReadProfile(path.toStdString(), image, r);
        EXPECT_TRUE(read.ok) << read.error;
        return image;
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(NoSelectionFileTest, ReadsAsNoSelectionAndSavesTheSameBytes) {
    EepromImage image{};
    ConfigurationRecord r = StartupRecord();
    const FileResult read = ReadProfile(path.toStdString(), image, r);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.decode.problems.empty()) << DescribeDecodeProblems(read.decode.problems);
    // Index 3 and index 26 are the function lists whose bytes were set to 0x40. Index 1 of
    // lstBaudKivo9 is the port whose rate was set to kNoRateCode. Each must read as -1.
    EXPECT_EQ(r.lstFunc[3], -1);
    EXPECT_EQ(r.lstFunc[26], -1);
    EXPECT_EQ(r.lstBaudKivo9[1], -1);

    // Writing back the record just read must give the same file, so each -1 has to be encoded back
    // to the exact byte it was read from.
    const QByteArray before = FileBytes(path);
    const FileResult saved = WriteProfile(path.toStdString(), r, image);
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_EQ(FileBytes(path), before);
}

TEST_F(NoSelectionFileTest, KivoSetChangesOnlyTheFieldItSets) {
    const EepromImage before = Stored();
    QProcess kivo;
    // The tool gets the file path and one assignment. The 30-second wait bounds a process that
    // hangs.
    kivo.start(KIVO_PATH, {"set", path, "txtRIC[3]=1234542"});
    ASSERT_TRUE(kivo.waitForFinished(30000));
    ASSERT_EQ(kivo.exitCode(), 0) << kivo.readAllStandardError().toStdString();

    const EepromImage after = Stored();
    std::vector<int> changed;
    for (std::size_t a = 0; a < kEepromSize; ++a)
        if (before[a] != after[a]) changed.push_back(static_cast<int>(a));
    // 1234567 and 1234542 differ only at text indices 5 and 6, which land at 640+2+5 and 640+2+6.
    // Every planted byte must be absent from this list.
    EXPECT_EQ(changed, (std::vector<int>{640 + 2 + 5, 640 + 2 + 6})) << "RIC 1234567 -> 1234542";
    EXPECT_EQ(after[kOpenFunction3], 0x40);
    EXPECT_EQ(after[kToggleFunction8], 0x40);
    EXPECT_EQ(after[kPort2Rate], kNoRateCode);
}

TEST_F(NoSelectionFileTest, KivoSetOfTheListItselfStoresTheChoice) {
    QProcess kivo;
    // Here the lists themselves are set, so slot 3 takes the letter B and port 2 takes a rate. The
    // toggle entry that is not named keeps 0x40.
    kivo.start(KIVO_PATH, {"set", path, "lstFunc[3]=B", "lstBaudKivo9[1]=19200"});
    ASSERT_TRUE(kivo.waitForFinished(30000));
    ASSERT_EQ(kivo.exitCode(), 0) << kivo.readAllStandardError().toStdString();
    const EepromImage after = Stored();
    EXPECT_EQ(after[kOpenFunction3], 'B');
    EXPECT_EQ(after[kPort2Rate], 6); // 19200 is position 4, stored as 4 + 2
    EXPECT_EQ(after[kToggleFunction8], 0x40);
}

} // namespace
} // namespace kivo
