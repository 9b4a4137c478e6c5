// SPDX-License-Identifier: GPL-3.0-or-later
// kivo provision as a workshop runs it: one kivo-sim unit after another on the same link path,
// each started after the last one was stopped, their EEPROM files read back afterwards.
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>
#include <memory>

#include "ConfigurationFile.h"
#include "Encode.h"
#include "MacAddress.h"
#include "MacState.h"
#include "Processes.h"
#include "ProvisionLog.h"
#include "RecordDefaults.h"

namespace kivo::test {
namespace {

using provision::MacText;

// Bounds every wait on the provision process, in each loop and at its end.
constexpr int kUnitTimeoutMs = 60000;

// A read failure is recorded, and a zeroed image is returned.
EepromImage ReadImage(const QString& path) {
    EepromImage image{};
    ConfigurationRecord record = StartupRecord();
    const FileResult result = ReadProfile(path.toStdString(), image, record);
    EXPECT_TRUE(result.ok) << path.toStdString() << ": " << result.error;
    return image;
}

// The sample configuration as it is packed before it goes to a unit.
EepromImage PackedBase(const QString& path) {
    // Any message from PackEEprom fails the test. The bytes before kMacAddress are what every
    // provisioned unit should hold.
    EepromImage image{};
    ConfigurationRecord record = StartupRecord();
    EXPECT_TRUE(ReadProfile(path.toStdString(), image, record).ok);
    EXPECT_TRUE(PackEEprom(record, image).empty());
    return image;
}

// Joins the six bytes from kMacAddress, each formatted by Hex2, with colons, for comparison with
// MacText.
std::string MacOf(const EepromImage& image) {
    std::string text;
    for (std::size_t i = 0; i < 6; ++i)
        text += (i ? ":" : "") + Hex2(image[kMacAddress + i]);
    return text;
}

// A log line split at its commas (the test's results hold none).
// The fields of a CSV line; a quoted field may hold commas and doubled quotes.
QStringList CsvFields(const QString& line) {
    // Starts with one empty field, so an empty line gives one field. A quote toggles quoting, a
    // doubled quote inside quotes adds one quote, and commas split only outside quotes:
    // a,"b,""c""",d gives a | b,"c" | d.
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += c;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields << QString();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// Columns 1, 2, 4 and 5 of a log line, as Log() picks them.
struct LogLine {
    QString mac;
    QString banner;
    QString sha256;
    QString result;
};

class ProvisionRunTest : public ::testing::Test {
  protected:
    QString LinkPath() const { return dir.filePath("unit"); }
    QString LogPath() const { return dir.filePath("line.csv"); }
    QString HistoryPath() const { return dir.filePath("history"); }

    // Addresses are given as three bytes, 00:00:01 to 00:00:FF by default. The link, log and
    // history all live in the temporary folder.
    QStringList Arguments(const QString& from = "00:00:01", const QString& to = "00:00:FF") const {
        return {"provision", base, "--mac-from", from, "--mac-to", to,          "--log",
                LogPath(),   "-p", LinkPath(),   "-b", "9600",     "--history", HistoryPath()};
    }

    // crashAfterState sets a variable in the child's environment. The killed-run test expects exit
    // 99 with the state already advanced. errors and prompts are reset because they count only
    // this process's output.
    void StartProvision(const QStringList& arguments, bool crashAfterState = false) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (crashAfterState) environment.insert("KIVO_PROVISION_CRASH_AFTER_STATE", "1");
        provision = std::make_unique<QProcess>();
        errors.clear();
        prompts = 0;
        provision->setProcessEnvironment(environment);
        provision->start(KIVO_PATH, arguments);
        ASSERT_TRUE(provision->waitForStarted());
    }

    // Waits for kivo provision to end (after Ctrl+C when `interrupt`).
    Finished EndProvision(bool interrupt) {
        // SIGINT stands for Ctrl+C. A process still running after the timeout is killed and the
        // test fails.
        if (interrupt) ::kill(static_cast<pid_t>(provision->processId()), SIGINT);
        if (!provision->waitForFinished(kUnitTimeoutMs)) {
            provision->kill();
            provision->waitForFinished();
            ADD_FAILURE() << "kivo provision did not end";
        }
        // A crash gives status -1. The error text joins what WaitForPrompt already drained with
        // the rest, because readAllStandardError returns only unread output.
        Finished finished{provision->exitStatus() == QProcess::NormalExit ? provision->exitCode()
                                                                          : -1,
                          QString::fromUtf8(provision->readAllStandardOutput()),
                          errors + QString::fromUtf8(provision->readAllStandardError())};
        provision.reset();
        return finished;
    }

    // Reads the file afresh on each call, and a missing file gives no lines. The first line must
    // be the header, and each line after it must have seven fields.
    std::vector<LogLine> Log() const {
        QFile file(LogPath());
        std::vector<LogLine> lines;
        if (!file.open(QIODevice::ReadOnly)) return lines;
        const QStringList all = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(all.value(0), provision::kLogHeader);
        for (const QString& line : all.mid(1)) {
            const QStringList f = CsvFields(line);
            EXPECT_EQ(f.size(), 7) << line.toStdString();
            lines.push_back({f.value(1), f.value(2), f.value(4), f.value(5)});
        }
        return lines;
    }

    // Waits until kivo provision asks for the next unit, as the person at the bench does.
    void WaitForPrompt() {
        // prompts is how many prompts should have appeared so far. Counting all of them in errors
        // keeps an old prompt from passing as the new one. The wait ends early if the process
        // stops.
        ++prompts;
        QElapsedTimer waited;
        waited.start();
        while (errors.count("Connect the next unit…") < prompts &&
               waited.elapsed() < kUnitTimeoutMs && provision->state() == QProcess::Running) {
            provision->waitForReadyRead(100);
            errors += QString::fromUtf8(provision->readAllStandardError());
        }
        ASSERT_GE(errors.count("Connect the next unit…"), prompts) << errors.toStdString();
    }

    // A unit on the link path, once asked for, until kivo provision has logged it; then it is
    // taken away. Its EEPROM file.
    QString ServeUnit(const QString& name, const QStringList& faults = {}) {
        // The unit starts only after the prompt, as at the bench. The log is polled until it grows
        // by one line. Stopping the unit lets the run see it gone and ask for the next one.
        WaitForPrompt();
        const QString eeprom = dir.filePath(name + ".Kivo9");
        const std::size_t before = Log().size();
        SimProcess unit(QStringList{"--link", LinkPath(), "--eeprom", eeprom, "--rate", "9600",
                                    "--reset-silence", "300", "--quiet"} +
                        faults);
        QElapsedTimer waited;
        waited.start();
        while (Log().size() == before && waited.elapsed() < kUnitTimeoutMs &&
               provision->state() == QProcess::Running)
            QThread::msleep(100);
        EXPECT_EQ(Log().size(), before + 1) << name.toStdString() << " was not logged";
        unit.Stop();
        return eeprom;
    }

    // The unit holds the base configuration in blocks 0..239 and `mac` in block 240.
    void ExpectProvisioned(const QString& eeprom, const std::string& mac) {
        const EepromImage image = ReadImage(eeprom);
        // Every byte before kMacAddress must match the packed base.
        EXPECT_TRUE(std::equal(image.begin(), image.begin() + kMacAddress, packed.begin()))
            << eeprom.toStdString() << " does not hold the base configuration";
        EXPECT_EQ(MacOf(image), mac) << eeprom.toStdString();
    }

    provision::StateRead State() const {
        // The state file beside the log, as the run saves it.
        return provision::LoadMacState(provision::StatePathFor(LogPath().toStdString()));
    }

    // Members are initialised in declaration order: base before packed, and packed before sha256,
    // which each depend on it.
    QTemporaryDir dir;
    const QString base = KIVO_SOURCE_DIR "/samples/site-a.Kivo9";
    const EepromImage packed = PackedBase(base);
    const QString sha256 = QString::fromStdString(ImageSha256(packed));
    std::unique_ptr<QProcess> provision;
    QString errors; // what kivo provision told so far
    int prompts = 0;
};

TEST_F(ProvisionRunTest, ThreeUnitsGetTheConfigurationAndThreeConsecutiveAddresses) {
    // Three addresses and three units. The third is the range's last, so the run ends with status
    // 0, and the state's next is 4, one past it.
    StartProvision(Arguments("00:00:01", "00:00:03"));
    std::vector<QString> units;
    for (const char* name : {"first", "second", "third"})
        units.push_back(ServeUnit(name));
    // The range's last address is given: the run ends on its own once the unit is gone.
    const Finished run = EndProvision(false);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("3 units provisioned, 0 failed; next address 50:46:4A:00:00:04. "
                                 "The range's last address has been given."))
        << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("Connect the next unit…")) << run.err.toStdString();

