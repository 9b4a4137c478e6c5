// SPDX-License-Identifier: GPL-3.0-or-later
// Unsaved edits are never lost without a question: Exit (menu, Ctrl+X, the close button), New
// and Open ask "Save changes to NAME?" while the form holds edits; the status line shows the
// file's name and whether the form is edited. Also the file named on the command line.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "ConfigurationFile.h"
#include "EditorFixture.h"
#include "ImageFile.h"
#include "RecordDefaults.h"
#include "SimThread.h"
#include "UnitFixture.h"

namespace kivo::editor::test {
namespace {

// Each test gets its own temporary folder, so files made by MakeFile and saved by the window never
// mix between tests.
class EditStateTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The temporary folder must exist before any test builds a path in it, or every write and
        // read below would fail for an unrelated reason.
        ASSERT_TRUE(folder.isValid());
    }

    // A configuration file whose Input 1 Open RIC is `ric`.
    QString MakeFile(const QString& name, const std::string& ric = "1234567") {
        // Starts from the startup record so every other field matches a fresh form, and only slot
        // 3 of txtRIC, the field EditThenCtrlX types into, differs.
        ConfigurationRecord r = StartupRecord();
        r.txtRIC[3] = ric;
        EepromImage image{};
        const QString path = folder.path() + "/" + name;
        // EXPECT rather than ASSERT, so the path is still returned and a failed write shows up
        // again in the later StoredRic check.
        EXPECT_TRUE(WriteProfile(path.toStdString(), r, image).ok);
        return path;
    }
    // Reads the file back with ReadProfile and returns slot 3's RIC, so tests check what reached
    // the disk rather than what the form shows.
    std::string StoredRic(const QString& path) {
        EepromImage image{};
        ConfigurationRecord r = StartupRecord();
        EXPECT_TRUE(ReadProfile(path.toStdString(), image, r).ok);
        return r.txtRIC[3];
    }

    // Labels are found by object name on the main window, so the names used here must match the
    // labels' objectName values.
    QLabel* Label(const char* name) { return window->findChild<QLabel*>(name); }
    QString FileLabel() { return Label("lblCurrentFile")->text(); }
    // isHidden rather than isVisible, so the answer does not depend on whether the window itself
    // is shown.
    bool EditedShown() {
        QApplication::processEvents(); // the edit check runs after the change's event
        return !Label("lblEdited")->isHidden();
    }

    // Types a RIC into Input 1 Open, then presses Ctrl+X in that field as a user cutting would.
    void EditThenCtrlX(const QString& ric = "1654321") {
        // Typing goes through key events, so the field's own change handling runs. Ctrl+X then
        // goes to that same field, and the tests show it still reaches Exit from inside a text
        // field.
        TypeInto(c().txtRIC[3], ric);
        QTest::keyClick(c().txtRIC[3], Qt::Key_X, Qt::ControlModifier);
    }

    // QTemporaryDir removes the folder and its files when the fixture is destroyed.
    QTemporaryDir folder;
};

