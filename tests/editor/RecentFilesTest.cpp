// SPDX-License-Identifier: GPL-3.0-or-later
// File, Open Recent: the last eight files opened or saved, most recent first, kept in the
// settings; opening one asks before edits are lost, and one that has gone leaves the list.
// A configuration file dropped onto the window (also onto a text field) is opened the same way.
#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "ConfigurationFile.h"
#include "EditorFixture.h"
#include "FileDrop.h"
#include "RecordDefaults.h"
#include "ToolFiles.h"

namespace kivo::editor::test {
namespace {

// Fixture for the recent-files tests: each test gets its own temporary folder for the
// configuration files it makes, plus helpers that reach the Open Recent submenu and its numbered
// entries and that simulate a drag and drop onto any widget.
class RecentFilesTest : public EditorTest {
  protected:
    // Asserting here stops every test before it tries to write a file into a folder that could not
    // be made.
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }
    // A configuration file whose Input 1 Open RIC is `ric`.
    QString MakeFile(const QString& name, const std::string& ric = "0001234") {
        return kivo::test::MakeFile(folder, name,
                                    [&](ConfigurationRecord& r) { r.txtRIC[3] = ric; });
    }
    QMenu* RecentMenu() { return window->findChild<QMenu*>("MenuFileRecent"); }
    // Entry i is the i-th most recent file counting from 0, while its caption counts from 1. For
    // example, with the list {b, a}, entry 0 reads "&1 " followed by b's path.
    QAction* RecentEntry(int i) {
        return window->findChild<QAction*>(QStringLiteral("MenuFileRecent_%1").arg(i));
    }

    // Drags `urls` over `target` and drops them there; true when the drag was accepted.
    bool Drop(QWidget* target, const QList<QUrl>& urls) {
        QMimeData mime;
        mime.setUrls(urls);
        // The first URL also goes in as text. A text field could paste that text if the window let
        // the field take the drop, and the drop onto txtMsg below checks that it does not.
        mime.setText(urls.isEmpty() ? QString() : urls[0].toString());
        const QPoint at = target->rect().center();
        // Both copy and move are offered, so the window may accept either.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A refused enter sends no drop and ends as not accepted, as a real drag would.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QApplication::processEvents(); // the file opens once the drop has finished
        return drop.isAccepted();
    }