    for (std::size_t i = 0; i < units.size(); ++i)
        ExpectProvisioned(units[i], MacText(static_cast<provision::MacCounter>(i + 1)));
    const auto log = Log();
    ASSERT_EQ(log.size(), 3u);
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].result, "ok");
        EXPECT_EQ(log[i].mac.toStdString(), MacText(static_cast<provision::MacCounter>(i + 1)));
        EXPECT_EQ(log[i].banner, "Trelliwave Mk9 Version 3.10");
        EXPECT_EQ(log[i].sha256, sha256);
    }
    ASSERT_TRUE(State().ok);
    EXPECT_EQ(State().state.next, 4u);

    // Each unit's history holds it as provisioned: the configuration with its address.
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::string mac = MacText(static_cast<provision::MacCounter>(i + 1));
        const Finished history =
            Kivo({"history", "--history", HistoryPath(), QString::fromStdString(mac), "--json"});
        ASSERT_EQ(history.status, 0) << history.err.toStdString();
        const QJsonArray versions =
            QJsonDocument::fromJson(history.out.toUtf8()).object()["versions"].toArray();
        ASSERT_EQ(versions.size(), 1) << mac;
        EXPECT_EQ(versions[0]["action"], "provisioned");
        EXPECT_EQ(versions[0]["writtenFile"], base);
        EXPECT_EQ(versions[0]["versionLines"][0], "Trelliwave Mk9 Version 3.10");
        const EepromImage kept = ReadImage(versions[0]["file"].toString());
        const EepromImage unit = ReadImage(units[i]);
        // The kept copy must match the unit up to the end of the address block, kMacAddress +
        // kBlockSize bytes.
        EXPECT_TRUE(std::equal(unit.begin(), unit.begin() + kMacAddress + kBlockSize, kept.begin()))
            << mac;
    }
}

