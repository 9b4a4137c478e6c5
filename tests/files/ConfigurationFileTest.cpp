// SPDX-License-Identifier: GPL-3.0-or-later
// *.Kivo9 files on disk: refused files change nothing, saves are atomic and keep the file's
// other lines, and what is written reads back byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ConfigurationFile.h"
#include "RecordDefaults.h"
#include "WholeFile.h"

using namespace kivo;

namespace {

// Reads the whole file as raw bytes with no newline conversion, so CRLF line ends can be compared
// exactly; a file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// A failed open ends only this helper, as a fatal gtest assertion in a void function does, and is
// still recorded as a test failure. WriteOnly on a QFile truncates, so rewriting a name with fewer
// bytes leaves no old tail.
void WriteBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The same seed always gives the same bytes, so a test can rebuild PatternImage(7) to compare with
// what was parsed; each byte keeps the low eight bits of one generator draw.
EepromImage PatternImage(unsigned seed) {
    EepromImage image{};
    std::mt19937 random(seed);
    for (auto& byte : image)
        byte = static_cast<std::uint8_t>(random());
    return image;
}

// A record as the window holds it after an edit or two.
ConfigurationRecord EditedRecord() {
    ConfigurationRecord record = StartupRecord();
    record.txtRIC[SlotOpen(0)] = "0123456";
    record.txtMsg[SlotOpen(0)] = "Door 1 open";
    record.txtRepTimeOpen[0] = "30";
    record.txtIP = {"192", "168", "1", "20"};
    // The two version lines are what a save writes into its General section, as the expected file
    // texts below show.
    record.txtVer[0] = "Trelliwave Mk9 Version 3.10";
    record.txtVer[1] = "Compiled on Jan 12 2024";
    return record;
}

// Builds the exact CRLF text of a new file, with the Version, General and EEprom sections in that
// order, so a save can be compared byte for byte and malformed Contents can be planted.
std::string FileText(const std::string& ver1, const std::string& ver2, const std::string& digits) {
    return "[Version]\r\nKivo9 Pro=Kivo-Dovi Note\r\n[General]\r\nVersion Line 1=" + ver1 +
           "\r\nVersion Line 2=" + ver2 + "\r\n[EEprom]\r\nContents=" + digits + "\r\n";
}

// Hidden entries are listed too, so a leftover temporary file whose name starts with a dot would
// still be seen.
QStringList FolderEntries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Runs `body` where the folder permissions apply: as the unprivileged user "nobody" in a child
// process when the tests run as root (root writes into read-only folders).
bool RunUnprivileged(const std::function<bool()>& body) {
    if (geteuid() != 0) return body();
    // gtest checks made in the child are not seen by the parent, so the body reports through its
    // return value, which is passed on as the exit status.
    const pid_t pid = fork();
    if (pid == 0) {
        // The group is dropped before the user, because a process that has given up root can no
        // longer change its group; exit status 2 marks a failed drop and makes the parent return
        // false.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    // Only a normal exit with status 0 counts as success; a crash or any non-zero status gives
    // false.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Each test gets a fresh temporary folder that is removed with the fixture, and Path turns a name
// inside it into the std::string path the file functions take.
class FileTest : public ::testing::Test {
  protected:
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
    QTemporaryDir dir;
};

} // namespace

// 4096 bytes give 8192 upper-case digits, two per byte with the high digit first: 0x0A at byte 0
// starts the text with "0A", and 0xF0 at byte 4095 ends it with "F0".
TEST(Contents, HexDigitsOfTheImage) {
    EepromImage zeros{}, ones{}, mixed{};
    ones.fill(0xFF);
    mixed[0] = 0x0A;
    mixed[4095] = 0xF0;
    EXPECT_EQ(ContentsText(zeros), std::string(8192, '0'));
    EXPECT_EQ(ContentsText(ones), std::string(8192, 'F'));
    const std::string text = ContentsText(mixed);
    EXPECT_EQ(text.substr(0, 4), "0A00");
    EXPECT_EQ(text.substr(8188), "00F0");

    EepromImage parsed{};
    std::string lower = ContentsText(PatternImage(7));
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // ParseContents returns nullopt on success and accepts lower-case digits, filling the image
    // with the same pattern.
    EXPECT_EQ(ParseContents(lower, parsed), std::nullopt);
    EXPECT_EQ(parsed, PatternImage(7));
}

TEST_F(FileTest, WholeFileReadsUpToItsLimit) {
    struct Case {
        std::size_t size, limit;
        bool ok;
    };
    // A file of exactly the limit is read, and one byte more is refused: 11 bytes against a limit
    // of 10 fails.
    const Case cases[] = {
        {0, 10, true},          {10, 10, true},          {11, 10, false},
        {200000, 200000, true}, {200001, 200000, false},
    };
    for (const Case& c : cases) {
        std::string bytes(c.size, 'x');
        // The last byte differs from the rest, so a read that dropped or repeated the final byte
        // would not match.
        if (c.size) bytes.back() = 'y';
        WriteBytes(dir.filePath("f"), bytes);
        const WholeFile file = ReadWholeFile(Path("f"), c.limit);
        EXPECT_EQ(file.ok, c.ok) << c.size << " of " << c.limit;
        if (c.ok) {
            EXPECT_EQ(file.bytes, bytes) << c.size;
        } else {
            EXPECT_EQ(file.error, "larger than " + std::to_string(c.limit) + " bytes");
        }
    }
    // Read with the default limit: a missing file sets missing and leaves ok false, which tells it
    // apart from a file refused for its size.
    const WholeFile missing = ReadWholeFile(Path("absent"));
    EXPECT_TRUE(missing.missing);
    EXPECT_FALSE(missing.ok);
}

TEST_F(FileTest, NewFileHasTheThreeSectionsInOrder) {
    ConfigurationRecord record = EditedRecord();
    EepromImage image{};
    // WriteProfile packs the record into the image it is given and writes the file from that
    // image, which is why the expected text uses ContentsText(image) after the call.
    const FileResult saved = WriteProfile(Path("site.Kivo9"), record, image);
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_EQ(
        ReadBytes(dir.filePath("site.Kivo9")),
        FileText("Trelliwave Mk9 Version 3.10", "Compiled on Jan 12 2024", ContentsText(image)));
    EXPECT_EQ(image[2599], 2) << "packing sets layout version 2";
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"site.Kivo9"}) << "no temporary file left";
}

