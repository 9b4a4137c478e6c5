// SPDX-License-Identifier: GPL-3.0-or-later
// The history folder on real files: versions kept and passed over, their facts in the file and
// the index, the index torn or lost and rebuilt, files deleted by hand, old backups taken in
// once, and two processes keeping versions of one unit at once.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <set>

#include "BackupIntake.h"
#include "ConfigurationFile.h"
#include "HistoryIndex.h"
#include "HistoryRecorder.h"
#include "HistoryStore.h"
#include "RecordDefaults.h"
#include "ToolFiles.h"
#include "UnitKey.h"
#include "VersionFile.h"

namespace kivo::history {
namespace {

using test::StartupImage;

// The start-up form with a MAC of its own and one RIC set.
EepromImage UnitImage(const std::string& ric = "0000000", const char* macLow = "2C") {
    // Starts from the start-up form and overrides only the MAC and txtRIC[9]; the default MAC
    // gives the fixture's key "50464A00002C", and varying ric yields images that differ only in
    // that one field.
    return StartupImage([&](ConfigurationRecord& r) {
        r.txtMAC = {"50", "46", "4A", "00", "00", macLow};
        r.txtRIC[9] = ric;
    });
}

// Every Record call here starts from this Read version with the test banner lines; tests change
// action or writtenFile afterwards when they need a Write.
NewVersion Read(const EepromImage& image) {
    NewVersion version;
    version.action = Action::Read;
    version.image = image;
    version.versionLine1 = test::kBanner;
    version.versionLine2 = test::kCompiled;
    return version;
}

// Each test gets a fresh temporary folder, and the store is built over its path; dir is declared
// before store, so it already exists when store's initializer reads the path.
class HistoryFolder : public ::testing::Test {
  protected:
    std::string Folder() const { return dir.path().toStdString(); }
    QString IndexPath() const { return dir.filePath(kIndexName); }
    // Scans one unit key and returns the versions of the first unit listed, or an empty vector
    // when the scan finds none; warnings are copied out only when the caller passes somewhere to
    // put them.
    std::vector<StoredVersion> Listed(const std::string& key,
                                      std::vector<std::string>* warnings = nullptr) {
        HistoryStore::Listing listing = store.Scan(key);
        if (warnings) *warnings = listing.warnings;
        return listing.units.empty() ? std::vector<StoredVersion>{} : listing.units.front().second;
    }
    QTemporaryDir dir;
    HistoryStore store{dir.path().toStdString()};
    const std::string unit = "50464A00002C";
};

TEST_F(HistoryFolder, IdenticalImagesInARowAreOneVersion) {
    const Recorded first = store.Record(Read(UnitImage()));
    ASSERT_TRUE(first.kept) << first.error;
    // The same image right after the first is not kept; the result reports sameAsLast and carries
    // the first version's path.
    const Recorded again = store.Record(Read(UnitImage()));
    EXPECT_FALSE(again.kept);
    EXPECT_TRUE(again.sameAsLast);
    EXPECT_EQ(again.path, first.path);
    // A Write with RIC 0001240 differs from the read before it, so the sequence read, write, read
    // leaves three versions.
    NewVersion write = Read(UnitImage("0001240"));
    write.action = Action::Write;
    write.writtenFile = "/srv/site-a.Kivo9";
    ASSERT_TRUE(store.Record(write).kept);
    // Back to the first image: not identical to the version before it, so kept.
    ASSERT_TRUE(store.Record(Read(UnitImage())).kept);

    std::vector<std::string> warnings;
    // Versions lists newest first, with numbers counted from the oldest: index 0 is number 3,
    // index 2 is number 1 and is marked first.
    const std::vector<Version> versions = store.Versions(unit, warnings);
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_EQ(versions[0].number, 3);
    EXPECT_EQ(versions[1].stored.facts.action, Action::Write);
    EXPECT_EQ(versions[2].number, 1);
    EXPECT_TRUE(versions[2].first);
    // Changes compare each version with the one before it, so both later versions show exactly one
    // field, txtRIC[9] (0000000 to 0001240, then back).
    ASSERT_EQ(versions[1].changes.fields.size(), 1u);
    EXPECT_EQ(versions[1].changes.fields[0]->name, "txtRIC[9]");
    ASSERT_EQ(versions[0].changes.fields.size(), 1u);
    EXPECT_EQ(versions[0].changes.fields[0]->name, "txtRIC[9]");

    // The unit summary counts the three versions, takes lastWritten from the Write, and its
    // lastSeen is compared with the newest version's time as text.
    const auto units = store.Units(warnings);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].unit, unit);
    EXPECT_EQ(units[0].versions, 3);
    EXPECT_EQ(units[0].lastWritten, "/srv/site-a.Kivo9");
    EXPECT_GE(units[0].lastSeen, versions[0].stored.facts.time);
    // Read again unchanged: no version, but seen (file times may lag the clock by a tick).
    QThread::msleep(100);
    EXPECT_TRUE(store.Record(Read(UnitImage())).sameAsLast);
    const std::string seen = store.Units(warnings)[0].lastSeen;
    EXPECT_GT(QDateTime::fromString(QString::fromStdString(seen), Qt::ISODateWithMs),
              QDateTime::fromString(QString::fromStdString(versions[0].stored.facts.time),
                                    Qt::ISODateWithMs)
                  .addMSecs(50))
        << seen;
    EXPECT_EQ(store.Units(warnings)[0].versions, 3);
}