TEST_F(ProvisionRunTest, WithOneAddressLeftOneUnitGetsItAndTheRunEnds) {
    // An earlier run of this range gave 00:00:01 and 00:00:02.
    ASSERT_EQ(provision::SaveMacState(provision::StatePathFor(LogPath().toStdString()), {1, 3}),
              std::nullopt);
    StartProvision(Arguments("00:00:01", "00:00:03"));
    const QString unit = ServeUnit("last");
    const Finished run = EndProvision(false);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("continuing at 50:46:4A:00:00:03")) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("1 unit provisioned, 0 failed; next address 50:46:4A:00:00:04. "
                                 "The range's last address has been given."))
        << run.out.toStdString();
    EXPECT_EQ(run.err.count("Connect the next unit…"), 1) << run.err.toStdString();
    ExpectProvisioned(unit, MacText(3));
    const auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].mac.toStdString(), MacText(3));
    EXPECT_EQ(log[0].result, "ok");
    ASSERT_TRUE(State().ok);
    EXPECT_EQ(State().state.next, 4u);
}

TEST_F(ProvisionRunTest, FailedUnitsAreLoggedAndTheNextUnitGetsTheNextAddress) {
    // The unit refusing block 17 fails before any address is taken, so "good" gets 1. The mac-lost
    // unit uses up 2, and "next" gets 3. SIGINT ends the run with 130 and next address 4.
    StartProvision(Arguments());
    // A block of the configuration never acknowledged: no address was taken.
    const QString refusing = ServeUnit("refusing", {"--no-ack-block", "17"});
    const QString good = ServeUnit("good");
    // The MAC block never acknowledged: the address was taken and stays with that unit.
    const QString macLost = ServeUnit("mac-lost", {"--no-ack-block", "240"});
    const QString next = ServeUnit("next");
    const Finished run = EndProvision(true);
    EXPECT_EQ(run.status, 130) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("2 units provisioned, 2 failed; next address 50:46:4A:00:00:04. "
                                 "Stopped."))
        << run.out.toStdString();

    const auto log = Log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].mac, "");
    EXPECT_NE(log[0].result, "ok");
    EXPECT_TRUE(log[0].result.contains("block 17")) << log[0].result.toStdString();
    EXPECT_EQ(log[1].mac.toStdString(), MacText(1));
    EXPECT_EQ(log[1].result, "ok");
    EXPECT_EQ(log[2].mac.toStdString(), MacText(2));
    EXPECT_TRUE(log[2].result.contains("block 240")) << log[2].result.toStdString();
    EXPECT_EQ(log[3].mac.toStdString(), MacText(3));
    EXPECT_EQ(log[3].result, "ok");
    ExpectProvisioned(good, MacText(1));
    ExpectProvisioned(next, MacText(3));
    // The address stays counted as used even though the unit's file does not hold it.
    EXPECT_NE(MacOf(ReadImage(macLost)), MacText(2));
}

