// SPDX-License-Identifier: GPL-3.0-or-later
// The kivo tool run as a separate process on real files: exit statuses, stdout and stderr.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "ConfigurationFile.h"
#include "Encode.h"
#include "RecordDefaults.h"
#include "RecordJson.h"

using namespace kivo;

namespace {

// Status -1 means the process crashed or did not finish in time; stdout and stderr are decoded as
// UTF-8.
struct Outcome {
    int status = -1;
    QString out, err;
};

// Runs kivo with its own per-user data folder, so that Kivo.dbg lands in the test's folder.
Outcome Kivo(const QStringList& arguments, const QString& dataHome) {
    // XDG_DATA_HOME is set to the test's folder, so every run writes its per-user data there, not
    // in the real home folder.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KIVO_EXE), arguments);
    // After 60 s with no exit the default Outcome is returned: status -1 and empty output, which
    // fails any expectation.
    if (!process.waitForFinished(60000)) return {};
    // A crash gives -1, not the exit code, so it never passes as a success.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A file that cannot be opened reads as empty, so comparisons fail instead of aborting the test.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // An ASSERT in a void helper returns only from the helper; the calling test goes on and fails
    // later when the file is missing.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const QString kSample = QStringLiteral(KIVO_SAMPLES "/site-a.Kivo9");
const QString kSampleJson = QStringLiteral(KIVO_SAMPLES "/site-a.json");

// Each test gets a fresh temporary folder, removed when the test ends; Kivo points the data folder
// into it.
class CliTest : public ::testing::Test {
  protected:
    Outcome Kivo(const QStringList& arguments) const {
        return ::Kivo(arguments, dir.filePath("data"));
    }
    QString Path(const char* name) const { return dir.filePath(name); }
    // A file holding `contents` as its EEprom Contents.
    QString FileWithContents(const char* name, const std::string& contents) const {
        // Writes the section with CRLF line endings and the contents verbatim, so tests can give
        // too few digits or digits that are not hex.
        WriteBytes(Path(name),
                   QByteArray::fromStdString("[EEprom]\r\nContents=" + contents + "\r\n"));
        return Path(name);
    }
    QTemporaryDir dir;
};

// A parse failure gives an empty object, which the tests that edit it would then notice.
QJsonObject SampleRecord() {
    return QJsonDocument::fromJson(ReadBytes(kSampleJson)).object();
}

} // namespace

// inOut and inErr are substrings; an empty one is contained in any text, so "" means that stream
// is not checked.
TEST_F(CliTest, CommandLineUsage) {
    struct Case {
        QStringList arguments;
        int status;
        QString inOut, inErr;
    };
    const Case cases[] = {
        {{}, 1, "", "Usage: kivo COMMAND"},
        {{"--help"}, 0, "Print a configuration file for a person", ""},
        {{"--version"}, 0, "kivo 3.0.0", ""},
        {{"bogus"}, 1, "", "kivo bogus: no such command"},
        {{"export", "--help"}, 0, "Usage: kivo export [options] (FILE.Kivo9 | --new)", ""},
        {{"import", "--help"}, 0, "Usage: kivo import [options] RECORD.json -o OUT.Kivo9", ""},
        {{"show", "--help"}, 0, "Usage: kivo show [options] FILE.Kivo9", ""},
        {{"export"}, 1, "", "give either FILE.Kivo9 or --new"},
        {{"export", "a.Kivo9", "--new"}, 1, "", "give either FILE.Kivo9 or --new"},
        {{"show", "a.Kivo9", "b.Kivo9"}, 1, "", "usage: kivo show [options] FILE.Kivo9"},
        {{"show", "--frobnicate", "a.Kivo9"}, 1, "", "Unknown option 'frobnicate'"},
        {{"import", "r.json"}, 1, "", "the output file is missing: -o OUT.Kivo9"},
        {{"export", "missing.Kivo9"}, 2, "", "missing.Kivo9 cannot be read"},
    };
    // Each case runs as its own process; a failure message names the arguments and shows the
    // captured output.
    for (const Case& c : cases) {
        const Outcome run = Kivo(c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.status, c.status) << what << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(c.inOut)) << what << "\n" << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(c.inErr)) << what << "\n" << run.err.toStdString();
    }
}

TEST_F(CliTest, ExportPrintsTheSampleRecord) {
    const Outcome run = Kivo({"export", kSample});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.toUtf8(), ReadBytes(kSampleJson)) << "samples/site-a.json is the export";
    // RecordFromJson returns std::nullopt on success, so the printed JSON must also parse back
    // into a record.
    ConfigurationRecord record = StartupRecord();
    ASSERT_EQ(RecordFromJson(run.out.toStdString(), record), std::nullopt);
    EXPECT_EQ(record.txtRIC[SlotOpen(0)], "0123456");
    EXPECT_EQ(record.txtMsg[kSlotInService], "Site A in service");
    EXPECT_EQ(record.txtVer[0], "Trelliwave Mk9 Version 3.10");
    EXPECT_EQ(record.LayoutVersion, 2);
}

