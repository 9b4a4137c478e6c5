// SPDX-License-Identifier: GPL-3.0-or-later
// Which file Save writes, whether "edited" shows, whether closing asks and what the status line
// says of the unit, after every command from every state of the window; and the ways a file
// was lost or misplaced before these had one owner each.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>

#include "ConfigurationFile.h"
#include "RecentFiles.h"
#include "RecordDefaults.h"
#include "UnitFixture.h"

namespace kivo::editor::test {
namespace {

// The unit state the status line shows.
enum class Unit { None, Read, Written, Differs };

const char* Name(Unit unit) {
    switch (unit) {
    case Unit::None:
        return "nothing";
    case Unit::Read:
        return "read";
    case Unit::Written:
        return "written";
    case Unit::Differs:
        return "differs";
    }
    return "";
}

class DocumentStateTest : public UnitWindowTest {
  protected:
    void SetUp() override {
        UnitWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        MakeFiles();
    }
    // Files a and b as every test starts from; c is where Save As saves.
    void MakeFiles() {
        a = MakeFile("site-a.Kivo9", "0001111");
        b = MakeFile("site-b.Kivo9", "0002222");
        c_ = folder.path() + "/site-c.Kivo9";
        QFile::remove(c_);
    }

    // A configuration file whose Input 1 Open RIC is `ric`.
    QString MakeFile(const QString& name, const std::string& ric) {
        ConfigurationRecord r = StartupRecord();
        r.txtRIC[3] = ric;
        EepromImage image{};
        const QString path = folder.path() + "/" + name;
        EXPECT_TRUE(WriteProfile(path.toStdString(), r, image).ok);
        return path;
    }
    std::string StoredRic(const QString& path) {
        EepromImage image{};
        ConfigurationRecord r = StartupRecord();
        EXPECT_TRUE(ReadProfile(path.toStdString(), image, r).ok);
        return r.txtRIC[3];
    }

    bool EditedShown() {
        QApplication::processEvents(); // the edit check runs after the change's event
        return !window->findChild<QLabel*>("lblEdited")->isHidden();
    }
    Unit UnitShown() {
        QApplication::processEvents();
        const QLabel* label = window->findChild<QLabel*>("lblUnitState");
        if (label->isHidden()) return Unit::None;
        const QString text = label->text();
        if (text.startsWith("unit: read ")) return Unit::Read;
        if (text.startsWith("unit: written and verified ")) return Unit::Written;
        if (text == "unit differs from the form") return Unit::Differs;
        ADD_FAILURE() << "unit state: " << text.toStdString();
        return Unit::None;
    }
    // The file Save writes: a, b or c by letter, "" when Save asks for one.
    QString SaveTarget() {
        const QString path = window->document().savePath();
        for (const auto& [letter, file] : {std::pair{"a", a}, {"b", b}, {"c", c_}})
            if (path == file) return letter;
        EXPECT_TRUE(path.isEmpty()) << path.toStdString();
        return "";
    }

    bool Drop(QWidget* target, const QString& path) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QApplication::processEvents(); // the file opens once the drop has finished
        return drop.isAccepted();
    }
    QAction* Action(const char* name) { return window->findChild<QAction*>(name); }
    void Undo() { Action("MenuEditUndo")->trigger(); }
    void Redo() { Action("MenuEditRedo")->trigger(); }