TEST_F(HistoryFolder, AVersionIsAConfigurationFileCarryingItsFacts) {
    NewVersion version = Read(UnitImage("0001240"));
    // A non-ASCII byte in the banner must come back unchanged both through ReadProfile into
    // txtVer[0] and through the stored facts.
    version.versionLine1 = "Trelliwave Mk9 Version 3.10 \xE9"; // the unit's single-byte text
    const Recorded recorded = store.Record(version);
    ASSERT_TRUE(recorded.kept) << recorded.error;
    EXPECT_TRUE(QString::fromStdString(recorded.path).endsWith(".Kivo9"));
    EXPECT_TRUE(QString::fromStdString(recorded.path).startsWith(dir.filePath("50464A00002C/")));

    // It opens as any configuration file does, byte for byte.
    EepromImage image{};
    // ReadProfile fills both image and record from the version file, so the file has to be an
    // ordinary configuration file as well as a version.
    ConfigurationRecord record = StartupRecord();
    const FileResult opened = ReadProfile(recorded.path, image, record);
    ASSERT_TRUE(opened.ok) << opened.error;
    EXPECT_EQ(image, version.image);
    EXPECT_EQ(record.txtVer[0], version.versionLine1);

    // The facts read from the file itself hold the unit key, action, SHA-256 of the image, the
    // banner, this host and a non-empty user.
    const auto facts = ReadVersionFacts(recorded.path);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->unit, unit);
    EXPECT_EQ(facts->action, Action::Read);
    EXPECT_EQ(facts->sha256, ImageSha256(version.image));
    EXPECT_EQ(facts->versionLine1, version.versionLine1);
    EXPECT_EQ(facts->host, ThisHost());
    EXPECT_FALSE(facts->user.empty());
    // The index line holds the same facts.
    const IndexRead index = ReadIndex(Folder());
    ASSERT_EQ(index.entries.size(), 1u);
    // The index entry pairs the same facts with a second value; PathOf turns the pair back into
    // the version's file path.
    EXPECT_EQ(index.entries[0].first, *facts);
    EXPECT_EQ(store.PathOf({*facts, index.entries[0].second}), recorded.path);
}

