// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a configuration file over an old one keeps its permissions, owner and group, never
// makes a read-only file writable, and writes in place (saying so) where the folder allows no
// new file.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "ConfigurationFile.h"
#include "RecordDefaults.h"

namespace kivo {
namespace {

// Saves a configuration file over an existing one and checks the file system afterwards. Mode bits
// survive the save, and so do owner and group when running as root. A read-only file is refused
// with a message and keeps its mode. When the folder cannot take a new file, the existing file is
// overwritten in place, keeping its inode, and notAtomic says so. A read-only file, or a new file,
// in such a folder is refused. SetUp writes a startup file, SaveWithRic rewrites it with one RIC,
// and StoredRic reads that RIC back to show whether the save landed.
struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// Makes a folder refuse new files for as long as it lives: immutable for root (who may create
// files anywhere), without write permission for anyone else.
class LockedFolder {
  public:
    // Root ignores permission bits, so for root the folder is made immutable with chattr; anyone
    // else is left with owner read and search only. locked_ records whether this worked, so a test
    // can skip where neither works.
    explicit LockedFolder(const QString& path) : path_(path) {
        if (::geteuid() == 0)
            locked_ = QProcess::execute("chattr", {"+i", path_}) == 0;
        else
            locked_ = QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner);
    }
    // Undoes the lock only if it was set, restoring owner read, write and search so the temporary
    // folder can be removed afterwards.
    ~LockedFolder() {
        if (!locked_) return;
        if (::geteuid() == 0)
            QProcess::execute("chattr", {"-i", path_});
        else
            QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool locked() const { return locked_; }

  private:
    QString path_;
    bool locked_ = false;
};

class SaveAttributesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("site.Kivo9").toStdString();
        ConfigurationRecord r = StartupRecord();
        EepromImage image{};
        ASSERT_TRUE(WriteProfile(path, r, image).ok);
    }
    FileResult SaveWithRic(const std::string& ric) {
        ConfigurationRecord r = StartupRecord();
        r.txtRIC[3] = ric;
        EepromImage image{};
        return WriteProfile(path, r, image);
    }
    std::string StoredRic() {
        ConfigurationRecord r = StartupRecord();
        EepromImage image{};
        EXPECT_TRUE(ReadProfile(path, image, r).ok);
        return r.txtRIC[3];
    }

    QTemporaryDir dir;
    std::string path;
};

TEST_F(SaveAttributesTest, PermissionsAreKept) {
    // The RIC carries the mode's decimal value, so each save stores something new. For example,
    // 0600 is 384 and gives 0000384, which proves the new contents landed along with the kept
    // mode.
    for (const mode_t mode : {0600, 0640, 0664, 0620, 0606}) {
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        const FileResult saved = SaveWithRic("0000" + std::to_string(mode));
        ASSERT_TRUE(saved.ok) << saved.error;
        EXPECT_TRUE(saved.notAtomic.empty()) << saved.notAtomic;
        EXPECT_EQ(StatOf(path).st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(StoredRic(), "0000" + std::to_string(mode));
    }
}

TEST_F(SaveAttributesTest, ReadOnlyFileIsRefusedAndStaysReadOnly) {
    ASSERT_EQ(StoredRic(), "0000000");
    // The save must fail, mention read-only, and leave the mode as set. The mode is opened to 0600
    // afterwards only so the old RIC can be read back.
    for (const mode_t mode : {0444, 0400, 0000}) {
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        const FileResult saved = SaveWithRic("0000042");
        EXPECT_FALSE(saved.ok);
        EXPECT_NE(saved.error.find("read-only"), std::string::npos) << saved.error;
        EXPECT_EQ(StatOf(path).st_mode & 07777, mode);
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        EXPECT_EQ(StoredRic(), "0000000");
    }
}

TEST_F(SaveAttributesTest, OwnerAndGroupAreKept) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file another owner";
    ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0660), 0);
    const FileResult saved = SaveWithRic("0000042");
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_TRUE(saved.notAtomic.empty()) << saved.notAtomic;
    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_uid, 4321u);
    EXPECT_EQ(after.st_gid, 4322u);
    EXPECT_EQ(after.st_mode & 07777, 0660u);
    EXPECT_EQ(StoredRic(), "0000042");
}

TEST_F(SaveAttributesTest, FolderWithoutNewFilesIsWrittenInPlaceAndSaysSo) {
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // The inode is taken before locking. Matching it afterwards shows the same file was
    // overwritten rather than replaced.
    const ino_t inode = StatOf(path).st_ino;
    LockedFolder lock(dir.path());
    if (!lock.locked()) GTEST_SKIP() << "the folder cannot be locked here";
    const FileResult saved = SaveWithRic("0000042");
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_NE(saved.notAtomic.find("not atomically"), std::string::npos) << saved.notAtomic;
    EXPECT_NE(saved.notAtomic.find("folder"), std::string::npos) << saved.notAtomic;
    EXPECT_EQ(StatOf(path).st_ino, inode);
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
    EXPECT_EQ(StoredRic(), "0000042");
    // No temporary file may be left beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"site.Kivo9"});

    // Shorter contents leave nothing of the old file behind.
    const QByteArray longer = [&] {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // This second save also runs while the folder is locked, so it too goes in place.
    ASSERT_TRUE(SaveWithRic("0000007").ok);
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.size(), longer.size());
    EXPECT_EQ(StoredRic(), "0000007");
}

TEST_F(SaveAttributesTest, FolderWithoutNewFilesAndReadOnlyFileIsRefused) {
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    LockedFolder lock(dir.path());
    if (!lock.locked()) GTEST_SKIP() << "the folder cannot be locked here";
    // With the folder locked and the file read-only there is no way to write, so the save fails
    // and the mode stays as it was.
    const FileResult saved = SaveWithRic("0000042");
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0444u);
}

TEST_F(SaveAttributesTest, NewFileInALockedFolderIsRefused) {
    LockedFolder lock(dir.path());
    if (!lock.locked()) GTEST_SKIP() << "the folder cannot be locked here";
    ConfigurationRecord r = StartupRecord();
    EepromImage image{};
    // A file that does not exist yet cannot be written in place, so the locked folder refuses it
    // and no file is left behind.
    const FileResult saved = WriteProfile(dir.filePath("new.Kivo9").toStdString(), r, image);
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(QFile::exists(dir.filePath("new.Kivo9")));
}

} // namespace
} // namespace kivo
