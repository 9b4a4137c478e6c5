// SPDX-License-Identifier: GPL-3.0-or-later
// The status line: a long message (a backup's path) is shortened in the middle with the whole
// message in the tool tip; short ones are shown whole. Also the per-user data folder, which
// names the program once and takes over what earlier releases kept one folder deeper.
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStatusBar>

#include "EditorFixture.h"
#include "GlobalErrorHandler.h"

namespace kivo::editor::test {
namespace {

using StatusLineTest = EditorTest;

// The 120 repeated characters make the message longer than the status bar can show whole.
TEST_F(StatusLineTest, LongMessagesAreElidedInTheMiddleWithTheWholeInTheToolTip) {
    Open(true);
    Activate();
    const QString path = "/home/technician/.local/share/Kivo-Dovi/backups/" + QString(120, 'x') +
                         "/2024-05-01_14-03-07 Trelliwave Mk9.Kivo9";
    const QString message = "Read complete; backup saved as " + path;
    window->statusBar()->showMessage(message);
    const QString shown = window->statusBar()->currentMessage();
    // The shown text keeps both ends, the start of the sentence and the file name, and replaces
    // the middle with one ellipsis character (U+2026).
    EXPECT_NE(shown, message);
    EXPECT_TRUE(shown.startsWith("Read complete; backup saved as /home")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("Trelliwave Mk9.Kivo9")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    // The whole message is kept only in the tool tip.
    EXPECT_EQ(window->statusBar()->toolTip(), message);

    // A message short enough to fit is shown unchanged and clears the tool tip left by the long
    // one.
    window->statusBar()->showMessage("Saved site.Kivo9");
    EXPECT_EQ(window->statusBar()->currentMessage(), "Saved site.Kivo9");
    EXPECT_EQ(window->statusBar()->toolTip(), "");
}

// The program's data folder and the debug file both sit directly under the generic data location,
// with the program named once in the path.
TEST_F(StatusLineTest, DataFolderNamesTheProgramOnceAndTakesOverTheEarlierOne) {
    Open(true);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
              data + "/Kivo-Dovi");
    EXPECT_EQ(QString::fromStdString(DefaultDebugFilePath()), data + "/Kivo-Dovi/Kivo.dbg");
    // The window is closed before the earlier layout is built, so the next Open finds it and takes
    // it over.
    window.reset();

    // The earlier layout repeated the program name, one folder deeper than the current one.
    const QString earlier = data + "/Kivo-Dovi/Kivo-Dovi";
    ASSERT_TRUE(QDir().mkpath(earlier + "/backups"));
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(earlier + "/backups/2023-01-01_10-00-00 old.Kivo9", "old backup");
    write(earlier + "/backups/clash.Kivo9", "earlier");
    // The same file name exists in both folders, to check what happens on a clash.
    QDir().mkpath(data + "/Kivo-Dovi/backups");
    write(data + "/Kivo-Dovi/backups/clash.Kivo9", "current");

    // Reopening moves the backup with no counterpart up into the current folder; on a clash the
    // current file keeps its content and the earlier one stays where it was.
    Open(true);
    QFile moved(data + "/Kivo-Dovi/backups/2023-01-01_10-00-00 old.Kivo9");
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "old backup");
    QFile kept(data + "/Kivo-Dovi/backups/clash.Kivo9");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "current");
    EXPECT_TRUE(QFile::exists(earlier + "/backups/clash.Kivo9")) << "nothing is overwritten";
    EXPECT_FALSE(QFile::exists(earlier + "/backups/2023-01-01_10-00-00 old.Kivo9"));
    // The left-over earlier folder is removed so later tests in the same run start without it.
    QDir(earlier).removeRecursively();
}

} // namespace
} // namespace kivo::editor::test