TEST_F(FileTest, WriteThenReadRestoresImageAndVersionLines) {
    ConfigurationRecord written = EditedRecord();
    EepromImage image = PatternImage(1); // spare bytes as a unit might hold them
    ASSERT_TRUE(WriteProfile(Path("a.Kivo9"), written, image).ok);

    ConfigurationRecord read = StartupRecord();
    EepromImage loaded{};
    const FileResult result = ReadProfile(Path("a.Kivo9"), loaded, read);
    ASSERT_TRUE(result.ok) << result.error;
    // The loaded image equals the written one in full, so bytes the record does not cover survive
    // the round trip.
    EXPECT_EQ(loaded, image);
    EXPECT_EQ(read, written) << "the record after the save is what the file reads back as";

    // Saving decodes what was saved: 25 s packs as 2 units of 10 s.
    written.txtRepTimeOpen[1] = "25";
    // The save writes the decoded values back into the record it was given, so the "25" that was
    // typed becomes "20".
    ASSERT_TRUE(WriteProfile(Path("a.Kivo9"), written, image).ok);
    EXPECT_EQ(written.txtRepTimeOpen[1], "20");
}

TEST_F(FileTest, LowerCaseDigitsReadTheSame) {
    ConfigurationRecord record = EditedRecord();
    EepromImage image = PatternImage(2);
    ASSERT_TRUE(WriteProfile(Path("upper.Kivo9"), record, image).ok);
    std::string digits = ContentsText(image);
    for (char& c : digits)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The same digits as the upper-case file, but in lower case and under different version lines.
    WriteBytes(dir.filePath("lower.Kivo9"), FileText("v1", "v2", digits));

    EepromImage upperImage{}, lowerImage{};
    ConfigurationRecord upperRecord = StartupRecord(), lowerRecord = StartupRecord();
    ASSERT_TRUE(ReadProfile(Path("upper.Kivo9"), upperImage, upperRecord).ok);
    ASSERT_TRUE(ReadProfile(Path("lower.Kivo9"), lowerImage, lowerRecord).ok);
    EXPECT_EQ(lowerImage, upperImage);
    // The version lines come from the file that was read, not from the record passed in.
    EXPECT_EQ(lowerRecord.txtVer[0], "v1");
}

