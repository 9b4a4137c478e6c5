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

struct Outcome {
    int status = -1;
    QString out, err;
};

// Runs kivo with its own per-user data folder, so that Kivo.dbg lands in the test's folder.
Outcome Kivo(const QStringList& arguments, const QString& dataHome) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KIVO_EXE), arguments);
    if (!process.waitForFinished(60000)) return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const QString kSample = QStringLiteral(KIVO_SAMPLES "/site-a.Kivo9");
const QString kSampleJson = QStringLiteral(KIVO_SAMPLES "/site-a.json");

class CliTest : public ::testing::Test {
  protected:
    Outcome Kivo(const QStringList& arguments) const {
        return ::Kivo(arguments, dir.filePath("data"));
    }
    QString Path(const char* name) const { return dir.filePath(name); }
    // A file holding `contents` as its EEprom Contents.
    QString FileWithContents(const char* name, const std::string& contents) const {
        WriteBytes(Path(name),
                   QByteArray::fromStdString("[EEprom]\r\nContents=" + contents + "\r\n"));
        return Path(name);
    }
    QTemporaryDir dir;
};

QJsonObject SampleRecord() {
    return QJsonDocument::fromJson(ReadBytes(kSampleJson)).object();
}

} // namespace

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
    ConfigurationRecord record = StartupRecord();
    ASSERT_EQ(RecordFromJson(run.out.toStdString(), record), std::nullopt);
    EXPECT_EQ(record.txtRIC[SlotOpen(0)], "0123456");
    EXPECT_EQ(record.txtMsg[kSlotInService], "Site A in service");
    EXPECT_EQ(record.txtVer[0], "Trelliwave Mk9 Version 3.10");
    EXPECT_EQ(record.LayoutVersion, 2);
}

TEST_F(CliTest, ExportWarnsOncePerBadFieldAndStillPrints) {
    const QString ff = FileWithContents("ff.Kivo9", std::string(8192, 'F'));
    const Outcome run = Kivo({"export", ff});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList warnings = run.err.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(warnings.isEmpty());
    for (const QString& line : warnings)
        EXPECT_TRUE(line.startsWith("kivo export: warning: ")) << line.toStdString();
    EXPECT_TRUE(run.err.contains("lstFunc[3]")) << run.err.toStdString();
    ConfigurationRecord record = StartupRecord();
    EXPECT_EQ(RecordFromJson(run.out.toStdString(), record), std::nullopt);
}

TEST_F(CliTest, RefusedFilesEndWithStatusTwoAndNoOutput) {
    for (const QString& file : {FileWithContents("short.Kivo9", std::string(8191, '0')),
                                FileWithContents("digit.Kivo9", "G" + std::string(8191, '0'))}) {
        for (const char* command : {"export", "show"}) {
            const Outcome run = Kivo({command, file});
            EXPECT_EQ(run.status, 2) << command;
            EXPECT_EQ(run.out, "") << command;
            EXPECT_TRUE(run.err.startsWith(QStringLiteral("kivo %1: %2 ").arg(command, file)))
                << run.err.toStdString();
        }
    }
}

TEST_F(CliTest, ImportRoundTripsThroughExport) {
    const Outcome imported = Kivo({"import", kSampleJson, "-o", Path("copy.Kivo9")});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.err, "");
    EXPECT_EQ(ReadBytes(Path("copy.Kivo9")), ReadBytes(kSample));
    const Outcome exported = Kivo({"export", Path("copy.Kivo9")});
    EXPECT_EQ(exported.out.toUtf8(), ReadBytes(kSampleJson));
}

TEST_F(CliTest, ImportPacksOntoTheBaseImageAndKeepsOtherSections) {
    // A base whose spare bytes hold a pattern, as a unit's EEPROM might.
    EepromImage baseImage{};
    std::mt19937 random(5);
    for (auto& byte : baseImage)
        byte = static_cast<std::uint8_t>(random());
    const QString base = FileWithContents("base.Kivo9", ContentsText(baseImage));
    WriteBytes(Path("out.Kivo9"), "[Site]\r\nName=North gate\r\n");

    const Outcome run = Kivo({"import", kSampleJson, "--base", base, "-o", Path("out.Kivo9")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();

    ConfigurationRecord record = StartupRecord();
    ASSERT_EQ(RecordFromJson(ReadBytes(kSampleJson).toStdString(), record), std::nullopt);
    EepromImage expected = baseImage;
    ASSERT_TRUE(PackEEprom(record, expected).empty());
    EepromImage saved{};
    ConfigurationRecord savedRecord = StartupRecord();
    ASSERT_TRUE(ReadProfile(Path("out.Kivo9").toStdString(), saved, savedRecord).ok);
    EXPECT_EQ(saved, expected);
    EXPECT_TRUE(
        ReadBytes(Path("out.Kivo9")).startsWith("[Site]\r\nName=North gate\r\n[Version]\r\n"));
}

TEST_F(CliTest, ImportRefusalsLeaveTheOutputUntouched) {
    const QByteArray old = "[Site]\r\nName=keep me\r\n";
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
        WriteBytes(Path("out.Kivo9"), old);
        const Outcome run =
            Kivo(QStringList{"import"} + c.arguments + QStringList{"-o", Path("out.Kivo9")});
        EXPECT_EQ(run.status, c.status) << c.reason.toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
        EXPECT_EQ(ReadBytes(Path("out.Kivo9")), old) << c.reason.toStdString();
    }
    const Outcome unwritable = Kivo({"import", kSampleJson, "-o", Path("no/folder/out.Kivo9")});
    EXPECT_EQ(unwritable.status, 3);
    EXPECT_TRUE(unwritable.err.contains("cannot be written")) << unwritable.err.toStdString();
}

TEST_F(CliTest, ImportRefusesFieldsTheWindowWouldRefuseUnlessForced) {
    const QString path = Path("ric.json");
    QJsonObject record = SampleRecord();
    QJsonArray rics = record["txtRIC"].toArray();
    rics[SlotClose(2)] = "2097152";
    record["txtRIC"] = rics;
    WriteBytes(path, QJsonDocument(record).toJson());
    const Outcome refused = Kivo({"import", path, "-o", Path("out.Kivo9")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.startsWith("kivo import: Input 3 Close RIC (txtRIC[10]): 2097152 may "
                                       "not be a valid RIC."))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("refused: 1 problem(s), nothing saved"));
    EXPECT_FALSE(QFile::exists(Path("out.Kivo9")));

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
    for (const QString& line : expected)
        EXPECT_TRUE(lines.contains(line)) << "missing line: " << line.toStdString() << "\n"
                                          << run.out.toStdString();
    for (const char* title : {"General", "Contacts", "Calls", "Ports", "Eng", "LAN", "Tx"})
        EXPECT_TRUE(lines.contains(title)) << title;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