TEST_F(HistoryFolder, AnErasedMacBlockIsTheUnknownUnit) {
    EepromImage erased = UnitImage();
    // With all six MAC bytes erased to 0xFF the version is filed under kUnknownUnit, and the unit
    // summary still carries the banner.
    std::fill_n(erased.begin() + kMacAddress, 6, 0xFF);
    ASSERT_TRUE(store.Record(Read(erased)).kept);
    std::vector<std::string> warnings;
    const auto units = store.Units(warnings);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].unit, kUnknownUnit);
    EXPECT_EQ(units[0].versionLine1, test::kBanner);
}

TEST_F(HistoryFolder, ATornLastIndexLineIsIgnoredAndRebuilt) {
    for (const char* ric : {"0000001", "0000002", "0000003"})
        ASSERT_TRUE(store.Record(Read(UnitImage(ric))).kept);
    QByteArray index = test::FileBytes(IndexPath());
    // Cut the last line in its middle, as a crash while appending leaves it.
    index.chop(index.size() - index.lastIndexOf('\n', index.size() - 2) - 30);
    test::WriteBytes(IndexPath(), index);
    IndexRead torn = ReadIndex(Folder());
    EXPECT_EQ(torn.entries.size(), 2u);
    EXPECT_EQ(torn.unreadLines, 1);

    std::vector<std::string> warnings;
    // Scanning puts the missing entry back from the version files without a warning; the torn
    // fragment stays in the file, so the next read still counts one unread line beside three
    // entries.
    EXPECT_EQ(Listed(unit, &warnings).size(), 3u);
    EXPECT_TRUE(warnings.empty());
    // The lost line was appended whole, after a line break of its own.
    const IndexRead rebuilt = ReadIndex(Folder());
    EXPECT_EQ(rebuilt.entries.size(), 3u);
    EXPECT_EQ(rebuilt.unreadLines, 1);
    // And the next version's line is whole too.
    ASSERT_TRUE(store.Record(Read(UnitImage("0000004"))).kept);
    EXPECT_EQ(ReadIndex(Folder()).entries.size(), 4u);
    EXPECT_EQ(Listed(unit).size(), 4u);
}

TEST_F(HistoryFolder, AMissingIndexIsRebuiltFromTheVersionFiles) {
    for (const char* ric : {"0000001", "0000002"})
        ASSERT_TRUE(store.Record(Read(UnitImage(ric))).kept);
    const auto before = Listed(unit);
    ASSERT_TRUE(QFile::remove(IndexPath()));
    std::vector<std::string> warnings;
    // With the index deleted, the listing is rebuilt from the version files and must match the
    // earlier one file for file and fact for fact, in the same order.
    const auto after = Listed(unit, &warnings);
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(after.size(), 2u);
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].file, before[i].file);
        EXPECT_EQ(after[i].facts, before[i].facts);
    }
    EXPECT_EQ(ReadIndex(Folder()).entries.size(), 2u);
    // Listing again adds nothing.
    Listed(unit);
    EXPECT_EQ(ReadIndex(Folder()).entries.size(), 2u);
}

TEST_F(HistoryFolder, AVersionFileDeletedByHandDropsOutWithAWarning) {
    std::vector<std::string> paths;
    for (const char* ric : {"0000001", "0000002", "0000003"})
        paths.push_back(store.Record(Read(UnitImage(ric))).path);
    // The middle version's file is deleted behind the store's back, leaving its index entry
    // pointing at nothing.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(paths[1])));
    std::vector<std::string> warnings;
    const std::vector<Version> versions = store.Versions(unit, warnings);
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0].path, paths[2]);
    EXPECT_EQ(versions[1].path, paths[0]);
    // The changes are then from the version that is left before it.
    ASSERT_EQ(versions[0].changes.fields.size(), 1u);
    // The newest version's only change is now measured against the oldest, whose txtRIC[9] reads
    // 0000001; the missing file is reported once, by path and with the word "gone".
    EXPECT_EQ(ValueForPeople(*versions[0].changes.fields[0], versions[1].record), "0000001");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(paths[1]), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("gone"), std::string::npos) << warnings[0];
    const auto units = store.Units(warnings);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].versions, 2);
}