    // The folder is removed with its contents when the fixture is destroyed, so no test sees
    // another test's files.
    QTemporaryDir folder;
};

TEST_F(RecentFilesTest, OpenedAndSavedFilesAreListedMostRecentFirstAndKept) {
    const QString a = MakeFile("a.Kivo9"), b = MakeFile("b.Kivo9");
    Open(true);
    EXPECT_EQ(RecentMenu()->title(), "Open &Recent");
    // Before any file is opened the list is empty and Clear is disabled.
    EXPECT_TRUE(window->document().recentFiles().isEmpty());
    EXPECT_FALSE(window->findChild<QAction*>("MenuFileRecentClear")->isEnabled());

    ASSERT_TRUE(window->document().openFile(a));
    ASSERT_TRUE(window->document().openFile(b));
    EXPECT_EQ(window->document().recentFiles(), QStringList({b, a}));
    EXPECT_EQ(RecentEntry(0)->text(), "&1 " + b);
    // Reopening a moves it from second place to the top: {b, a} becomes {a, b}, not {a, b, a}.
    ASSERT_TRUE(window->document().openFile(a)); // again: to the top, not twice
    EXPECT_EQ(window->document().recentFiles(), QStringList({a, b}));
    const QString c = folder.path() + "/c.Kivo9";
    // This is queued as the path the Save As asks for, so the save writes c and puts it first.
    answers.push_back(c);
    window->MenuFileSaveAs_Click();
    EXPECT_EQ(window->document().recentFiles(), QStringList({c, a, b}));

    // A new run lists the same files.
    window->close();
    // A fresh window reads the list back from the settings.
    Open(true);
    EXPECT_EQ(window->document().recentFiles(), QStringList({c, a, b}));

    window->findChild<QAction*>("MenuFileRecentClear")->trigger();
    EXPECT_TRUE(window->document().recentFiles().isEmpty());
    window->close();
    // Clearing is stored too, so the next run starts with an empty list.
    Open(true);
    EXPECT_TRUE(window->document().recentFiles().isEmpty());
}

TEST_F(RecentFilesTest, EightAtMost) {
    Open(true);
    QStringList opened;
    for (int i = 0; i < 10; ++i) {
        // Prepending keeps opened most recent first, the same order the list uses.
        opened.prepend(MakeFile(QStringLiteral("site%1.Kivo9").arg(i)));
        ASSERT_TRUE(window->document().openFile(opened.front()));
    }
    // After ten opens only site9 down to site2 remain; site1 and site0 have dropped off the end.
    EXPECT_EQ(window->document().recentFiles(), opened.mid(0, 8));
    EXPECT_EQ(RecentEntry(7)->text(), "&8 " + opened[7]);
}

TEST_F(RecentFilesTest, ChoosingAnEntryOpensItAndAsksBeforeEditsAreLost) {
    const QString a = MakeFile("a.Kivo9", "0001111"), b = MakeFile("b.Kivo9", "0002222");
    Open(true);
    ASSERT_TRUE(window->document().openFile(a));
    ASSERT_TRUE(window->document().openFile(b));
    c().txtRIC[6]->setText("0003333");

    saveAnswers.push_back(SaveAnswer::Cancel);
    // With the list {b, a}, entry 1 is a. Cancel answers the question about the edited b, so b and
    // the edit to txtRIC[6] both stay.
    RecentEntry(1)->trigger();
    // The question names the file whose edits would be lost, b, not the file being opened.
    EXPECT_EQ(questions, std::vector<QString>{"b.Kivo9"});
    EXPECT_EQ(c().txtRIC[3]->text(), "0002222");
    EXPECT_EQ(c().txtRIC[6]->text(), "0003333");

    saveAnswers.push_back(SaveAnswer::Discard);
    // Cancel left the list unchanged, so entry 1 is still a; Discard drops the edit and opens it.
    RecentEntry(1)->trigger();
    EXPECT_EQ(c().txtRIC[3]->text(), "0001111");
    EXPECT_EQ(c().txtFileName->text(), "a.Kivo9");
    EXPECT_FALSE(window->document().isEdited());
    // Opening a moves it to the top: {b, a} becomes {a, b}.
    EXPECT_EQ(window->document().recentFiles(), QStringList({a, b}));
}

TEST_F(RecentFilesTest, AFileThatHasGoneIsToldAndLeavesTheList) {
    const QString a = MakeFile("a.Kivo9"), b = MakeFile("b.Kivo9");
    Open(true);
    ASSERT_TRUE(window->document().openFile(a));
    ASSERT_TRUE(window->document().openFile(b));
    ASSERT_TRUE(QFile::remove(a));
    const ConfigurationRecord before = window->form().record();
    // Entry 1 is a, which is now deleted from disk. The result is one message, the form keeps the
    // record it had, and a leaves the list while b stays.
    RecentEntry(1)->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(window->form().record(), before);
    EXPECT_EQ(window->document().recentFiles(), QStringList({b}));
}

TEST_F(RecentFilesTest, ADroppedFileOpensAlsoOverATextField) {
    const QString a = MakeFile("a.Kivo9", "0004444"), b = MakeFile("b.Kivo9", "0005555");
    Open(true);
    Activate();
    // A drop on the central widget opens the file as Open would: its contents, its bare name in
    // txtFileName and its place in the list.
    ASSERT_TRUE(Drop(window->centralWidget(), {QUrl::fromLocalFile(a)}));
    EXPECT_EQ(c().txtRIC[3]->text(), "0004444");
    EXPECT_EQ(c().txtFileName->text(), "a.Kivo9");
    EXPECT_EQ(window->document().recentFiles(), QStringList({a}));

    ShowTabOf(c().txtMsg[3]);
    // txtMsg[3] is a text field that would otherwise take the dropped text. Its tab is shown first
    // so the field is visible when the drop arrives.
    ASSERT_TRUE(Drop(c().txtMsg[3], {QUrl::fromLocalFile(b)}));
    EXPECT_EQ(c().txtRIC[3]->text(), "0005555");
    EXPECT_EQ(c().txtMsg[3]->text(), ""); // not the file's path as text
    EXPECT_TRUE(messages.empty());
}

TEST_F(RecentFilesTest, ADropAsksBeforeEditsAreLost) {
    const QString a = MakeFile("a.Kivo9", "0004444");
    Open(true);
    Activate();
    c().txtRIC[6]->setText("0003333");
    saveAnswers.push_back(SaveAnswer::Cancel);
    // The drop itself is accepted even though Cancel then keeps the file from opening.
    ASSERT_TRUE(Drop(window->centralWidget(), {QUrl::fromLocalFile(a)}));
    // An unsaved form is asked about as "Untitled". After Cancel, the default RIC and the edit in
    // txtRIC[6] both remain.
    EXPECT_EQ(questions, std::vector<QString>{"Untitled"});
    EXPECT_EQ(c().txtRIC[3]->text(), "0000000");
    EXPECT_EQ(c().txtRIC[6]->text(), "0003333");
}

TEST_F(RecentFilesTest, OnlyOneConfigurationFileIsTaken) {
    const QString a = MakeFile("a.Kivo9"), b = MakeFile("b.Kivo9");
    // An empty file of another kind, used by the first case.
    QFile other(folder.path() + "/notes.txt");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    struct Case {
        const char* name;
        QList<QUrl> urls;
    };
    // Each case must be refused: a file of another kind, more than one file, and a URL that is not
    // a local file.
    const Case cases[] = {
        {"another kind of file", {QUrl::fromLocalFile(other.fileName())}},
        {"two files", {QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}},
        {"a web address", {QUrl("https://example.com/site.Kivo9")}},
    };
    Open(true);
    Activate();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Drop is false whether the enter or the drop itself was refused. The file name staying
        // empty shows that nothing was opened.
        EXPECT_FALSE(Drop(window->centralWidget(), test.urls));
        EXPECT_EQ(c().txtFileName->text(), "");
    }
    // With no mime data at all there is no configuration file to take.
    EXPECT_EQ(DraggedConfiguration(nullptr), "");
}

} // namespace
} // namespace kivo::editor::test