    QTemporaryDir folder;
    QString a, b, c_;
};

TEST_F(DocumentStateTest, EveryCommandFromEveryState) {
    // The test's own type: its lambdas reach the fixture's members through it.
    using T = std::remove_reference_t<decltype(*this)>;
    struct State {
        const char* name;
        std::function<void(T&)> enter;
        QString save;
        bool edited;
        Unit unit;
    };

    struct Command {
        const char* name;
        std::function<void(T&)> run;
    };

    // Expected after a command: which file Save writes, "edited", the unit state.
    struct After {
        QString save;
        bool edited;
        Unit unit;
    };

    const State states[] = {
        {"untitled clean", [](T&) {}, "", false, Unit::None},
        {"untitled edited", [](T& t) { t.c().txtRIC[6]->setText("0003333"); }, "", true,
         Unit::None},
        {"file clean", [](T& t) { ASSERT_TRUE(t.window->document().openFile(t.a)); }, "a", false,
         Unit::None},
        {"file edited",
         [](T& t) {
             ASSERT_TRUE(t.window->document().openFile(t.a));
             t.c().txtRIC[6]->setText("0003333");
         },
         "a", true, Unit::None},
        {"just read",
         [](T& t) {
             ASSERT_TRUE(t.window->document().openFile(t.a));
             t.Click(t.c().cmdGet);
         },
         "a", true, Unit::Read},
        {"just written",
         [](T& t) {
             ASSERT_TRUE(t.window->document().openFile(t.a));
             t.c().txtRIC[6]->setText("0003333");
             t.Click(t.c().cmdPut);
         },
         "a", true, Unit::Written},
    };
    const Command commands[] = {
        {"New", [](T& t) { t.Action("MenuFileNew")->trigger(); }},
        {"Open",
         [](T& t) {
             t.answers.push_back(t.b);
             t.Action("MenuFileOpen")->trigger();
         }},
        {"Open Recent",
         [](T& t) {
             QAction* entry = nullptr;
             for (QAction* action : t.window->findChild<QMenu*>("MenuFileRecent")->actions())
                 if (action->data().toString() == t.b) entry = action;
             ASSERT_NE(entry, nullptr);
             entry->trigger();
         }},
        {"drop", [](T& t) { ASSERT_TRUE(t.Drop(t.window->centralWidget(), t.b)); }},
        {"Save",
         [](T& t) {
             t.answers.push_back(t.c_); // asked for only when untitled
             t.Action("MenuFileSave")->trigger();
         }},
        {"Save As",
         [](T& t) {
             t.answers.push_back(t.c_);
             t.Action("MenuFileSaveAs")->trigger();
         }},
        {"Read", [](T& t) { t.Click(t.c().cmdGet); }},
        {"Write",
         [](T& t) {
             // Untitled, the image holds no configuration yet: Write is not offered.
             if (t.window->document().imageLoaded())
                 t.Click(t.c().cmdPut);
             else
                 EXPECT_FALSE(t.c().cmdPut->isEnabled());
         }},
        {"Write Changes",
         [](T& t) {
             // Offered as Write is; after a Read or a write there is nothing to send.
             QAction* action = t.Action("MenuToolsWriteChanges");
             EXPECT_EQ(action->isEnabled(), t.c().cmdPut->isEnabled());
             if (!action->isEnabled()) return;
             QSignalSpy done(t.window.get(), &MainWindow::unitCommandFinished);
             action->trigger();
             ASSERT_TRUE(done.wait(kUnitCommandTimeoutMs));
             QApplication::processEvents();
         }},
        {"Undo", [](T& t) { t.Undo(); }},
        {"Undo, Redo",
         [](T& t) {
             t.Undo();
             t.Redo();
         }},
        {"Compare, take all",
         [](T& t) {
             QAction* compare = t.Action("MenuToolsCompare");
             QSignalSpy done(t.window.get(), &MainWindow::unitCommandFinished);
             compare->trigger();
             ASSERT_TRUE(done.wait(kUnitCommandTimeoutMs));
             QApplication::processEvents();
             if (CompareDialog* dialog = t.window->compareTool().dialog()) {
                 dialog->findChild<QPushButton*>("cmdTakeAll")->click();
                 dialog->reject();
             }
         }},
    };
    // Rows: per state, what each command (in the order above) leaves.
    const std::vector<std::vector<After>> expected = {
        // untitled clean
        {{"", false, Unit::None},
         {"b", false, Unit::None},
         {"b", false, Unit::None},
         {"b", false, Unit::None},
         {"c", false, Unit::None},
         {"c", false, Unit::None},
         {"", true, Unit::Read},
         {"", false, Unit::None},
         {"", false, Unit::None},
         {"", false, Unit::None},
         {"", false, Unit::None},
         {"", true, Unit::None}},
        // untitled edited
        {{"", false, Unit::None},
         {"b", false, Unit::None},
         {"b", false, Unit::None},
         {"b", false, Unit::None},
         {"c", false, Unit::None},
         {"c", false, Unit::None},
         {"", true, Unit::Read},
         {"", true, Unit::None},
         {"", true, Unit::None},
         {"", false, Unit::None},
         {"", true, Unit::None},
         {"", true, Unit::None}},
        // file clean: undo reaches back no further than the Open
        {{"", false, Unit::None},
         {"b", false, Unit::None},
         {"b", false, Unit::None},
         {"b", false, Unit::None},
         {"a", false, Unit::None},
         {"c", false, Unit::None},
         {"a", true, Unit::Read},
         {"a", false, Unit::Written},
         {"a", false, Unit::Written},
         {"a", false, Unit::None},
         {"a", false, Unit::None},
         {"a", true, Unit::None}},
        // file edited
        {{"", false, Unit::None},
         {"b", false, Unit::None},
         {"b", false, Unit::None},
         {"b", false, Unit::None},
         {"a", false, Unit::None},
         {"c", false, Unit::None},
         {"a", true, Unit::Read},
         {"a", true, Unit::Written},
         {"a", true, Unit::Written},
         {"a", false, Unit::None},
         {"a", true, Unit::None},
         {"a", true, Unit::None}},
        // just read: the unit's values are edits of the file's form
        {{"", false, Unit::Differs},
         {"b", false, Unit::Differs},
         {"b", false, Unit::Differs},
         {"b", false, Unit::Differs},
         {"a", false, Unit::Read},
         {"c", false, Unit::Read},
         {"a", true, Unit::Read},
         {"a", true, Unit::Written},
         {"a", true, Unit::Read},
         {"a", false, Unit::Differs},
         {"a", true, Unit::Read},
         {"a", true, Unit::Read}},
        // just written: the file still holds what it held
        {{"", false, Unit::Differs},
         {"b", false, Unit::Differs},
         {"b", false, Unit::Differs},
         {"b", false, Unit::Differs},
         {"a", false, Unit::Written},
         {"c", false, Unit::Written},
         {"a", true, Unit::Read},
         {"a", true, Unit::Written},
         {"a", true, Unit::Written},
         {"a", false, Unit::Differs},
         {"a", true, Unit::Written},
         {"a", true, Unit::Written}},
    };
    for (std::size_t s = 0; s < std::size(states); ++s) {
        const State& state = states[s];
        // The state itself, and whether closing from it asks.
        for (bool close : {false, true}) {
            SCOPED_TRACE(std::string(state.name) + (close ? ", close" : ""));
            StartUnit(); // a unit and files as no row before has left them
            MakeFiles();
            SaveRecentFiles({b});
            Open(false);
            window->show();
            Connect();
            state.enter(*this);
            QApplication::processEvents(); // as between a user's steps
            EXPECT_EQ(SaveTarget(), state.save);
            EXPECT_EQ(EditedShown(), state.edited);
            EXPECT_EQ(Name(UnitShown()), Name(state.unit));
            if (close) {
                saveAnswers.push_back(SaveAnswer::Cancel);
                window->close();
                EXPECT_EQ(questions.size(), state.edited ? 1u : 0u);
                EXPECT_EQ(window->isVisible(), state.edited);
            }
            window->prompts().askSave = [](const QString&) { return SaveAnswer::Discard; };
            window->close();
            window.reset();
            questions.clear();
            TakeMessages();
        }
        for (std::size_t k = 0; k < std::size(commands); ++k) {
            SCOPED_TRACE(std::string(state.name) + ", " + commands[k].name);
            StartUnit(); // a unit and files as no row before has left them
            MakeFiles();
            SaveRecentFiles({b});
            Open(false);
            window->show();
            Connect();
            state.enter(*this);
            QApplication::processEvents(); // as between a user's steps
            saveAnswers.assign(2, SaveAnswer::Discard);
            commands[k].run(*this);
            const After& after = expected[s][k];
            EXPECT_EQ(SaveTarget(), after.save);
            EXPECT_EQ(EditedShown(), after.edited);
            EXPECT_EQ(Name(UnitShown()), Name(after.unit));
            // Closing asks exactly while "edited" shows.
            questions.clear();
            saveAnswers.assign(1, SaveAnswer::Cancel);
            window->close();
            EXPECT_EQ(questions.size(), after.edited ? 1u : 0u);
            EXPECT_EQ(window->isVisible(), after.edited);
            window->prompts().askSave = [](const QString&) { return SaveAnswer::Discard; };
            window->close();
            window.reset();
            questions.clear();
            answers.clear();
            TakeMessages();
            QFile::remove(c_);
        }
    }
}

// Untitled edits, then Open with Discard, then Ctrl+Z: the history starts at the Open, and
// Save writes the opened file's own values back to it.
TEST_F(DocumentStateTest, UndoAfterOpenNeverMakesSaveOverwriteTheFile) {
    Open(true);
    Activate();
    TypeInto(c().txtRIC[3], "0008888");
    QTest::keyClick(c().txtRIC[3], Qt::Key_Tab);
    saveAnswers.push_back(SaveAnswer::Discard);
    answers.push_back(a);
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(c().txtFileName->text(), "site-a.Kivo9");
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(c().txtRIC[3]->text(), "0001111");
    EXPECT_FALSE(EditedShown());
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(StoredRic(a), "0001111");
}

// New and Open replace what the status line said of the file before.
TEST_F(DocumentStateTest, NewAndOpenReplaceTheStatusLine) {
    Open(true);
    ASSERT_TRUE(window->document().openFile(a));
    ASSERT_TRUE(window->statusBar()->currentMessage().startsWith("Opened "));
    window->MenuFileNew_Click();
    EXPECT_EQ(window->statusBar()->currentMessage(), "New configuration");
}

// A repeat time the unit keeps in 10 s steps: the status line of the save says what was stored.
TEST_F(DocumentStateTest, SaveSaysWhatARoundedRepeatTimeWasStoredAs) {
    Open(true);
    ASSERT_TRUE(window->document().openFile(a));
    c().txtRepTimeOpen[0]->setText("25");
    window->MenuFileSave_Click();
    const QString stored = c().txtRepTimeOpen[0]->text();
    EXPECT_NE(stored, "25");
    const QString line = window->statusBar()->currentMessage();
    EXPECT_TRUE(line.startsWith("Saved ")) << line.toStdString();
    EXPECT_TRUE(line.endsWith(" stored as " + stored + ")")) << line.toStdString();
}

// With no folder remembered, the first file dialog starts in the user's documents folder, not
// in the program's own.
TEST_F(DocumentStateTest, TheFirstFileDialogStartsInTheDocumentsFolder) {
    Open(true);
    window->MenuFileOpen_Click();
    ASSERT_EQ(dialogs.size(), 1u);
    const QString documents = QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/");
    EXPECT_EQ(dialogs[0].directory, documents);
    EXPECT_NE(dialogs[0].directory,
              QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/"));
}

// A read while the form holds edits, and the close button pressed during it: once the read has
// ended, the close asks as any close does, and Cancel keeps the window.
TEST_F(DocumentStateTest, ClosingDuringAnExchangeAsksOnceItHasEnded) {
    StartUnit(DistinctUnitImage(), true); // paced: the read takes seconds
    Open(true);
    Activate();
    Connect();
    c().txtRIC[6]->setText("0003333");
    QSignalSpy done(window.get(), &MainWindow::unitCommandFinished);
    c().cmdGet->click();
    ASSERT_TRUE(window->unit().isBusy());
    saveAnswers.push_back(SaveAnswer::Cancel);
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->statusBar()->currentMessage(),
              "Closing when the exchange with the unit has finished");
    EXPECT_TRUE(questions.empty());
    ASSERT_TRUE(done.wait(kUnitCommandTimeoutMs));
    QApplication::processEvents();
    EXPECT_EQ(questions, std::vector<QString>{"Untitled"});
    EXPECT_TRUE(window->isVisible());
}

// After Write the file still holds its old values: "edited" stays, closing asks, and the status
// line says apart what the unit holds.
TEST_F(DocumentStateTest, WriteChangesTheUnitStateNotTheFileState) {
    StartUnit();
    Open(true);
    window->show();
    Connect();
    ASSERT_TRUE(window->document().openFile(a));
    c().txtRIC[3]->setText("0004444");
    Click(c().cmdPut);
    ASSERT_EQ(window->statusBar()->currentMessage(), "Written and verified");
    EXPECT_TRUE(EditedShown());
    EXPECT_TRUE(window->document().isEdited());
    EXPECT_EQ(Name(UnitShown()), Name(Unit::Written));
    EXPECT_EQ(StoredRic(a), "0001111");
    saveAnswers.push_back(SaveAnswer::Cancel);
    window->MenuFileExit_Click();
    EXPECT_EQ(questions, std::vector<QString>{"site-a.Kivo9"});
    EXPECT_TRUE(window->isVisible());
    // The form moves away from what was written: the unit's state says so.
    c().txtRIC[3]->setText("0005555");
    EXPECT_EQ(Name(UnitShown()), Name(Unit::Differs));
}

} // namespace
} // namespace kivo::editor::test