TEST_F(CliTest, ExportWarnsOncePerBadFieldAndStillPrints) {
    // 8192 hex digits fill the whole 4096-byte image with 0xFF. Export still succeeds with status
    // 0; the problems appear only as warnings on stderr.
    const QString ff = FileWithContents("ff.Kivo9", std::string(8192, 'F'));
    const Outcome run = Kivo({"export", ff});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Every non-empty stderr line must be a warning, and lstFunc[3] must be among them.
    const QStringList warnings = run.err.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(warnings.isEmpty());
    for (const QString& line : warnings)
        EXPECT_TRUE(line.startsWith("kivo export: warning: ")) << line.toStdString();
    EXPECT_TRUE(run.err.contains("lstFunc[3]")) << run.err.toStdString();
    ConfigurationRecord record = StartupRecord();
    EXPECT_EQ(RecordFromJson(run.out.toStdString(), record), std::nullopt);
}

TEST_F(CliTest, RefusedFilesEndWithStatusTwoAndNoOutput) {
    // One file is one digit short of 8192; the other has the right length but starts with "G",
    // which is not a hex digit. Export and show must both refuse each one.
    for (const QString& file : {FileWithContents("short.Kivo9", std::string(8191, '0')),
                                FileWithContents("digit.Kivo9", "G" + std::string(8191, '0'))}) {
        for (const char* command : {"export", "show"}) {
            const Outcome run = Kivo({command, file});
            EXPECT_EQ(run.status, 2) << command;
            EXPECT_EQ(run.out, "") << command;
            // The error line starts with the command and the file path, for example "kivo show
            // <path> ".
            EXPECT_TRUE(run.err.startsWith(QStringLiteral("kivo %1: %2 ").arg(command, file)))
                << run.err.toStdString();
        }
    }
}

TEST_F(CliTest, ImportRoundTripsThroughExport) {
    // The imported file must equal the sample byte for byte, and exporting it must give back the
    // sample JSON: a full round trip.
    const Outcome imported = Kivo({"import", kSampleJson, "-o", Path("copy.Kivo9")});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.err, "");
    EXPECT_EQ(ReadBytes(Path("copy.Kivo9")), ReadBytes(kSample));
    const Outcome exported = Kivo({"export", Path("copy.Kivo9")});
    EXPECT_EQ(exported.out.toUtf8(), ReadBytes(kSampleJson));
}

// The image of the sample record, byte by byte as the unit keeps it, written out here from the
// unit's address map rather than taken from a file kivo wrote: zero bytes (no base) with
// each field at its address.
QByteArray SampleImageByHand() {
    // The image starts all zero, so any byte the import writes outside the listed fields shows up
    // as a difference.
    QByteArray image(4096, '\0');
    // Overwrites bytes.size() bytes at the address, so the image stays 4096 bytes long.
    const auto put = [&](int address, const QByteArray& bytes) {
        image.replace(address, bytes.size(), bytes);
    };
    // Casts each int to char, so values above 127 such as 0xE0 are stored as that byte.
    const auto bytes = [](std::initializer_list<int> values) {
        QByteArray b;
        for (const int v : values)
            b.append(static_cast<char>(v));
        return b;
    };
    // Message records: type letter "A" (Alpha), baud letter "F" (1200), seven RIC digits,
    // function letter ("A" to "D"), then the message; zero bytes after it. The unused slots keep
    // RIC 0000000 and function A.
    for (int n = 0; n < 8; ++n)
        for (const int records : {0, 640, 1280}) // Close, Open, Toggle records of input n + 1
            put(records + 80 * n, "AF0000000A");
    for (int u = 0; u < 6; ++u)
        put(2094 + 80 * u, "AF0000000A");            // UI fields
    for (const int shortRecord : {2039, 2049, 2059}) // Comp 2 numeric, alpha; Comp 1
        put(shortRecord, "AF0000000A");
    // These lines come after the default records, so they overwrite them; each message runs past
    // the default's ten bytes into the zeros.
    put(640, "AF0123456AMain door forced");                 // input 1 Open
    put(0, "AF0123456BMain door secured");                  // input 1 Close
    put(720, "AF0200100DFire panel alarm");                 // input 2 Open
    put(80, "AF0200100BFire panel normal");                 // input 2 Close
    put(1440, "AF0300200CFreezer 2 temperature high");      // input 3 Toggle
    put(1925, "AF0099999DSite A in service");               // in-service call
    put(1920, bytes({5, 5, 5, 5}));                         // the ports at 9600 baud
    put(2005, bytes({0x68, 0x01}));                         // in service every 3600 s: 360 tens
    put(2007, bytes({5, 10, 0, 50}));                       // filters 50, 100, 0, 500 ms
    put(2023, bytes({6, 12}));                              // Open repeats 60 s, 120 s
    put(2075, bytes({0x01, 0x00}));                         // defaults: Alpha, 1200, function A
    put(2077, bytes({0, 4, 0, 0, 0, 0}));                   // port 2 ESPA 444, the others Orbel
    put(2086, bytes({192, 168, 10, 20}));                   // IP address
    put(2090, bytes({6, 36, 6, 6}));                        // N,8,1; E,7,1; N,8,1; N,8,1
    put(2590, bytes({0xE0, 0x07, 0, 0, 0xE8, 0x1E, 1, 0})); // R 2016, N 73448
    put(2598, bytes({0, 2}));                               // ECTX; layout version 2
    put(3840, bytes({0x50, 0x46, 0x4A, 0x00, 0x01, 0x2C})); // MAC address
    return image;
}

