// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of the form: typing is one step per field until the focus moves on; a list
// choice, a check box or an option is one step; Copy, Increment and the synthesizer are one
// step each; New and Open start a new history. Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z work also from
// inside a text field, the Edit menu names the step, values come back through the field checks, and
// undoing back to what was saved clears "edited".
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUndoStack>

#include "ConfigurationFile.h"
#include "EditorFixture.h"
#include "FormHistory.h"
#include "RecordDefaults.h"
#include "ToolFiles.h"

namespace kivo::editor::test {
namespace {

class UndoTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }
    QAction* Action(const char* name) { return window->findChild<QAction*>(name); }
    QString UndoCaption() { return Action("MenuEditUndo")->text(); }
    QString RedoCaption() { return Action("MenuEditRedo")->text(); }
    // Steps taken so far; changes settle once their event has finished.
    int Steps() {
        QApplication::processEvents();
        return window->document().history().stack().count();
    }
    // The keys as a user presses them, to whatever has the focus.
    void Press(QKeySequence keys) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        const QKeyCombination chord = keys[0];
        QTest::keyClick(target, chord.key(), chord.keyboardModifiers());
        QApplication::processEvents();
    }
    void Undo() { Press(QKeySequence(Qt::CTRL | Qt::Key_Z)); }
    void Redo() { Press(QKeySequence(Qt::CTRL | Qt::Key_Y)); }
    bool EditedShown() {
        QApplication::processEvents();
        return !window->findChild<QLabel*>("lblEdited")->isHidden();
    }
    QString MakeFile(const QString& name, const std::string& ric) {
        return kivo::test::MakeFile(folder, name, [&](ConfigurationRecord& r) {
            r.txtRIC[3] = ric;
            r.txtMsg[3] = "Fire alarm hall";
            r.txtMAC[5] = "0A";
        });
    }

    QTemporaryDir folder;
};

TEST_F(UndoTest, TypingIsOneStepPerFieldAndTheKeysWorkFromInsideAField) {
    Open(false);
    Activate();
    const ConfigurationRecord start = window->form().record();
    EXPECT_EQ(UndoCaption(), "&Undo");
    EXPECT_FALSE(Action("MenuEditUndo")->isEnabled());

    TypeInto(c().txtRIC[3], "12");
    QTest::keyClicks(c().txtRIC[3], "40");
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(UndoCaption(), "&Undo Input 1 Open RIC");
    TypeInto(c().txtMsg[3], "Gate ");
    QTest::keyClicks(c().txtMsg[3], "open");
    // Leaving the RIC field completed it to 0001240: still the one step of that field.
    EXPECT_EQ(c().txtRIC[3]->text(), "0001240");
    EXPECT_EQ(Steps(), 2);
    EXPECT_EQ(UndoCaption(), "&Undo Input 1 Open message");
    const ConfigurationRecord typed = window->form().record();

    Undo(); // Ctrl+Z inside the message field undoes the form's step, not the field's own
    EXPECT_EQ(c().txtMsg[3]->text(), QString::fromStdString(start.txtMsg[3]));
    EXPECT_EQ(c().txtRIC[3]->text(), "0001240");
    EXPECT_EQ(RedoCaption(), "&Redo Input 1 Open message");
    Undo();
    EXPECT_EQ(window->form().record(), start);
    EXPECT_FALSE(Action("MenuEditUndo")->isEnabled());

    Redo(); // Ctrl+Y
    EXPECT_EQ(c().txtRIC[3]->text(), "0001240");
    Press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_EQ(window->form().record(), typed);
    EXPECT_FALSE(Action("MenuEditRedo")->isEnabled());
    EXPECT_TRUE(messages.empty());
}

TEST_F(UndoTest, TypingInTheSameFieldAgainAfterLeavingItIsANewStep) {
    Open(false);
    Activate();
    TypeInto(c().txtRIC[3], "1240");
    TypeInto(c().txtMsg[3], "Gate");
    TypeInto(c().txtRIC[3], "1250");
    TypeInto(c().txtMsg[3], "Gate open");
    EXPECT_EQ(Steps(), 4);
    Undo();
    Undo();
    EXPECT_EQ(c().txtRIC[3]->text(), "0001240");
    EXPECT_EQ(c().txtMsg[3]->text(), "Gate");
}