TEST_F(FileTest, RefusedFilesChangeNothing) {
    const std::string good = ContentsText(PatternImage(3));
    std::string badDigit = good;
    // Index 16 is reported as position 17 because positions in the messages count from 1, in the
    // same way that index 100 is reported as position 101.
    badDigit[16] = 'G';
    std::string controlByte = good;
    controlByte[100] = '\x07';
    struct Case {
        const char* name;
        std::string text; // empty: no file at all
        std::string reason;
    };
    // In "long" the 8192nd character is 'G', so the bad digit is reported before the length. The
    // missing case writes no file.
    const Case cases[] = {
        {"missing.Kivo9", "", "cannot be read: No such file or directory"},
        {"short.Kivo9", FileText("a", "b", good.substr(0, 8191)),
         "has 8191 hexadecimal digits in its Contents, 8192 expected"},
        {"long.Kivo9", FileText("a", "b", good.substr(0, 8191) + "G00"),
         "holds 'G' at position 8192 of its Contents, not a hexadecimal digit"},
        {"empty.Kivo9", FileText("a", "b", ""),
         "has 0 hexadecimal digits in its Contents, 8192 expected"},
        {"digit.Kivo9", FileText("a", "b", badDigit),
         "holds 'G' at position 17 of its Contents, not a hexadecimal digit"},
        {"control.Kivo9", FileText("a", "b", controlByte),
         "holds the byte 07h at position 101 of its Contents, not a hexadecimal digit"},
        {"nosection.Kivo9",
         "[Version]\r\nKivo9 Pro=Kivo-Dovi Note\r\n[General]\r\nVersion Line 1=x\r\n",
         "has no EEprom section"},
        {"nokey.Kivo9", "[EEprom]\r\nContent=" + good + "\r\n",
         "has no Contents in its EEprom section"},
    };
    for (const Case& c : cases) {
        if (!c.text.empty()) WriteBytes(dir.filePath(c.name), c.text);
        EepromImage image{};
        // The image and record are filled before each read so that any partial change made for a
        // refused file would show.
        image.fill(0x5A);
        ConfigurationRecord record = EditedRecord();
        const ConfigurationRecord before = record;
        const FileResult result = ReadProfile(Path(c.name), image, record);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.error, Path(c.name) + " " + c.reason);
        EXPECT_EQ(result.refused, !c.text.empty()) << "a missing file is no refused content";
        EXPECT_EQ(image, [] {
            EepromImage i{};
            i.fill(0x5A);
            return i;
        }()) << c.name;
        EXPECT_EQ(record, before) << c.name;
    }
    EepromImage image{};
    ConfigurationRecord record = StartupRecord();
    // A folder opened as a file is also a read failure and is reported as "cannot be read".
    const FileResult folder = ReadProfile(dir.path().toStdString(), image, record);
    EXPECT_FALSE(folder.ok);
    EXPECT_NE(folder.error.find("cannot be read"), std::string::npos) << folder.error;
}

TEST_F(FileTest, AnAcceptedFileWithBadFieldsReportsThemAndLoads) {
    // Every digit F is well-formed Contents, so the file is accepted; the fields it decodes to are
    // reported as problems, and the image and record are still loaded.
    WriteBytes(dir.filePath("ff.Kivo9"), FileText("", "", std::string(8192, 'F')));
    EepromImage image{};
    ConfigurationRecord record = StartupRecord();
    const FileResult result = ReadProfile(Path("ff.Kivo9"), image, record);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(result.decode.problems.empty());
    EXPECT_EQ(image[0], 0xFF);
    // The LayoutVersion decoded here is 1, not the 2 that packing writes.
    EXPECT_EQ(record.LayoutVersion, 1);
}

TEST_F(FileTest, SavingOverAFileKeepsItsOtherSectionsAndKeyOrder) {
    // The old file has a comment line, a blank line, an unknown key, an unknown section, keys out
    // of the usual order, a short Contents and a last line ending in LF only.
    const std::string old = "; site A, cabinet 3\r\n"
                            "[General]\r\n"
                            "Version Line 2=old two\r\n"
                            "Installer=J. Smith\r\n"
                            "Version Line 1=old one\r\n"
                            "\r\n"
                            "[Site]\r\n"
                            "Name=North gate\r\n"
                            "[EEprom]\r\n"
                            "Contents=00\r\n"
                            "Checked=yes\n";
    WriteBytes(dir.filePath("site.Kivo9"), old);
    ConfigurationRecord record = EditedRecord();
    EepromImage image{};
    ASSERT_TRUE(WriteProfile(Path("site.Kivo9"), record, image).ok);
    // The save replaces only the values it owns, in place and in their old order, turns the lone
    // LF into CRLF and appends the missing Version section at the end.
    EXPECT_EQ(ReadBytes(dir.filePath("site.Kivo9")),
              "; site A, cabinet 3\r\n"
              "[General]\r\n"
              "Version Line 2=Compiled on Jan 12 2024\r\n"
              "Installer=J. Smith\r\n"
              "Version Line 1=Trelliwave Mk9 Version 3.10\r\n"
              "\r\n"
              "[Site]\r\n"
              "Name=North gate\r\n"
              "[EEprom]\r\n"
              "Contents=" +
                  ContentsText(image) +
                  "\r\n"
                  "Checked=yes\r\n"
                  "[Version]\r\n"
                  "Kivo9 Pro=Kivo-Dovi Note\r\n");
}