// The Contents line of a configuration file as bytes.
QByteArray ContentsOf(const QString& path) {
    // Uses the first line starting with "Contents="; trimmed drops the trailing CR before the hex
    // is decoded. No such line gives an empty array, which the size check then rejects.
    for (const QByteArray& line : ReadBytes(path).split('\n'))
        if (line.startsWith("Contents=")) return QByteArray::fromHex(line.mid(9).trimmed());
    return {};
}

TEST_F(CliTest, ImportPutsEachFieldAtItsAddress) {
    const Outcome run = Kivo({"import", kSampleJson, "-o", Path("out.Kivo9")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QByteArray saved = ContentsOf(Path("out.Kivo9"));
    const QByteArray expected = SampleImageByHand();
    // The sizes are checked first, so indexing both arrays in the loop below stays in range.
    ASSERT_EQ(saved.size(), expected.size());
    std::string differences;
    int count = 0;
    // Every differing byte is counted, but only the first 20 are listed, to keep the failure
    // message short.
    for (qsizetype a = 0; a < saved.size(); ++a)
        if (saved[a] != expected[a] && ++count <= 20)
            differences += QStringLiteral("  at %1: %2, expected %3\n")
                               .arg(a)
                               .arg(static_cast<std::uint8_t>(saved[a]), 2, 16, QChar('0'))
                               .arg(static_cast<std::uint8_t>(expected[a]), 2, 16, QChar('0'))
                               .toStdString();
    EXPECT_EQ(count, 0) << "bytes not where the unit keeps them (the first 20):\n" << differences;
}

TEST_F(CliTest, ImportPacksOntoTheBaseImageAndKeepsOtherSections) {
    // A base whose spare bytes hold a pattern, as a unit's EEPROM might.
    EepromImage baseImage{};
    // The fixed seed makes the pattern the same on every run. Spare bytes left unchanged by the
    // import must keep their pattern values.
    std::mt19937 random(5);
    for (auto& byte : baseImage)
        byte = static_cast<std::uint8_t>(random());
    const QString base = FileWithContents("base.Kivo9", ContentsText(baseImage));
    // out.Kivo9 already holds a [Site] section; the import must keep it at the front and write its
    // own sections after it.
    WriteBytes(Path("out.Kivo9"), "[Site]\r\nName=North gate\r\n");

    const Outcome run = Kivo({"import", kSampleJson, "--base", base, "-o", Path("out.Kivo9")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();

    ConfigurationRecord record = StartupRecord();
    ASSERT_EQ(RecordFromJson(ReadBytes(kSampleJson).toStdString(), record), std::nullopt);
    // The expected image packs the same record onto the same base in-process; an empty result from
    // PackEEprom means no problems.
    EepromImage expected = baseImage;
    ASSERT_TRUE(PackEEprom(record, expected).empty());
    EepromImage saved{};
    ConfigurationRecord savedRecord = StartupRecord();
    ASSERT_TRUE(ReadProfile(Path("out.Kivo9").toStdString(), saved, savedRecord).ok);
    EXPECT_PRED_FORMAT2(kivo::test::SameImage, saved, expected);
    EXPECT_TRUE(
        ReadBytes(Path("out.Kivo9")).startsWith("[Site]\r\nName=North gate\r\n[Version]\r\n"));
}

TEST_F(CliTest, ImportRefusalsLeaveTheOutputUntouched) {
    const QByteArray old = "[Site]\r\nName=keep me\r\n";
    // Writes a copy of the sample record changed by `edit` to the named file and returns its path.
    const auto edited = [&](const char* name, auto edit) {
        QJsonObject record = SampleRecord();
        edit(record);
        WriteBytes(Path(name), QJsonDocument(record).toJson());
        return Path(name);
    };
    struct Case {
        QStringList arguments;
        int status;
        QString reason;
    };
    // The cases are: an empty IP part, a string where a number is expected, a missing input file,
    // and a base with only 2 hex digits. Each must end with status 2 and name its reason.
    const Case cases[] = {
        {{edited("ip.json",
                 [](QJsonObject& r) {
                     QJsonArray ip = r["txtIP"].toArray();
                     ip[2] = "";
                     r["txtIP"] = ip;
                 })},
         2,
         "txtIP[2]"},
        {{edited("type.json", [](QJsonObject& r) { r["chkPocsInv"] = "yes"; })},
         2,
         "chkPocsInv: expected a whole number from 0 to 1"},
        {{Path("absent.json")}, 2, "absent.json cannot be read"},
        {{kSampleJson, "--base", FileWithContents("bad.Kivo9", "00")},
         2,
         "has 2 hexadecimal digits in its Contents, 8192 expected"},
    };
    for (const Case& c : cases) {
        // The old contents are written again before each case, so each case shows on its own that
        // a refusal leaves the output unchanged.
        WriteBytes(Path("out.Kivo9"), old);
        const Outcome run =
            Kivo(QStringList{"import"} + c.arguments + QStringList{"-o", Path("out.Kivo9")});
        EXPECT_EQ(run.status, c.status) << c.reason.toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
        EXPECT_EQ(ReadBytes(Path("out.Kivo9")), old) << c.reason.toStdString();
    }
    // A folder that does not exist gives status 3, which is kept apart from the status 2 of
    // refused input.
    const Outcome unwritable = Kivo({"import", kSampleJson, "-o", Path("no/folder/out.Kivo9")});
    EXPECT_EQ(unwritable.status, 3);
    EXPECT_TRUE(unwritable.err.contains("cannot be written")) << unwritable.err.toStdString();
}

TEST_F(CliTest, ImportRefusesFieldsTheWindowWouldRefuseUnlessForced) {
    const QString path = Path("ric.json");
    QJsonObject record = SampleRecord();
    QJsonArray rics = record["txtRIC"].toArray();
    // The message names this slot as txtRIC[10], which is the index SlotClose(2) gives for input
    // 3.
    rics[SlotClose(2)] = "2097152";
    record["txtRIC"] = rics;
    WriteBytes(path, QJsonDocument(record).toJson());
    // Without --force the problem refuses the import with status 2, and no output file is created
    // at all.
    const Outcome refused = Kivo({"import", path, "-o", Path("out.Kivo9")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.startsWith("kivo import: Input 3 Close RIC (txtRIC[10]): 2097152 may "
                                       "not be a valid RIC."))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("refused: 1 problem(s), nothing saved"));
    EXPECT_FALSE(QFile::exists(Path("out.Kivo9")));

    // With --force the same text is printed as a warning, the status is 0, and the file is
    // written.
    const Outcome forced = Kivo({"import", path, "-o", Path("out.Kivo9"), "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err.toStdString();
    EXPECT_TRUE(forced.err.startsWith(
        "kivo import: warning: Input 3 Close RIC (txtRIC[10]): 2097152 may not be a valid RIC."))
        << forced.err.toStdString();
    EXPECT_TRUE(QFile::exists(Path("out.Kivo9")));
}

TEST_F(CliTest, ShowPrintsAlignedColumnsWithTheWindowsCaptions) {
    const Outcome run = Kivo({"show", kSample});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n');
    const QStringList expected = {
        "Kivo9 Firmware Version   Trelliwave Mk9 Version 3.10",
        "Input  Filter Time Constant  Trigger                            RIC      Function  Type   "
        "Baud  Repeat  Message",
        "1      50 ms                 Normally Closed - Trigger on Open  0123456  A         Alpha  "
        "1200  60 s    Main door forced",
        "                             Trigger on Change                  0300200  C         Alpha  "
        "1200          Freezer 2 temperature high",
        "In Service Calls  0099999  D         Alpha  1200  Repeat Time 3600 s  Site A in service",
        "Port2  ESPA 444  9600       E,7,1",
        "Port6  Orbel     -          -",
        "MAC Address  50:46:4A:00:01:2C",
        "IP Address   192.168.10.20",
        "Synth-Tx Frequency                      459.050 000 MHz",
        "Channel Spacing                         6.25 kHz",
    };
    // Lines are matched whole, so column padding must be exact; their order is not checked.
    for (const QString& line : expected)
        EXPECT_TRUE(lines.contains(line)) << "missing line: " << line.toStdString() << "\n"
                                          << run.out.toStdString();
    // Each page title must appear as a line of its own.
    for (const char* title : {"General", "Contacts", "Calls", "Ports", "Eng", "LAN", "Tx"})
        EXPECT_TRUE(lines.contains(title)) << title;
}

// The QCoreApplication exists for the whole test run, before any test starts a process.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
