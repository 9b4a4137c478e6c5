// SPDX-License-Identifier: GPL-3.0-or-later
// Saving under faults: a save killed at any moment, a full disk and a read-only folder always
// leave the old complete file (or the new one), never a mix, and a failed save says why.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <set>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Processes.h"
#include "ToolFiles.h"

namespace kivo::test {
namespace {

// Two configurations that differ in many places, so that a mix of them would show.
ConfigurationRecord Variant(int n) {
    ConfigurationRecord r = StartupRecord();
    for (std::size_t k = 3; k < 27; ++k) {
        r.txtRIC[k] = std::string(7, static_cast<char>('1' + n));
        r.txtMsg[k] = std::string(60, static_cast<char>('a' + n));
    }
    r.txtMAC[5] = n ? "FF" : "00";
    return r;
}

// Saves `records` over `path` in turn, forever; writes a byte to `done` after each save.
[[noreturn]] void SaveForever(const std::string& path, std::vector<ConfigurationRecord> records,
                              int done) {
    EepromImage image{};
    for (std::size_t i = 0;; ++i) {
        ConfigurationRecord record = records[i % records.size()];
        if (!WriteProfile(path, record, image).ok) _exit(3);
        const char tick = 1;
        if (write(done, &tick, 1) != 1) _exit(4);
    }
}

TEST(KilledSave, LeavesTheOldOrTheNewFileWhole) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("unit.Kivo9").toStdString();
    const std::vector<ConfigurationRecord> records{Variant(0), Variant(1)};
    // The two complete files a save can leave.
    std::set<QByteArray> whole;
    EepromImage image{};
    for (int pass = 0; pass < 2; ++pass)
        for (ConfigurationRecord record : records) {
            ASSERT_TRUE(WriteProfile(path, record, image).ok);
            whole.insert(FileBytes(QString::fromStdString(path)));
        }
    ASSERT_EQ(whole.size(), 2u);

    std::mt19937 random(20240501);
    std::set<QByteArray> seen;
    constexpr int kRounds = 60;
    for (int round = 0; round < kRounds; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            SaveForever(path, records, pipeFds[1]);
        }
        close(pipeFds[1]);
        // Once the child has saved at least once, kill it at a random moment of a later save.
        char tick = 0;
        ASSERT_EQ(read(pipeFds[0], &tick, 1), 1) << "the saving child ended";
        usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed on its own: " << status;
        close(pipeFds[0]);

        const QByteArray text = FileBytes(QString::fromStdString(path));
        ASSERT_TRUE(whole.contains(text))
            << "round " << round << ": a mixed or partial file of " << text.size() << " bytes";
        seen.insert(text);
        EXPECT_TRUE(Open(QString::fromStdString(path)).result.ok);
    }
    // Both files were left at some point: the kills landed at different moments.
    EXPECT_EQ(seen.size(), 2u);
}