TEST_F(HistoryFolder, FilesThatAreNotVersionsAreLeftOut) {
    ASSERT_TRUE(store.Record(Read(UnitImage())).kept);
    // A configuration copied in by hand (no facts), and a name another program has only claimed.
    const QString copied = dir.filePath("50464A00002C/copied.Kivo9");
    // A version file is saved into a separate folder under the same root, and only a non-empty
    // path is required of it.
    ASSERT_FALSE(SaveVersionFile(Folder() + "/elsewhere", {}, UnitImage()).path.empty());
    test::WriteBytes(copied, QByteArray::fromStdString(
                                 ConfigurationFileText({}, UnitImage("0000009"), "a", "b")));
    // An empty file whose name looks like a version with a later time stands for a name claimed
    // but not yet written; it draws no warning.
    test::WriteBytes(dir.filePath("50464A00002C/20990101-000000-000Z-claimed.Kivo9"), {});
    std::vector<std::string> warnings;
    // Only the copied-in configuration, which has no facts, is warned about as "not a version
    // file".
    EXPECT_EQ(Listed(unit, &warnings).size(), 1u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("copied.Kivo9: not a version file"), std::string::npos)
        << warnings[0];
    // The claimed name does not hide the newest version from the check for a repeat.
    EXPECT_TRUE(store.Record(Read(UnitImage())).sameAsLast);
}

TEST_F(HistoryFolder, OldBackupsAreTakenInOnceOldestFirst) {
    QTemporaryDir backups;
    const auto backup = [&](const QString& name, const EepromImage& image) {
        test::WriteBytes(backups.filePath(name), QByteArray::fromStdString(ConfigurationFileText(
                                                     {}, image, test::kBanner, test::kCompiled)));
    };
    // The two backups with identical images count as one kept and one same; the "-2" backup has
    // MAC byte 2D and so goes to its own unit, which makes three kept in all.
    backup("Kivo9-20250301-101500-000.Kivo9", UnitImage("0000001"));
    backup("Kivo9-20250302-101500-000.Kivo9", UnitImage("0000001")); // read again, same
    backup("Kivo9-20250303-101500-000.Kivo9", UnitImage("0000002"));
    backup("Kivo9-20250303-101500-000-2.Kivo9", UnitImage("0000002", "2D"));
    // A file that is not a configuration becomes the one problem reported.
    test::WriteBytes(backups.filePath("Kivo9-20250304-101500-000.Kivo9"), "not a configuration");

    const Intake intake = TakeInOldBackups(store, backups.path().toStdString());
    EXPECT_TRUE(intake.ran);
    EXPECT_EQ(intake.kept, 3);
    EXPECT_EQ(intake.same, 1);
    EXPECT_EQ(intake.problems.size(), 1u);
    const auto versions = Listed(unit);
    ASSERT_EQ(versions.size(), 2u);
    // Scan's listing is oldest first, unlike Versions, and each version's time is taken from the
    // backup's file name read as local time.
    EXPECT_EQ(LocalTimeText(versions[0].facts.time), "2025-03-01 10:15:00");
    EXPECT_EQ(LocalTimeText(versions[1].facts.time), "2025-03-03 10:15:00");
    EXPECT_EQ(Listed("50464A00002D").size(), 1u);

    backup("Kivo9-20250305-101500-000.Kivo9", UnitImage("0000003"));
    // Intake runs only once per backups folder: a backup added later is not taken in, ran is false
    // and the count stays at 2.
    const Intake second = TakeInOldBackups(store, backups.path().toStdString());
    EXPECT_FALSE(second.ran);
    EXPECT_EQ(Listed(unit).size(), 2u);
}