TEST_F(ProvisionRunTest, AKilledRunSkipsTheAddressItTookAndNeverRepeatsOne) {
    // Killed the moment the state file holds the address after 00:00:01.
    StartProvision(Arguments(), true);
    WaitForPrompt();
    SimProcess crashed({"--link", LinkPath(), "--eeprom", dir.filePath("crashed.Kivo9"), "--rate",
                        "9600", "--reset-silence", "300", "--quiet"});
    const Finished killed = EndProvision(false);
    EXPECT_EQ(killed.status, 99) << killed.err.toStdString();
    crashed.Stop();
    EXPECT_TRUE(Log().empty());
    ASSERT_TRUE(State().ok);
    EXPECT_EQ(State().state.next, 2u);
    EXPECT_NE(MacOf(ReadImage(dir.filePath("crashed.Kivo9"))), MacText(1));

    // A --mac-from below the state file's next, not the range it was made for: refused.
    const Finished below = Kivo(Arguments("00:00:00"));
    EXPECT_EQ(below.status, 2);
    EXPECT_TRUE(below.err.contains("below the state file's next 50:46:4A:00:00:02"))
        << below.err.toStdString();

    // The same command again continues after the skipped address.
    StartProvision(Arguments());
    const QString unit = ServeUnit("after-restart");
    const Finished run = EndProvision(true);
    EXPECT_EQ(run.status, 130);
    EXPECT_TRUE(run.err.contains("continuing at 50:46:4A:00:00:02")) << run.err.toStdString();
    const auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].mac.toStdString(), MacText(2));
    EXPECT_EQ(log[0].result, "ok");
    ExpectProvisioned(unit, MacText(2));
}

TEST_F(ProvisionRunTest, APortThatIsThereButCannotBeOpenedStopsTheLine) {
    // A file where the port should be: there, but no serial port.
    QFile notAPort(LinkPath());
    ASSERT_TRUE(notAPort.open(QIODevice::WriteOnly));
    notAPort.close();
    const Finished run = Kivo(Arguments());
    EXPECT_EQ(run.status, 3) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("0 units provisioned, 0 failed; next address "
                                 "50:46:4A:00:00:01. The port could not be opened: "))
        << run.out.toStdString();
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(State().missing); // no address was taken
}

TEST_F(ProvisionRunTest, RefusedBeforeAnyUnit) {
    QFile notes(LogPath());
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("name,phone\n");
    notes.close();
    // Each refusal below comes with status 2, before any unit is asked for.
    const Finished notALog = Kivo(Arguments());
    EXPECT_EQ(notALog.status, 2);
    EXPECT_TRUE(notALog.err.contains("not a provisioning log")) << notALog.err.toStdString();

    const Finished emptyRange = Kivo(Arguments("00:00:05", "00:00:04"));
    EXPECT_EQ(emptyRange.status, 2);
    EXPECT_TRUE(emptyRange.err.contains("the range is empty")) << emptyRange.err.toStdString();

    const Finished badMac = Kivo(Arguments("00:00:0G"));
    EXPECT_EQ(badMac.status, 2);
    EXPECT_TRUE(badMac.err.contains("is not three hexadecimal bytes")) << badMac.err.toStdString();

    QStringList noLog = Arguments();
    // The value's index is found from the flag, so it is removed first. A missing --log gives
    // status 1.
    noLog.removeAt(noLog.indexOf("--log") + 1);
    noLog.removeOne("--log");
    EXPECT_EQ(Kivo(noLog).status, 1);
}

} // namespace
} // namespace kivo::test
