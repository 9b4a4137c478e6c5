// SPDX-License-Identifier: GPL-3.0-or-later
// kivo history against kivo-sim: what reads, writes and MAC writes keep, the listings and their
// JSON, a version shown, exported and compared, where the history folder is, and the backups
// of earlier releases taken in at first start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include "KivoRun.h"
#include "Processes.h"
#include "ToolFiles.h"

namespace kivo::test {
namespace {

// The sample configuration that each fixture copies into its simulator's EEPROM file, and that the
// backup test copies into the backups folder; the path is a literal joined to the KIVO_SOURCE_DIR
// macro.
const QString kSample = QStringLiteral(KIVO_SOURCE_DIR "/samples/site-a.Kivo9");

// Parses a run's standard output as one JSON object; output that is not a JSON object gives an
// empty object, so a field check then fails instead of crashing.
QJsonObject JsonOf(const Ran& run) {
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

// Each test gets its own per-user folders, its own temporary folder and its own kivo-sim, whose
// EEPROM is unit.Kivo9 in that folder, so versions kept by one test never show up in another.
class HistoryCommands : public ::testing::Test {
  protected:
    // All members are built before this body runs, so unitFile already names a path inside dir;
    // the copy gets owner read and write before the simulator starts on it at 115200.
    HistoryCommands() {
        QFile::copy(kSample, unitFile);
        QFile::setPermissions(unitFile, QFile::ReadOwner | QFile::WriteOwner);
        sim = std::make_unique<SimProcess>(QStringList{"--eeprom", unitFile, "--rate", "115200"});
    }
    Ran K(const QStringList& arguments) const { return Kivo(arguments, user); }
    // Puts the simulator's port and rate right after the command word, so Unit("read", {"-o", f})
    // runs "kivo read -p <device> -b 115200 -o f".
    Ran Unit(const QString& command, const QStringList& arguments = {}) const {
        return K(QStringList{command, "-p", sim->Device(), "-b", "115200"} + arguments);
    }
    // The folder used when no option, no KIVO_HISTORY and no setting names one, as the folder test
    // checks at its end.
    QString DefaultHistory() const { return user.Data() + "/Kivo-Dovi/history"; }

    UserFolders user;
    QTemporaryDir dir;
    // Declared after dir, so dir exists when this path is built from it.
    const QString unitFile = dir.filePath("unit.Kivo9");
    // Held by pointer so the simulator starts in the constructor body, after its EEPROM file has
    // been copied into place.
    std::unique_ptr<SimProcess> sim;
};

// The first read keeps version 1 and the write keeps version 2; the second read finds just what
// the write left, so it adds nothing.
TEST_F(HistoryCommands, ReadWriteReadKeepsTwoVersionsNamingTheChangedField) {
    const QString first = dir.filePath("first.Kivo9");
    const QString edited = dir.filePath("edited.Kivo9");
    ASSERT_EQ(Unit("read", {"-o", first}).status, 0);
    ASSERT_TRUE(QFile::copy(first, edited));
    // Changes exactly one field, so both the write's kept changes and kivo diff name one field.
    ASSERT_EQ(K({"set", edited, "txtRIC[9]=1240"}).status, 0);
    const Ran write = Unit("write", {edited});
    ASSERT_EQ(write.status, 0) << write.err.toStdString();
    ASSERT_EQ(Unit("read", {"-o", dir.filePath("second.Kivo9")}).status, 0);

    // The JSON listing gives the history folder and, for each unit, its MAC, its count of versions
    // and the last file written to it.
    const Ran units = K({"history", "--json"});
    ASSERT_EQ(units.status, 0) << units.err.toStdString();
    EXPECT_EQ(JsonOf(units)["folder"], DefaultHistory());
    const QJsonArray list = JsonOf(units)["units"].toArray();
    // Every read and write here goes to the one simulator, so there is one unit.
    ASSERT_EQ(list.size(), 1);
    const QString mac = list[0]["unit"].toString();
    EXPECT_EQ(list[0]["versions"], 2);
    // lastWritten is the file the write sent, not its copy in the history folder.
    EXPECT_EQ(list[0]["lastWritten"], edited);
    EXPECT_TRUE(mac.startsWith("50:46:4A:")) << mac.toStdString();
    const Ran table = K({"history"});
    // In the plain table, a unit's row starts with its MAC followed by two spaces.
    EXPECT_TRUE(table.out.contains(mac + "  ")) << table.out.toStdString();
    EXPECT_TRUE(table.out.contains(edited)) << table.out.toStdString();

    // The changes read as kivo diff prints them, named and captioned.
    const Ran diff = K({"diff", first, edited});
    // kivo diff exits 4 when the files differ and 0 when they are equal, as the later checks rely
    // on.
    ASSERT_EQ(diff.status, 4);
    EXPECT_EQ(diff.out.count('\n'), 1) << diff.out.toStdString();
    EXPECT_TRUE(diff.out.startsWith("Input 3 Open RIC (txtRIC[9]): ")) << diff.out.toStdString();
    const Ran versions = K({"history", mac});
    ASSERT_EQ(versions.status, 0) << versions.err.toStdString();
    const QStringList lines = versions.out.split('\n');
    ASSERT_GE(lines.size(), 7) << versions.out.toStdString();
    EXPECT_EQ(lines[0], mac + ": 2 versions, newest first");
    EXPECT_TRUE(lines[2].startsWith("Version 2  ")) << lines[2].toStdString();
    // kivo write sends the blocks that differ from what its backup read found.
    EXPECT_TRUE(lines[2].contains("  write changes by ")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(", wrote " + edited)) << lines[2].toStdString();
    // split drops the newline that diff.out ends with, so one is added back before comparing; the
    // change line is the diff line indented by two spaces.
    EXPECT_EQ(lines[3] + '\n', "  " + diff.out);
    EXPECT_TRUE(lines[5].startsWith("Version 1  ")) << lines[5].toStdString();
    EXPECT_TRUE(lines[5].contains("  read by ")) << lines[5].toStdString();
    EXPECT_EQ(lines[6], "  the first version kept");

    // The same by its last three bytes, as JSON.
    const Ran json = K({"history", mac.right(8), "--json"});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonArray entries = JsonOf(json)["versions"].toArray();
    ASSERT_EQ(entries.size(), 2);
    // Newest first, so entry 0 is version 2.
    EXPECT_EQ(entries[0]["number"], 2);
    EXPECT_EQ(entries[0]["action"], "write changes");
    EXPECT_EQ(entries[0]["writtenFile"], edited);
    // The field list kept with the write equals what kivo diff --json reports for the same two
    // files.
    EXPECT_EQ(entries[0]["changes"]["fields"].toArray(),
              JsonOf(K({"diff", "--json", first, edited}))["fields"].toArray());
    EXPECT_EQ(entries[1]["action"], "read");
    EXPECT_EQ(entries[1]["first"], true);
    // The kept copy of the read lies under the default history folder.
    EXPECT_TRUE(
        QFileInfo(entries[1]["file"].toString()).absolutePath().startsWith(DefaultHistory()));
    // Each version is an ordinary configuration file: the read holds what the unit held.
    EXPECT_EQ(K({"diff", entries[1]["file"].toString(), first}).status, 0);

    // A torn last index line is passed over and the line appended again.
    const QString index = DefaultHistory() + "/index.log";
    QByteArray indexBytes = FileBytes(index);
    // Dropping the last 40 bytes cuts the last index entry short and removes its newline.
    indexBytes.chop(40);
    WriteBytes(index, indexBytes);
    const Ran torn = K({"history", mac, "--json"});
    // Both versions still list: the cut line is skipped, the entry is written again, and stderr
    // stays empty.
    EXPECT_EQ(JsonOf(torn)["versions"].toArray().size(), 2);
    EXPECT_TRUE(torn.err.isEmpty()) << torn.err.toStdString();
    EXPECT_EQ(FileBytes(index).count('\n'), 3); // two lines, one torn line closed

    // A version file deleted by hand drops out, with a warning naming it.
    ASSERT_TRUE(QFile::remove(entries[1]["file"].toString()));
    const Ran deleted = K({"history", mac});
    EXPECT_EQ(deleted.status, 0);
    EXPECT_TRUE(deleted.out.startsWith(mac + ": 1 version, newest first\n"))
        << deleted.out.toStdString();
    // The warning gives the full path of the missing file.
    EXPECT_TRUE(deleted.err.contains("warning: " + entries[1]["file"].toString() +
                                     ": the version file is gone"))
        << deleted.err.toStdString();
    // The unit listing counts from the same entries, so its count drops to 1 as well.
    EXPECT_EQ(JsonOf(K({"history", "--json"}))["units"].toArray()[0].toObject()["versions"], 1);
}

TEST_F(HistoryCommands, AVersionIsShownExportedAndCompared) {
    const QString first = dir.filePath("first.Kivo9");
    const QString edited = dir.filePath("edited.Kivo9");
    ASSERT_EQ(Unit("read", {"-o", first}).status, 0);
    ASSERT_TRUE(QFile::copy(first, edited));
    // Changes two fields and writes with --no-backup, so the version kept for the write is
    // labelled "write" rather than the "write changes" seen in the first test.
    ASSERT_EQ(K({"set", edited, "txtRIC[9]=1240", "lstBaudKivo9[1]=19200"}).status, 0);
    ASSERT_EQ(Unit("write", {"--no-backup", edited}).status, 0);
    // Only one unit is in the history, so the MAC is taken from the first entry of the listing.
    const QString mac =
        JsonOf(K({"history", "--json"}))["units"].toArray()[0].toObject()["unit"].toString();

    const Ran show = K({"history", mac, "--show", "1"});
    ASSERT_EQ(show.status, 0) << show.err.toStdString();
    EXPECT_TRUE(show.out.startsWith(mac + ", Version 1  ")) << show.out.toStdString();
    // section('\n', 2) keeps kivo show's output from its third line to the end; that text must
    // appear within the shown version.
    EXPECT_TRUE(show.out.contains(K({"show", first}).out.section('\n', 2)))
        << show.out.toStdString();
    const Ran showJson = K({"history", mac, "--show", "2", "--json"});
    ASSERT_EQ(showJson.status, 0);
    // With --json, "record" holds the same object that kivo export gives for the edited file, and
    // "version" holds the entry for version 2.
    EXPECT_EQ(JsonOf(showJson)["record"].toObject(), JsonOf(K({"export", edited})));
    EXPECT_EQ(JsonOf(showJson)["version"].toObject()["action"], "write");

    const QString exported = dir.filePath("exported.Kivo9");
    // --export needs -o; the written file is an ordinary configuration file.
    const Ran out = K({"history", mac, "--export", "1", "-o", exported});
    ASSERT_EQ(out.status, 0) << out.err.toStdString();
    EXPECT_EQ(out.out, "Version 1 of " + mac + " saved as " + exported + "\n");
    EXPECT_EQ(K({"diff", exported, first}).status, 0);
    // The exported file holds no [History] section, yet it still matches the first read field by
    // field.
    EXPECT_FALSE(FileBytes(exported).contains("[History]"));

    // --diff 1 2 prints exactly what kivo diff prints for the first read against the edited file,
    // and it also exits 4.
    const Ran diff = K({"history", mac, "--diff", "1", "2"});
    EXPECT_EQ(diff.status, 4);
    EXPECT_EQ(diff.out, K({"diff", first, edited}).out);
    // The MAC may follow the version numbers; 2 then 1 reverses the direction, which matches kivo
    // diff of edited against first, and "a" gives the first version named.
    const Ran diffJson = K({"history", "--diff", "2", "1", mac, "--json"});
    EXPECT_EQ(diffJson.status, 4);
    EXPECT_EQ(JsonOf(diffJson)["fields"], JsonOf(K({"diff", "--json", edited, first}))["fields"]);
    EXPECT_EQ(JsonOf(diffJson)["a"], 2);
    // A version compared with itself exits 0.
    EXPECT_EQ(K({"history", mac, "--diff", "2", "2"}).status, 0);

    // Exit 2 means the MAC, unit, version or output was bad, and exit 1 means options were missing
    // or clashed; in each case the message goes to stderr and stdout stays empty.
    struct Case {
        QStringList arguments;
        int status;
        // Text that the error message must contain.
        const char* told;
    } const cases[] = {
        {{"history", "33:44"}, 2, "is not a MAC address"},
        {{"history", "AB:CD:EF"}, 2, "no unit AB:CD:EF in the history"},
        {{"history", mac, "--show", "3"}, 2, "no version 3; the unit has versions 1 to 2"},
        {{"history", mac, "--show", "x"}, 2, "no version x"},
        {{"history", mac, "--export", "1"}, 1, "--export N and -o FILE go together"},
        {{"history", mac, "--diff", "1"}, 1, "give M after the MAC"},
        {{"history", "--show", "1"}, 1, "need a MAC"},
        {{"history", mac, "--show", "1", "--diff", "1", "2"}, 1, "give one of"},
        {{"history", mac, "--export", "1", "-o", dir.path()}, 2, "is a folder"},
    };
    for (const Case& c : cases) {
        const Ran run = K(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.told)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
}

TEST_F(HistoryCommands, AMacWriteIsAVersionOfTheNewAddress) {
    ASSERT_EQ(Unit("read", {"-o", dir.filePath("first.Kivo9")}).status, 0);
    // Writes the low three bytes of the address only; the listing below looks the unit up under
    // the full six-byte address.
    const Ran mac = Unit("mac-write", {"--mac", "12:34:56"});
    ASSERT_EQ(mac.status, 0) << mac.err.toStdString();
    const Ran versions = K({"history", "50:46:4A:12:34:56", "--json"});
    ASSERT_EQ(versions.status, 0) << versions.err.toStdString();
    const QJsonArray entries = JsonOf(versions)["versions"].toArray();
    // The new address has a single version, the MAC write itself.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0]["action"], "MAC write");
    // The version is what the unit now holds: a read adds nothing to it.
    ASSERT_EQ(Unit("read", {"-o", dir.filePath("after.Kivo9")}).status, 0);
    // A read after the MAC write returns just what that version holds, so the count stays at 1,
    // here looked up by the three-byte short form.
    EXPECT_EQ(JsonOf(K({"history", "12:34:56", "--json"}))["versions"].toArray().size(), 1);
    // The kept version equals the later read field by field.
    EXPECT_EQ(K({"diff", entries[0]["file"].toString(), dir.filePath("after.Kivo9")}).status, 0);
    // Two units: the old address holding the first read, and the new one holding the MAC write.
    EXPECT_EQ(JsonOf(K({"history", "--json"}))["units"].toArray().size(), 2);
}

// The option wins over KIVO_HISTORY, which wins over the saved setting; with none of them the
// default data folder is used.
TEST_F(HistoryCommands, TheFolderIsTheOptionTheEnvironmentTheSettingOrTheDataFolder) {
    const QString option = dir.filePath("option"), environment = dir.filePath("environment"),
                  setting = dir.filePath("setting");
    {
        // The block ends before kivo runs, so the setting is already written to the file when kivo
        // reads it.
        QSettings settings(user.SettingsFile(), QSettings::IniFormat);
        settings.setValue("Settings/HistoryFolder", setting);
    }
    // Each case takes away the strongest source the case before it had: option with variable, then
    // variable alone, then only the setting.
    struct Case {
        QStringList extra;
        QString variable;
        QString folder;
    } const cases[] = {
        {{"--history", option}, environment, option},
        {{}, environment, environment},
        {{}, {}, setting},
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.env = user.Environment();
        // An empty variable leaves KIVO_HISTORY out, since Environment() already removes it.
        if (!c.variable.isEmpty()) options.env.insert("KIVO_HISTORY", c.variable);
        // RunChild is called directly because the environment here differs from the one K uses.
        const Ran listed = RunChild(KIVO_PATH, QStringList{"history", "--json"} + c.extra, options);
        ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
        EXPECT_EQ(JsonOf(listed)["folder"], c.folder);
        // A read keeps its version there.
        const Ran read = RunChild(KIVO_PATH,
                                  QStringList{"read", "-p", sim->Device(), "-b", "115200", "-o",
                                              dir.filePath("read.Kivo9")} +
                                      c.extra,
                                  options);
        ASSERT_EQ(read.status, 0) << read.err.toStdString();
        // The read leaves exactly one subfolder in the chosen folder.
        EXPECT_EQ(QDir(c.folder).entryList({"*"}, QDir::Dirs | QDir::NoDotAndDotDot).size(), 1)
            << c.folder.toStdString();
    }
    // With the setting removed, kivo falls back to the default folder.
    QSettings(user.SettingsFile(), QSettings::IniFormat).remove("Settings/HistoryFolder");
    EXPECT_EQ(JsonOf(K({"history", "--json"}))["folder"], DefaultHistory());
    // No read in this test kept anything in the default folder, so it has no index there.
    EXPECT_FALSE(QFileInfo::exists(DefaultHistory() + "/index.log"));
}

// Backups from before the history existed are taken in at the first kivo start that sees them.
TEST_F(HistoryCommands, BackupsOfEarlierReleasesAreTakenInAtFirstStart) {
    ASSERT_TRUE(QDir().mkpath(user.Backups()));
    // The time in each backup's name becomes the time of that version.
    ASSERT_TRUE(QFile::copy(kSample, user.Backups() + "/Kivo9-20250301-101500-000.Kivo9"));
    const QString edited = user.Backups() + "/Kivo9-20250302-101500-000.Kivo9";
    ASSERT_TRUE(QFile::copy(kSample, edited));
    // The copy is made writable so kivo set can change it; it then differs from the first backup
    // in one field.
    QFile::setPermissions(edited, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(K({"set", edited, "txtRIC[9]=1240"}).status, 0);

    const Ran first = K({"history", "--json"});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    // The notice goes to stderr and gives the number of backups taken in.
    EXPECT_TRUE(first.err.contains("took 2 earlier backups into the unit history"))
        << first.err.toStdString();
    const QJsonArray units = JsonOf(first)["units"].toArray();
    ASSERT_EQ(units.size(), 1);
    EXPECT_EQ(units[0]["versions"], 2);
    const Ran versions = K({"history", units[0]["unit"].toString()});
    // Version 2's time in the listing comes from the backup's file name, and its change line is
    // indented by two spaces.
    EXPECT_TRUE(versions.out.contains("Version 2  2025-03-02 10:15:00  read by "))
        << versions.out.toStdString();
    EXPECT_TRUE(versions.out.contains("  Input 3 Open RIC (txtRIC[9]): "))
        << versions.out.toStdString();

    // Once only, also after a read has added its backup: the read (the sample again) is the
    // third version, and its backup is not taken in a second time.
    ASSERT_EQ(Unit("read", {"-o", dir.filePath("read.Kivo9")}).status, 0);
    // No second notice: the backups were taken in once, and the read's backup is not taken in
    // again.
    const Ran again = K({"history", "--json"});
    EXPECT_FALSE(again.err.contains("took")) << again.err.toStdString();
    // The read adds a third version, because it holds the sample, which differs from the edited
    // newest version.
    EXPECT_EQ(JsonOf(again)["units"].toArray()[0].toObject()["versions"], 3);
}

} // namespace
} // namespace kivo::test