// A field left for a control that takes no typing (a list, a check box), unchanged, and typed in
// again: the first visit's step is still the last one, and the second visit must not join it.
class UndoVisitTest : public UndoTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UndoVisitTest, TypingAgainAfterVisitingIsANewStep) {
    Open(false);
    Activate();
    auto* ric = window->findChild<QLineEdit*>("txtRIC_3");
    auto* visited = window->findChild<QWidget*>(GetParam());
    ASSERT_TRUE(ric && visited);
    const QString start = ric->text();
    TypeInto(ric, "1240");
    ShowTabOf(visited);
    visited->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), visited);
    EXPECT_EQ(Steps(), 1); // the visit changed nothing
    TypeInto(ric, "1250");
    EXPECT_EQ(Steps(), 2);
    EXPECT_EQ(UndoCaption(), "&Undo Input 1 Open RIC");

    Undo(); // Ctrl+Z in the field: the second visit only
    EXPECT_EQ(ric->text(), "0001240");
    Undo();
    EXPECT_EQ(ric->text(), start);
    EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Controls, UndoVisitTest,
                         ::testing::Values("lstFunc_3", "lstBaudKivo9_1", "chkPocsInv"),
                         [](const auto& param) { return std::string(param.param); });

TEST_F(UndoTest, TypingBackToTheStartLeavesNoStep) {
    Open(false);
    Activate();
    const QString before = c().txtMsg[3]->text();
    TypeInto(c().txtMsg[3], "x");
    QTest::keyClick(c().txtMsg[3], Qt::Key_Backspace);
    QTest::keyClicks(c().txtMsg[3], before);
    EXPECT_EQ(Steps(), 0);
    EXPECT_FALSE(Action("MenuEditUndo")->isEnabled());
}

// A change of one control, made as a click or choice of the user would make it.
struct ControlCase {
    const char* name;
    std::function<void(FormControls&)> change;
    const char* caption;
};

class UndoControlTest : public UndoTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(UndoControlTest, IsOneStepThatUndoesAndRedoes) {
    Open(false);
    Activate();
    const ConfigurationRecord before = window->form().record();
    GetParam().change(c());
    const ConfigurationRecord after = window->form().record();
    ASSERT_NE(after, before);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(UndoCaption(), QString("&Undo ") + GetParam().caption);
    Action("MenuEditUndo")->trigger();
    EXPECT_EQ(window->form().record(), before);
    Action("MenuEditRedo")->trigger();
    EXPECT_EQ(window->form().record(), after);
    EXPECT_EQ(Steps(), 1);
    EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Controls, UndoControlTest,
    ::testing::Values(
        ControlCase{"FunctionList", [](FormControls& f) { f.lstFunc[3]->setCurrentIndex(2); },
                    "Input 1 Open function"},
        ControlCase{"PortRateList", [](FormControls& f) { f.lstBaudKivo9[1]->setCurrentIndex(4); },
                    "Port 2 baud rate"},
        ControlCase{"CheckBox", [](FormControls& f) { f.chkPocsInv->click(); }, "POCSAG inverted"},
        ControlCase{"TransmitterOption", [](FormControls& f) { f.optSynth->click(); },
                    "Transmitter Type"},
        ControlCase{"SpacingOption", [](FormControls& f) { f.optChanSpace[0]->click(); },
                    "Channel Spacing"}),
    [](const auto& param) { return std::string(param.param.name); });

// A command that changes many fields, run as its menu entry or button runs it.
struct CommandCase {
    const char* name;
    // Prepares the form (steps of their own), then runs the command.
    std::function<void(UndoTest&, MainWindow&, FormControls&)> run;
    const char* caption;
};

class UndoCommandTest : public UndoTest, public ::testing::WithParamInterface<CommandCase> {
  public:
    using UndoTest::answers;
    using UndoTest::MakeFile;
};