// A small file system of its own, mounted for the test; needs root (or the capability).
class SmallDisk {
  public:
    explicit SmallDisk(const char* options) : path_(dir_.path().toStdString()) {
        mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, options) == 0;
        if (!mounted_) why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    QString FilePath(const char* name) const { return dir_.filePath(name); }
    bool MakeReadOnly() {
        return mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Takes every free byte.
    void Fill() {
        QFile filler(FilePath("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray chunk(1024, 'x');
        while (filler.write(chunk) == chunk.size() && filler.flush()) {
        }
        filler.close();
        QFile more(FilePath("more"));
        ASSERT_TRUE(!more.open(QIODevice::WriteOnly) || more.write(chunk) < chunk.size() ||
                    !more.flush());
    }
    QString Path() const { return dir_.path(); }

  private:
    QTemporaryDir dir_;
    std::string path_;
    bool mounted_ = false;
    std::string why_;
};

// A folder the failing saves go into.
struct SaveFolder {
    QString dir;
    QString FilePath(const char* name) const { return dir + "/" + name; }
    QStringList Files() const { return QDir(dir).entryList(QDir::Files); }
};

// A saved file in the folder; then `spoil` makes saving impossible; then a save must fail with a
// reason, from the library and from kivo set alike, and leave the file as it was.
void ExpectFailedSaveKeepsTheFile(const SaveFolder& folder, const std::function<void()>& spoil,
                                  const char* reason) {
    const QString path = folder.FilePath("unit.Kivo9");
    ConfigurationRecord record = Variant(0);
    EepromImage image{};
    ASSERT_TRUE(WriteProfile(path.toStdString(), record, image).ok);
    const QByteArray before = FileBytes(path);
    spoil();
    const QStringList files = folder.Files();

    ConfigurationRecord changed = Variant(1);
    EepromImage changedImage = image;
    const FileResult save = WriteProfile(path.toStdString(), changed, changedImage);
    EXPECT_FALSE(save.ok) << "a save that could not be written reported success";
    EXPECT_FALSE(save.refused);
    EXPECT_TRUE(save.error.find(path.toStdString()) != std::string::npos) << save.error;
    EXPECT_TRUE(save.error.find(reason) != std::string::npos) << save.error;
    EXPECT_PRED_FORMAT2(SameImage, changedImage, image)
        << "a failed save changed the caller's image";

    const Finished set = Kivo({"set", path, "txtRIC[3]=1234"});
    EXPECT_EQ(set.status, 3) << set.err.toStdString();
    EXPECT_TRUE(set.err.contains(reason)) << set.err.toStdString();

    EXPECT_EQ(FileBytes(path), before) << "a failed save replaced the file";
    EXPECT_EQ(folder.Files(), files) << "a failed save left a file behind";
}

SaveFolder On(const SmallDisk& disk) {
    return {disk.Path()};
}

// A file-size limit (RLIMIT_FSIZE) for this process and the programs it starts, with SIGXFSZ
// ignored, so a write past the limit fails with EFBIG as a write to a full disk fails with
// ENOSPC; any user may set it. Both are put back when the object goes.
class FileSizeLimit {
  public:
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    void Set(rlim_t bytes) {
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0) << std::strerror(errno);
    }

  private:
    rlimit old_{};
    void (*oldSignal_)(int) = SIG_DFL;
};

// The bytes of a configuration file pass through a buffer before the disk, so the failing write
// is the one that empties it just before the new file takes the old one's name.
TEST(FileTooLarge, SaveFailsWithAReasonAndKeepsTheOldFile) {
    QTemporaryDir dir;
    FileSizeLimit limit;
    ExpectFailedSaveKeepsTheFile(
        {dir.path()}, [&] { limit.Set(4096); }, std::strerror(EFBIG));
}

// kivo export -o replaces its file through the other atomic save (the read backups and
// kivo-sim's EEPROM file go the same way): the record's JSON is smaller than the file's buffer, so
// the write that fails is the one that empties the buffer before the new file takes the name.
TEST(FileTooLarge, ExportOverAFileFailsWithAReasonAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString out = dir.filePath("site.json");
    const Finished first = Kivo({"export", "--new", "-o", out});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    const QByteArray before = FileBytes(out);
    const QString config =
        SaveImage(dir, "site.Kivo9", StartupImage([](ConfigurationRecord& r) { r = Variant(1); }));
    const Finished json = Kivo({"export", config});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    ASSERT_GT(json.out.toUtf8().size(), before.size() + 1024) << "the new file is not larger";
    ASSERT_LT(json.out.toUtf8().size(), 16 * 1024) << "the new file does not fit the buffer";
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);

    FileSizeLimit limit;
    limit.Set(static_cast<rlim_t>(before.size() + 1024));
    const Finished run = Kivo({"export", config, "-o", out});
    EXPECT_EQ(run.status, 3) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(out + " cannot be written: " + std::strerror(EFBIG)))
        << run.err.toStdString();
    EXPECT_EQ(FileBytes(out), before) << "a failed export replaced the file";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), files) << "a failed export left a file";
}

TEST(FullDisk, SaveFailsWithAReasonAndKeepsTheOldFile) {
    SmallDisk disk("size=64k,mode=0700");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    ExpectFailedSaveKeepsTheFile(
        On(disk), [&] { disk.Fill(); }, "No space left on device");
}

TEST(ReadOnlyFolder, SaveFailsWithAReasonAndKeepsTheOldFile) {
    if (geteuid() != 0) {
        // Without root the folder's permissions hold: a read-only file in it stays as it was
        // (a writable one is written in place, see SaveAttributesTest).
        QTemporaryDir dir;
        const QString path = dir.filePath("unit.Kivo9");
        ConfigurationRecord record = Variant(0);
        EepromImage image{};
        ASSERT_TRUE(WriteProfile(path.toStdString(), record, image).ok);
        const QByteArray before = FileBytes(path);
        ASSERT_EQ(chmod(path.toLocal8Bit().constData(), 0444), 0);
        ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), 0555), 0);
        ConfigurationRecord changed = Variant(1);
        const FileResult save = WriteProfile(path.toStdString(), changed, image);
        chmod(dir.path().toLocal8Bit().constData(), 0755);
        EXPECT_FALSE(save.ok);
        EXPECT_FALSE(save.error.empty());
        EXPECT_EQ(FileBytes(path), before);
        return;
    }
    // Root writes into any folder whatever its permissions: a read-only mount holds.
    SmallDisk disk("size=256k,mode=0755");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    ExpectFailedSaveKeepsTheFile(
        On(disk), [&] { ASSERT_TRUE(disk.MakeReadOnly()) << std::strerror(errno); },
        "not writable");
}

} // namespace
} // namespace kivo::test
