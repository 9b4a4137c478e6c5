// SPDX-License-Identifier: GPL-3.0-or-later
// Tools, Unit History against a simulated unit: the window's read and write are the unit's
// versions, listed newest first with the changed field; the older version opened as a new
// untitled configuration and set beside the form; a unit found by part of its MAC address.
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "Decode.h"
#include "EditorFixture.h"
#include "HistoryFolder.h"
#include "SimThread.h"
#include "UnitFixture.h"
#include "UnitHistoryTool.h"
#include "UnitKey.h"

namespace kivo::editor::test {
namespace {

// The factory image with a MAC address no other test's unit has, so that its history is this
// test's alone.
EepromImage ImageOfOwnUnit() {
    EepromImage image = sim::FactoryImage();
    const std::uint8_t mac[] = {0x50, 0x46, 0x4A, 0x7E, 0x57, 0x18};
    std::copy(std::begin(mac), std::end(mac),
              image.begin() + static_cast<std::ptrdiff_t>(kMacAddress));
    return image;
}

class UnitHistoryTest : public UnitWindowTest {
  protected:
    UnitHistoryDialog* ShowHistory() {
        QAction* action = window->findChild<QAction*>("MenuToolsHistory");
        EXPECT_TRUE(action && action->text() == "Unit &History…");
        if (!action) return nullptr;
        action->trigger();
        return window->historyTool().dialog();
    }
    // The rows of the version list: number, action.
    static std::vector<std::pair<QString, QString>> Rows(const UnitHistoryDialog& dialog) {
        std::vector<std::pair<QString, QString>> rows;
        for (int i = 0; i < dialog.list()->topLevelItemCount(); ++i)
            rows.emplace_back(dialog.list()->topLevelItem(i)->text(0),
                              dialog.list()->topLevelItem(i)->text(2));
        return rows;
    }

    QTemporaryDir folder;
};

TEST_F(UnitHistoryTest, ListsOpensAndComparesTheVersionsOfTheWindowsReadAndWrite) {
    ASSERT_TRUE(folder.isValid());
    const EepromImage first = ImageOfOwnUnit();
    ASSERT_EQ(history::UnitKeyOf(first), "50464A7E5718");
    // The history is in the test's own data folder.
    ASSERT_TRUE(QString::fromStdString(history::ChooseHistoryFolder())
                    .startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    StartUnit(first);
    Open(true);
    c().lstBaudPC->setCurrentText("9600");
    Click(c().cmdConnect);
    Click(c().cmdGet);
    const ConfigurationRecord read = window->form().record();
    c().txtRIC[3]->setText("1234567");
    Click(c().cmdPut);
    Click(c().cmdGet); // the same image again adds no version
    ASSERT_TRUE(TakeMessages().empty());
    const ConfigurationRecord written = window->form().record();
    ASSERT_EQ(written.txtRIC[3], "1234567");
    c().txtMsg[2]->setText("Edited after the write"); // the form holds unsaved edits

    // The connected unit's versions, newest first, the newest selected with its change.
    UnitHistoryDialog* dialog = ShowHistory();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->unitBox()->currentText(), "50:46:4A:7E:57:18");
    EXPECT_EQ(dialog->summary()->text(), "50:46:4A:7E:57:18: 2 versions, newest first");
    using Row = std::pair<QString, QString>;
    EXPECT_EQ(Rows(*dialog), (std::vector<Row>{{"2", "write"}, {"1", "read"}}));
    ASSERT_EQ(dialog->selected(), 0);
    // One field changed: its caption, name and both values, as kivo history prints it.
    const QStringList change = dialog->changes()->toPlainText().split('\n').filter(" → ");
    ASSERT_EQ(change.size(), 1) << dialog->changes()->toPlainText().toStdString();
    EXPECT_TRUE(change[0].contains(" (txtRIC[3]): ")) << change[0].toStdString();
    EXPECT_TRUE(change[0].endsWith("→ 1234567")) << change[0].toStdString();
    dialog->select(1);
    EXPECT_EQ(dialog->changes()->toPlainText(), "the first version kept");

    // The older version beside the form: the written RIC and the later edit.
    EXPECT_TRUE(dialog->comparison()->isHidden());
    dialog->compareButton()->click();
    EXPECT_FALSE(dialog->comparison()->isHidden());
    const QStringList compared = dialog->comparison()->toPlainText().split('\n');
    ASSERT_EQ(compared.size(), 2) << compared.join('\n').toStdString();
    EXPECT_EQ(compared.filter(" (txtMsg[2]): ").size(), 1);
    ASSERT_EQ(compared.filter(" (txtRIC[3]): ").size(), 1);
    EXPECT_TRUE(compared.filter(" (txtRIC[3]): ")[0].endsWith("→ 1234567"));

    // Open this version: asks about the edits first; refused, nothing changes.
    saveAnswers.push_back(SaveAnswer::Cancel);
    dialog->openButton()->click();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(window->form().record().txtRIC[3], "1234567");
    // Allowed: a new untitled document holding the first read.
    saveAnswers.push_back(SaveAnswer::Discard);
    dialog->openButton()->click();
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(window->form().record(), read);
    EXPECT_EQ(window->document().image(), first);
    EXPECT_TRUE(window->document().savePath().isEmpty());
    EXPECT_EQ(window->document().name(), "Untitled");
    EXPECT_FALSE(window->document().isEdited());
    EXPECT_TRUE(TakeMessages().empty());
    // Save asks for a name and writes the version's configuration there.
    const QString saved = folder.path() + "/older.Kivo9";
    answers.push_back(saved);
    EXPECT_TRUE(window->document().save());
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(window->document().savePath(), saved);

    // Disconnected: no unit until one is typed, as printed or by its last three bytes.
    Click(c().cmdConnect);
    dialog = ShowHistory();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->unitBox()->currentText(), "");
    EXPECT_EQ(dialog->list()->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog->openButton()->isEnabled());
    EXPECT_NE(dialog->unitBox()->findText("50:46:4A:7E:57:18"), -1);
    const struct {
        const char* typed;
        int versions;
        const char* summary;
    } queries[] = {
        {"7e:57:18", 2, "50:46:4A:7E:57:18: 2 versions, newest first"},
        {"50-46-4A-7E-57-18", 2, "50:46:4A:7E:57:18: 2 versions, newest first"},
        {"7E:57:19", 0, "No unit 7E:57:19 in the history at "},
        {"not a unit", 0, "not a unit is not a MAC address"},
    };
    for (const auto& q : queries) {
        dialog->unitBox()->setCurrentText(q.typed);
        dialog->findChild<QPushButton*>("cmdHistoryShow")->click();
        EXPECT_EQ(dialog->list()->topLevelItemCount(), q.versions) << q.typed;
        EXPECT_TRUE(dialog->summary()->text().startsWith(q.summary))
            << q.typed << ": " << dialog->summary()->text().toStdString();
    }

    // Enter in the unit box shows the unit, with a version selected, and opens nothing.
    dialog->unitBox()->setCurrentText("7e:57:18");
    dialog->list()->setCurrentItem(dialog->list()->topLevelItem(0));
    dialog->unitBox()->setFocus();
    QTest::keyClick(dialog->unitBox()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog->list()->topLevelItemCount(), 2);
    EXPECT_EQ(window->document().savePath(), saved);
}

} // namespace
} // namespace kivo::editor::test