// With nothing typed, Ctrl+X leaves at once: no question is recorded and the window is hidden.
TEST_F(EditStateTest, NoQuestionWithoutEdits) {
    Open(true);
    Activate();
    QTest::keyClick(c().txtRIC[3], Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(questions.empty());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(EditStateTest, CtrlXInRicFieldWithEditsAsksAndCancelKeepsWindowAndEdits) {
    Open(true);
    Activate();
    // One Cancel is queued for the save question. The question names "Untitled" because no file is
    // open. Cancel must keep the typed text and the edited flag, and show no message.
    saveAnswers.push_back(SaveAnswer::Cancel);
    EditThenCtrlX();
    ASSERT_EQ(questions, std::vector<QString>{"Untitled"});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(c().txtRIC[3]->text(), "1654321");
    EXPECT_TRUE(window->document().isEdited());
    EXPECT_TRUE(messages.empty());
}

TEST_F(EditStateTest, SaveSavesThenExits) {
    // The file holds 1234567 in slot 3, so finding 0001240 afterwards proves Save wrote the form
    // before the window closed.
    const QString path = MakeFile("site.Kivo9");
    Open(true);
    Activate();
    ASSERT_TRUE(window->document().openFile(path));
    saveAnswers.push_back(SaveAnswer::Save);
    EditThenCtrlX("0001240");
    ASSERT_EQ(questions, std::vector<QString>{"site.Kivo9"});
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(StoredRic(path), "0001240");
}

// Save runs the same check as leaving the field. A short RIC is padded before it is written. A
// refused one stops both the save and the exit and produces exactly one message.
TEST_F(EditStateTest, SaveChecksTheFieldBeingTyped) {
    const QString path = MakeFile("site.Kivo9");
    Open(true);
    Activate();
    ASSERT_TRUE(window->document().openFile(path));
    saveAnswers.push_back(SaveAnswer::Save);
    EditThenCtrlX("1240"); // shown as 0001240 once checked
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(StoredRic(path), "0001240");

    // A second window is opened in the same test and reuses the file saved above.
    Open(true);
    Activate();
    ASSERT_TRUE(window->document().openFile(path));
    saveAnswers.push_back(SaveAnswer::Save);
    EditThenCtrlX("2007664"); // a reserved RIC: refused, nothing saved, the window stays
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(messages.size(), 1u);
    // Still 0001240 from the first half, so the refused value never reached the file.
    EXPECT_EQ(StoredRic(path), "0001240");
}

TEST_F(EditStateTest, SaveOfAnUntitledFormAsksForAFileAndStaysWhenThatIsCancelled) {
    Open(true);
    Activate();
    saveAnswers.push_back(SaveAnswer::Save);
    EditThenCtrlX(); // the save dialog is cancelled (no answer queued)
    // Saving an untitled form needs a path, so exactly one Save file dialog is recorded. With it
    // cancelled, the exit is abandoned and the edits remain.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, FileDialogKind::Save);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->document().isEdited());

    const QString path = folder.path() + "/new.Kivo9";
    // For the second try, answers supplies the path the save dialog returns and saveAnswers the
    // reply to the repeated question.
    answers.push_back(path);
    saveAnswers.push_back(SaveAnswer::Save);
    window->close();
    EXPECT_FALSE(window->isVisible());
    // 1654321 is EditThenCtrlX's default. It was typed in the first attempt and kept through the
    // cancelled one.
    EXPECT_EQ(StoredRic(path), "1654321");
}

TEST_F(EditStateTest, DiscardExitsAndLeavesTheFile) {
    const QString path = MakeFile("site.Kivo9");
    Open(true);
    Activate();
    ASSERT_TRUE(window->document().openFile(path));
    saveAnswers.push_back(SaveAnswer::Discard);
    EditThenCtrlX();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_FALSE(window->isVisible());
    // Discard closes without writing, so the file keeps the RIC MakeFile gave it.
    EXPECT_EQ(StoredRic(path), "1234567");
}

TEST_F(EditStateTest, EveryWayOutAsks) {
    struct Case {
        const char* what;
        // leave performs one way of leaving the form, and what names that way in failure output.
        std::function<void(MainWindow&)> leave;
    };
    const Case cases[] = {
        {"close button", [](MainWindow& w) { w.close(); }},
        {"Exit", [](MainWindow& w) { w.fileAction("MenuFileExit")->trigger(); }},
        {"New", [](MainWindow& w) { w.fileAction("MenuFileNew")->trigger(); }},
        {"Open", [](MainWindow& w) { w.fileAction("MenuFileOpen")->trigger(); }},
    };
    for (const Case& k : cases) {
        // Each case opens a fresh window and clears the recorded questions and dialogs, so every
        // count below belongs to that case alone.
        Open(true);
        Activate();
        questions.clear();
        dialogs.clear();
        c().txtMsg[3]->setText("Edited by code"); // a change from code is an edit too
        saveAnswers.push_back(SaveAnswer::Cancel);
        k.leave(*window);
        EXPECT_EQ(questions.size(), 1u) << k.what;
        EXPECT_TRUE(window->isVisible()) << k.what;
        EXPECT_TRUE(dialogs.empty()) << k.what << ": Cancel keeps the open dialog away";
        EXPECT_EQ(c().txtMsg[3]->text(), "Edited by code") << k.what;
    }
}

TEST_F(EditStateTest, NewAfterDiscardClearsTheFormAndTheEditState) {
    Open(true);
    // No Activate here: the change comes from code, and the menu handler is called directly rather
    // than through an action.
    c().txtMsg[3]->setText("Lost on purpose");
    EXPECT_TRUE(EditedShown());
    saveAnswers.push_back(SaveAnswer::Discard);
    window->MenuFileNew_Click();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(c().txtMsg[3]->text(), "");
    EXPECT_FALSE(window->document().isEdited());
    // The status label must clear together with the document flag, not just the form fields.
    EXPECT_FALSE(EditedShown());
    window->MenuFileNew_Click();
    // Discard reset the edit state, so the form now matches a new one and the count stays at one.
    EXPECT_EQ(questions.size(), 1u) << "nothing to ask about";
}

TEST_F(EditStateTest, FileNameAndEditStateFollowOpenEditsAndSave) {
    const QString path = MakeFile("site.Kivo9");
    Open(true);
    EXPECT_EQ(FileLabel(), "Untitled");
    EXPECT_FALSE(EditedShown());
    // The title stays the same throughout. The file name and edit state appear only in the status
    // line labels.
    EXPECT_EQ(window->windowTitle(), "Kivo-Dovi 3.0");

    // answers supplies the path the Open dialog returns.
    answers.push_back(path);
    window->MenuFileOpen_Click();
    EXPECT_EQ(FileLabel(), "site.Kivo9");
    EXPECT_FALSE(EditedShown());

    c().txtRIC[3]->setText("0000042");
    EXPECT_TRUE(EditedShown());
    c().txtRIC[3]->setText("1234567"); // back as opened: nothing to save
    EXPECT_FALSE(EditedShown());
    // A list selection counts as an edit just as text does.
    c().lstFunc[3]->setCurrentIndex(3);
    EXPECT_TRUE(EditedShown());
    EXPECT_EQ(window->windowTitle(), "Kivo-Dovi 3.0");

    // Save reuses the opened path, so the name label is unchanged and the edited marker clears.
    window->MenuFileSave_Click();
    EXPECT_FALSE(EditedShown());
    EXPECT_EQ(FileLabel(), "site.Kivo9");

    const QString other = folder.path() + "/other.Kivo9";
    // Flipping the box is an edit whatever its saved state was.
    c().chkPocsInv->setChecked(!c().chkPocsInv->isChecked());
    EXPECT_TRUE(EditedShown());
    answers.push_back(other);
    // Save As takes its path from answers and makes it the current file, which the label then
    // names.
    window->MenuFileSaveAs_Click();
    EXPECT_EQ(FileLabel(), "other.Kivo9");
    EXPECT_FALSE(EditedShown());
}

// These controls are left out of the edit check: changing them leaves isEdited false.
TEST_F(EditStateTest, PortChoicesAndVersionLinesAreNotEdits) {
    Open(true);
    c().lstBaudPC->setCurrentIndex(5);
    c().txtVer[0]->setText("Trelliwave Mk9 Version 3.10");
    EXPECT_FALSE(window->document().isEdited());
}

TEST_F(EditStateTest, StartFileIsOpenedAsOpenWouldOpenIt) {
    const QString path = MakeFile("start.Kivo9", "0000777");
    // The start file is given through the window options. processEvents lets any queued opening
    // work finish before the checks.
    Open(true, [&](WindowOptions& o) { o.startFile = path; });
    QApplication::processEvents();
    EXPECT_EQ(c().txtFileName->text(), "start.Kivo9");
    EXPECT_EQ(c().txtRIC[3]->text(), "0000777");
    // currentPath holds the folder with a trailing slash, not the full file path.
    EXPECT_EQ(window->document().currentPath(), folder.path() + "/");
    EXPECT_TRUE(window->document().imageLoaded());
    EXPECT_FALSE(window->document().isEdited());
    EXPECT_EQ(FileLabel(), "start.Kivo9");
    EXPECT_TRUE(messages.empty());
}

TEST_F(EditStateTest, RefusedStartFileIsToldAndChangesNothing) {
    // A hand-written file that the reader refuses, as the single message naming it shows.
    const QString path = folder.path() + "/broken.Kivo9";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[EEprom]\r\nContents=12\r\n");
    file.close();
    Open(true, [&](WindowOptions& o) { o.startFile = path; });
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains("broken.Kivo9"));
    // A refused start file leaves the form untitled: no name filled in and no image loaded.
    EXPECT_EQ(c().txtFileName->text(), "");
    EXPECT_FALSE(window->document().imageLoaded());
    EXPECT_EQ(FileLabel(), "Untitled");
}

// Read and a verified Write leave the form as the unit holds it: not edited.
TEST_F(EditStateTest, ReadAndVerifiedWriteChangeTheUnitStateNotTheEditState) {
    sim::DriverOptions options;
    // The driver line speed matches the PC baud chosen in the form below, so the window and the
    // simulated unit can talk.
    options.line.baudRate = 9600;
    // DistinctUnitImage gives the unit a configuration unlike the form's, so Read is seen to
    // replace the typed message.
    sim::SimThread unit({}, options, DistinctUnitImage());
    // The window finds the simulated device through this variable. It is unset at the end so later
    // tests do not see it.
    qputenv("KIVO_COM1", QByteArray::fromStdString(unit.DevicePath()));
    Open(true);
    window->show();
    c().lstBaudPC->setCurrentText("9600");
    // Each command runs in the background. The spy waits up to 60 seconds for unitCommandFinished,
    // then processEvents lets the status labels update.
    const auto run = [&](UnitCommand command) {
        QSignalSpy done(window.get(), &MainWindow::unitCommandFinished);
        window->startUnitCommand(command);
        ASSERT_TRUE(done.wait(60000));
        QApplication::processEvents();
    };
    run(UnitCommand::Connect);
    ASSERT_TRUE(window->unit().isConnected());
    c().txtMsg[3]->setText("Edited before the read");
    EXPECT_TRUE(EditedShown());
    // The unit's configuration is not the untitled form's: still edited.
    run(UnitCommand::Read);
    EXPECT_NE(c().txtMsg[3]->text(), "Edited before the read");
    EXPECT_TRUE(EditedShown());
    EXPECT_TRUE(Label("lblUnitState")->text().startsWith("unit: read "));

    c().txtMsg[3]->setText("Written to the unit");
    EXPECT_TRUE(EditedShown());
    // Once the form is changed after a read, the unit label reports that the two differ.
    EXPECT_EQ(Label("lblUnitState")->text(), "unit differs from the form");
    run(UnitCommand::Write);
    // A verified write brings the unit in line with the form but not the file, so the form stays
    // edited.
    EXPECT_TRUE(EditedShown());
    EXPECT_TRUE(Label("lblUnitState")->text().startsWith("unit: written and verified "));
    EXPECT_EQ(c().txtMsg[3]->text(), "Written to the unit");
    run(UnitCommand::Connect); // disconnects: what the unit holds is no longer known
    EXPECT_TRUE(Label("lblUnitState")->isHidden());
    saveAnswers.push_back(SaveAnswer::Cancel);
    window->close();
    // Closing still asks about Untitled, which shows that neither Read nor Write counted as a
    // save.
    EXPECT_EQ(questions, std::vector<QString>{"Untitled"});
    EXPECT_TRUE(window->isVisible());
    qunsetenv("KIVO_COM1");
}

} // namespace
} // namespace kivo::editor::test
