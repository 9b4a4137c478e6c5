// SPDX-License-Identifier: GPL-3.0-or-later
// Every command checks the field being typed first, as leaving it would; a configuration that
// breaks the command line's rules goes to the unit or a file only on purpose; an erased image is
// called what it is; the window fits a small screen.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>

#include "ConfigurationFile.h"
#include "ProblemReport.h"
#include "RecordDefaults.h"
#include "UnitFixture.h"

namespace kivo::editor::test {
namespace {

class CommandChecksTest : public UnitWindowTest {
  protected:
    void SetUp() override {
        UnitWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        path = folder.path() + "/site.Kivo9";
        ConfigurationRecord r = StartupRecord();
        r.txtRIC[3] = "0001111";
        EepromImage image{};
        ASSERT_TRUE(WriteProfile(path.toStdString(), r, image).ok);
    }
    std::string StoredRic() {
        EepromImage image{};
        ConfigurationRecord r = StartupRecord();
        EXPECT_TRUE(ReadProfile(path.toStdString(), image, r).ok);
        return r.txtRIC[3];
    }
    int BlocksWritten() {
        int written = 0;
        for (const sim::Event& e : unit->Events())
            written +=
                e.kind == sim::Event::Kind::WriteBlock || e.kind == sim::Event::Kind::MacBlock;
        return written;
    }

    QAction* WriteChangesAction() {
        QAction* action = window->findChild<QAction*>("MenuToolsWriteChanges");
        EXPECT_TRUE(action && action->isEnabled());
        return action;
    }

    QTemporaryDir folder;
    QString path;
};

// A RIC the field's rule refuses, typed and not left: Ctrl+S, the Save menu, Write and MAC
// write each show the field's message, keep the focus there and do nothing.
TEST_F(CommandChecksTest, CommandsCheckTheFieldBeingTypedFirst) {
    StartUnit();
    Open(false);
    Activate();
    Connect();
    ASSERT_TRUE(window->document().openFile(path));
    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"Ctrl+S", [&] { QTest::keyClick(c().txtRIC[3], Qt::Key_S, Qt::ControlModifier); }},
        {"Save", [&] { window->MenuFileSave_Click(); }},
        {"Save As", [&] { window->MenuFileSaveAs_Click(); }},
        {"Write", [&] { window->startUnitCommand(UnitCommand::Write); }},
        {"MAC write", [&] { window->startUnitCommand(UnitCommand::MacWrite); }},
        {"Write Changes", [&] { WriteChangesAction()->trigger(); }},
    };
    unit->ClearEvents();
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        TypeInto(c().txtRIC[3], "2007664");
        answers.push_back(folder.path() + "/other.Kivo9");
        command.run();
        QApplication::processEvents();
        const std::vector<QString> told = TakeMessages();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].contains("may not be a valid RIC")) << told[0].toStdString();
        EXPECT_EQ(QApplication::focusWidget(), c().txtRIC[3]);
        EXPECT_FALSE(window->unit().isBusy());
        answers.clear();
    }
    EXPECT_EQ(StoredRic(), "0001111");
    EXPECT_FALSE(QFile::exists(folder.path() + "/other.Kivo9"));
    EXPECT_EQ(BlocksWritten(), 0);
    EXPECT_TRUE(confirmations.empty());
}

// A value no field check saw (set by the program, as an opened file may hold one): Write and
// MAC write list the rule it breaks with "Write anyway", Save with "Save anyway"; Cancel sends
// and saves nothing, the other answer goes on as the command line's --force does.
TEST_F(CommandChecksTest, ARecordThatBreaksTheRulesIsWrittenOrSavedOnlyOnPurpose) {
    StartUnit();
    Open(false);
    Connect();
    ASSERT_TRUE(window->document().openFile(path));
    c().txtRIC[3]->setText("2007664");
    unit->ClearEvents();

    const struct {
        const char* name;
        std::function<void()> run;
        const char* proceed;
    } commands[] = {
        {"Write", [&] { window->startUnitCommand(UnitCommand::Write); }, "Write anyway"},
        {"MAC write", [&] { window->startUnitCommand(UnitCommand::MacWrite); }, "Write anyway"},
        {"Write Changes", [&] { WriteChangesAction()->trigger(); }, "Write anyway"},
        {"Save", [&] { window->MenuFileSave_Click(); }, "Save anyway"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        confirmAnswers.push_back(false);
        command.run();
        QApplication::processEvents();
        ASSERT_EQ(confirmations.size(), 1u);
        EXPECT_EQ(confirmations[0].proceed, command.proceed);
        ASSERT_TRUE(confirmations[0].message.problems);
        EXPECT_TRUE(confirmations[0].message.text.contains("txtRIC[3]"))
            << confirmations[0].message.text.toStdString();
        EXPECT_FALSE(window->unit().isBusy());
        confirmations.clear();
    }
    EXPECT_EQ(BlocksWritten(), 0);
    EXPECT_EQ(StoredRic(), "0001111");

    // On purpose.
    confirmAnswers.push_back(true);
    Click(c().cmdPut);
    EXPECT_EQ(window->statusBar()->currentMessage(), "Written and verified");
    EXPECT_GT(BlocksWritten(), 0);
    confirmAnswers.push_back(true);
    window->MenuFileSave_Click();
    EXPECT_EQ(StoredRic(), "2007664");
}

// An image read from an erased EEPROM: the problem list's summary says what happened.
TEST_F(CommandChecksTest, AnErasedImageIsCalledBlank) {
    QFile file(folder.path() + "/erased.Kivo9");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("[Version]\r\nKivo9 Pro=Kivo-Dovi Note\r\n[General]\r\nVersion Line 1=\r\n"
                "Version Line 2=\r\n[EEprom]\r\nContents=" +
                std::string(8192, 'F') + "\r\n")
                   .c_str());
    file.close();
    Open(true);
    ASSERT_TRUE(window->document().openFile(file.fileName()));
    ASSERT_FALSE(messages.empty());
    const Message& shown = messages.back();
    ASSERT_TRUE(shown.problems);
    EXPECT_EQ(shown.problems->summary, "The image is blank (erased EEPROM): every value was "
                                       "replaced by its start-up value");
}

// The window's smallest size fits the screen it is on, also when the desktop is scaled (this
// test runs a second time with QT_SCALE_FACTOR=1.5): the form scrolls instead.
TEST_F(CommandChecksTest, TheWindowFitsItsScreen) {
    Open(true);
    window->show();
    QApplication::processEvents();
    const QSize room = window->screen()->availableGeometry().size();
    EXPECT_LE(window->minimumSizeHint().width(), room.width());
    EXPECT_LE(window->minimumSizeHint().height(), room.height());
    EXPECT_LE(window->minimumSize().height(), room.height());
}

} // namespace
} // namespace kivo::editor::test