TEST_F(FileTest, RecordThatDoesNotPackWritesNothing) {
    WriteBytes(dir.filePath("keep.Kivo9"), "[Site]\r\nName=x\r\n");
    ConfigurationRecord record = EditedRecord();
    // An empty IP part makes packing fail, so nothing is written and the error names the field.
    record.txtIP[2] = "";
    const ConfigurationRecord before = record;
    EepromImage image = PatternImage(4);
    const FileResult result = WriteProfile(Path("keep.Kivo9"), record, image);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("not saved"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("txtIP[2]"), std::string::npos) << result.error;
    // refused is true because the record's content was turned down, not the disk.
    EXPECT_TRUE(result.refused);
    EXPECT_EQ(ReadBytes(dir.filePath("keep.Kivo9")), "[Site]\r\nName=x\r\n");
    EXPECT_EQ(image, PatternImage(4));
    EXPECT_EQ(record, before);

    record = EditedRecord();
    // A version line holding a line break could start a section of its own in the file, so it is
    // refused before anything is written.
    record.txtVer[1] = "Compiled\r\n[EEprom]";
    const FileResult injected = WriteProfile(Path("keep.Kivo9"), record, image);
    EXPECT_FALSE(injected.ok);
    EXPECT_NE(injected.error.find("Version Line 2 holds a line break"), std::string::npos);
    EXPECT_EQ(ReadBytes(dir.filePath("keep.Kivo9")), "[Site]\r\nName=x\r\n");
}

TEST_F(FileTest, FailedSaveIsToldAndLeavesTheOldFile) {
    // A folder that does not exist.
    ConfigurationRecord record = EditedRecord();
    EepromImage image{};
    // A missing folder is a disk failure: the error says "cannot be written" and refused stays
    // false.
    const FileResult missing = WriteProfile(Path("no/such/folder/x.Kivo9"), record, image);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("cannot be written"), std::string::npos) << missing.error;
    EXPECT_FALSE(missing.refused);

    // A read-only folder holding a writable file: the file is written in place (the save says
    // it was not atomic) and no temporary is left.
    const QString folder = dir.filePath("readonly");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/unit.Kivo9";
    const std::string old = FileText("old", "old", std::string(8192, '0'));
    WriteBytes(target, old);
    // The outer folder is opened to others so that the unprivileged child can reach the inner one.
    ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
    ASSERT_EQ(chmod(target.toLocal8Bit().constData(), 0666), 0);
    // The inner folder becomes read-only, so no new entry such as a temporary file can be made in
    // it, while the existing file stays writable.
    ASSERT_EQ(chmod(folder.toLocal8Bit().constData(), 0555), 0);
    const bool inPlace = RunUnprivileged([&] {
        ConfigurationRecord r = EditedRecord();
        EepromImage i{};
        const FileResult result = WriteProfile(target.toStdString(), r, i);
        // The save must succeed and must report through notAtomic that it was not written
        // atomically.
        if (!result.ok || result.notAtomic.find("not atomically") == std::string::npos) {
            std::fprintf(stderr, "unexpected: ok=%d error=%s\n", result.ok, result.error.c_str());
            return false;
        }
        // The body passes only if the save also packed the record into the image.
        return i != EepromImage{};
    });
    // Write permission is restored before the checks so the temporary folder can still be removed
    // if an assertion below ends the test.
    chmod(folder.toLocal8Bit().constData(), 0755);
    EXPECT_TRUE(inPlace);
    EXPECT_NE(ReadBytes(target), old);
    EepromImage saved{};
    ConfigurationRecord savedRecord = StartupRecord();
    ASSERT_TRUE(ReadProfile(target.toStdString(), saved, savedRecord).ok);
    EXPECT_EQ(savedRecord.txtRIC, EditedRecord().txtRIC);
    EXPECT_EQ(FolderEntries(folder), QStringList{"unit.Kivo9"});
}