TEST_P(UndoCommandTest, IsOneStepWithItsName) {
    Open(false);
    Activate();
    c().optSynth->click(); // the synthesizer in use; an edit of its own
    c().txtRIC[3]->setText("0001240");
    c().lstBaud[28]->setCurrentIndex(2);
    const int stepsBefore = Steps();
    const ConfigurationRecord before = window->form().record();

    GetParam().run(*this, *window, c());
    const ConfigurationRecord after = window->form().record();
    ASSERT_NE(after, before);
    EXPECT_EQ(Steps(), stepsBefore + 1);
    EXPECT_EQ(UndoCaption(), QString("&Undo ") + GetParam().caption);

    Action("MenuEditUndo")->trigger();
    EXPECT_EQ(window->form().record(), before);
    Action("MenuEditRedo")->trigger();
    EXPECT_EQ(window->form().record(), after);
    EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, UndoCommandTest,
    ::testing::Values(
        CommandCase{"Copy", [](UndoTest&, MainWindow&, FormControls& f) { f.cmdSetRates->click(); },
                    "Copy"},
        CommandCase{"Increment",
                    [](UndoTest&, MainWindow&, FormControls& f) { f.cmdMACincrement->click(); },
                    "Increment"},
        CommandCase{"FrequencyStep",
                    [](UndoTest&, MainWindow&, FormControls& f) { f.cmdFAdd4->click(); },
                    "Synth-Tx Frequency"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(UndoTest, UndoBackToTheSavedFormClearsEdited) {
    const QString path = MakeFile("site.Kivo9", "0001240");
    Open(true);
    Activate();
    ASSERT_TRUE(window->document().openFile(path));
    EXPECT_FALSE(EditedShown());
    TypeInto(c().txtRIC[3], "2222");
    c().lstFunc[3]->setFocus();
    EXPECT_TRUE(EditedShown());
    Undo();
    EXPECT_FALSE(EditedShown());
    EXPECT_FALSE(window->document().isEdited());
    Redo();
    EXPECT_TRUE(EditedShown());
    EXPECT_EQ(c().txtRIC[3]->text(), "0002222");

    // The history starts at the opening: undo reaches no further, and the form stays the file's.
    Undo();
    Undo();
    EXPECT_FALSE(window->document().isEdited());
    EXPECT_EQ(c().txtRIC[3]->text(), "0001240");
}

// New and Open start a new document: its history starts empty, whatever came before.
TEST_F(UndoTest, NewAndOpenStartANewHistory) {
    const QString path = MakeFile("site.Kivo9", "0007777");
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"New", [&] { window->MenuFileNew_Click(); }},
        {"Open",
         [&] {
             answers.push_back(path);
             window->MenuFileOpen_Click();
         }},
    };
    for (const auto& [name, run] : commands) {
        SCOPED_TRACE(name);
        Open(false);
        Activate();
        c().txtRIC[3]->setText("0001240");
        c().lstBaud[28]->setCurrentIndex(2);
        ASSERT_GT(Steps(), 0);
        saveAnswers.push_back(SaveAnswer::Discard);
        run();
        const ConfigurationRecord after = window->form().record();
        EXPECT_EQ(Steps(), 0);
        EXPECT_FALSE(Action("MenuEditUndo")->isEnabled());
        Undo();
        EXPECT_EQ(window->form().record(), after);
        EXPECT_FALSE(window->document().isEdited());
        EXPECT_TRUE(messages.empty());
        window.reset();
    }
}

TEST_F(UndoTest, AnInvalidValueBeingTypedStopsAnUndoElsewhere) {
    Open(false);
    Activate();
    c().lstFunc[3]->setCurrentIndex(2);
    TypeInto(c().txtRIC[6], "1");       // a step of its own, then leave it for the RIC field below
    TypeInto(c().txtRIC[3], "2007664"); // in the block reserved for the idle codeword
    // Undo of the RIC typing takes the invalid value away without a word.
    Undo();
    EXPECT_EQ(c().txtRIC[3]->text(), "0000000");
    EXPECT_TRUE(messages.empty());
    // Redo brings it back through the field's check: told, and the focus stays in the field.
    Redo();
    EXPECT_EQ(c().txtRIC[3]->text(), "2007664");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), c().txtRIC[3]);
    messages.clear();

    // Another step (a list turned by the mouse wheel, which leaves the focus where it is) cannot
    // be undone while the field holds the invalid value.
    c().lstFunc[3]->setCurrentIndex(1);
    const int steps = Steps();
    window->MenuEditUndo_Click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(c().lstFunc[3]->currentIndex(), 1);
    EXPECT_EQ(window->document().history().stack().index(), steps);
    EXPECT_EQ(QApplication::focusWidget(), c().txtRIC[3]);

    // Corrected and undone again, the invalid value comes back through the check once more.
    TypeInto(c().txtRIC[3], "1240");
    window->MenuEditUndo_Click();
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(c().txtRIC[3]->text(), "2007664");
    EXPECT_EQ(c().lstFunc[3]->currentIndex(), 1);
}

} // namespace
} // namespace kivo::editor::test