TEST_F(HistoryFolder, ARecorderTakesTheOldBackupsInBeforeItsFirstVersion) {
    QTemporaryDir backups;
    test::WriteBytes(backups.filePath("Kivo9-20250301-101500-000.Kivo9"),
                     QByteArray::fromStdString(ConfigurationFileText(
                         {}, UnitImage("0000001"), test::kBanner, test::kCompiled)));
    // Constructing the recorder takes nothing in; the intake happens only when its first unit
    // version arrives.
    HistoryRecorder recorder(Folder(), {}, backups.path().toStdString());
    EXPECT_TRUE(Listed(unit).empty()); // nothing until a version comes
    recorder.UnitVersion(UnitVersionEvent::Read, UnitImage("0000002"), test::kBanner,
                         test::kCompiled);
    const auto versions = Listed(unit);
    // The backup from before becomes the older version and the recorder's own read the newer, and
    // the intake marker is written into the backups folder.
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(LocalTimeText(versions[0].facts.time), "2025-03-01 10:15:00");
    EXPECT_EQ(versions[1].facts.action, Action::Read);
    EXPECT_TRUE(QFile::exists(backups.filePath(kIntakeMarker)));
    // Once: a second recorder (the next start) takes nothing in.
    test::WriteBytes(backups.filePath("Kivo9-20250302-101500-000.Kivo9"),
                     QByteArray::fromStdString(ConfigurationFileText(
                         {}, UnitImage("0000003"), test::kBanner, test::kCompiled)));
    HistoryRecorder next(Folder(), {}, backups.path().toStdString());
    // The next recorder finds the marker and skips the new backup, so only its own read is added,
    // making 3.
    next.UnitVersion(UnitVersionEvent::Read, UnitImage("0000004"), test::kBanner, test::kCompiled);
    EXPECT_EQ(Listed(unit).size(), 3u);
}

TEST_F(HistoryFolder, TwoProcessesKeepingVersionsOfOneUnitAtOnceLoseNone) {
    constexpr int kEach = 50;
    QProcess a, b;
    // Each child process keeps kEach versions of the same unit, tagging its images with 1 or 2.
    a.start(HISTORY_WRITER_PATH, {dir.path(), QString::number(kEach), "1"});
    b.start(HISTORY_WRITER_PATH, {dir.path(), QString::number(kEach), "2"});
    for (QProcess* p : {&a, &b}) {
        // Each writer gets up to 120000 ms; on a nonzero exit its standard error is printed.
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    // Every line of the index is whole: no append fell inside another.
    const IndexRead index = ReadIndex(Folder());
    EXPECT_EQ(index.entries.size(), 2u * kEach);
    EXPECT_EQ(index.unreadLines, 0);

    std::vector<std::string> warnings;
    const std::vector<Version> versions = store.Versions(unit, warnings);
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(versions.size(), 2u * kEach);
    // Complete: each writer's 50 images, and in order: newest first, and each writer's own
    // versions in the order it kept them.
    std::set<std::pair<int, int>> seen;
    // Indexed by tag, so slot 0 goes unused; each writer's counter starts at kEach - 1 because,
    // newest first, its counter byte must read 49, 48, and so on down to 0.
    int next[3] = {0, kEach - 1, kEach - 1};
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const Version& v = versions[i];
        // Numbers run from the total down to 1, and the stored times never increase from one
        // version to the next.
        EXPECT_EQ(v.number, static_cast<int>(versions.size() - i));
        if (i > 0) {
            EXPECT_LE(v.stored.facts.time, versions[i - 1].stored.facts.time);
        }
        const int tag = v.image[101];
        ASSERT_TRUE(tag == 1 || tag == 2);
        EXPECT_EQ(v.image[100], next[tag]--) << "writer " << tag;
        seen.insert({tag, v.image[100]});
    }
    // A hundred distinct (tag, counter) pairs shows that no version was lost or kept twice.
    EXPECT_EQ(seen.size(), 2u * kEach);
}

} // namespace
} // namespace kivo::history
