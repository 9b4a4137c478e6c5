// SPDX-License-Identifier: GPL-3.0-or-later
// Tools, Compare with Unit against a simulated unit holding another configuration: the unit is
// read without changing the window, the differing fields are listed with both values and the
// differing spare bytes as address ranges; taking the unit's values, one or all, is an undo
// step each. Also Read as one undo step.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUndoStack>

#include "CompareDialog.h"
#include "ConfigurationFile.h"
#include "Decode.h"
#include "EditorFixture.h"
#include "Encode.h"
#include "FormHistory.h"
#include "RecordDefaults.h"
#include "SimThread.h"

namespace kivo::editor::test {
namespace {

constexpr int kCommandTimeoutMs = 60000;

// The window's configuration, and the unit's: three fields and four spare bytes differ.
ConfigurationRecord FormRecord() {
    ConfigurationRecord r = StartupRecord();
    r.txtRIC[3] = "0001111";
    r.txtMsg[4] = "Door";
    return r;
}
ConfigurationRecord UnitRecord() {
    ConfigurationRecord r = FormRecord();
    r.txtRIC[3] = "0002222";
    r.txtMsg[4] = "Gate";
    r.lstBaudKivo9[1] = 4; // 19200
    return r;
}
EepromImage Packed(const ConfigurationRecord& r) {
    EepromImage image{};
    EXPECT_TRUE(PackEEprom(r, image).empty());
    return image;
}
EepromImage UnitImage() {
    EepromImage image = Packed(UnitRecord());
    const std::uint8_t spare[] = {0x12, 0x34, 0x56, 0x78};
    std::copy(std::begin(spare), std::end(spare), image.begin() + 2600);
    return image;
}

class CompareTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override {
        EditorTest::TearDown();
        unit.reset();
        qunsetenv("KIVO_COM1");
    }
    void StartUnit(const EepromImage& image) {
        sim::DriverOptions options;
        options.line.baudRate = 9600;
        unit = std::make_unique<sim::SimThread>(sim::Config{}, options, image);
        qputenv("KIVO_COM1", QByteArray::fromStdString(unit->DevicePath()));
    }
    // The window with the form's file open, connected to the unit.
    void OpenConnected(ConfigurationRecord form) {
        const QString path = folder.path() + "/site.Kivo9";
        EepromImage image{};
        ASSERT_TRUE(WriteProfile(path.toStdString(), form, image).ok);
        Open(true);
        ASSERT_TRUE(window->document().openFile(path));
        EXPECT_FALSE(Compare()->isEnabled()); // not connected yet
        c().lstBaudPC->setCurrentText("9600");
        Run([&] { c().cmdConnect->click(); });
        ASSERT_TRUE(window->unit().isConnected());
        messages.clear();
    }
    template <class Start> void Run(Start start) {
        QSignalSpy done(window.get(), &MainWindow::unitCommandFinished);
        start();
        ASSERT_TRUE(done.wait(kCommandTimeoutMs));
        QApplication::processEvents();
    }
    QAction* Compare() { return window->findChild<QAction*>("MenuToolsCompare"); }
    QString Undo() { return window->findChild<QAction*>("MenuEditUndo")->text(); }
    // The rows of the comparison: caption, window's value, unit's value.
    std::vector<std::vector<QString>> Rows() {
        std::vector<std::vector<QString>> rows;
        QTableWidget* table = window->compareTool().dialog()->table();
        for (int row = 0; row < table->rowCount(); ++row)
            rows.push_back({table->item(row, 0)->text(), table->item(row, 1)->text(),
                            table->item(row, 2)->text()});
        return rows;
    }

    QTemporaryDir folder;
    std::unique_ptr<sim::SimThread> unit;
};

TEST_F(CompareTest, ListsTheDifferencesAndTakesTheUnitsValuesAsUndoSteps) {
    StartUnit(UnitImage());
    OpenConnected(FormRecord());
    ASSERT_EQ(Compare()->text(), "&Compare with Unit…");
    ASSERT_TRUE(Compare()->isEnabled());
    const ConfigurationRecord before = window->form().record();
    const EepromImage imageBefore = window->document().image();
    const int steps = window->document().history().stack().count();

    Run([&] { Compare()->trigger(); });
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(window->form().record(), before);
    EXPECT_EQ(window->document().image(), imageBefore);
    EXPECT_FALSE(window->document().isEdited());
    EXPECT_EQ(window->document().history().stack().count(), steps);
    EXPECT_EQ(unit->Image(), UnitImage()); // nothing was written
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith("Read the unit to compare"));

    ASSERT_NE(window->compareTool().dialog(), nullptr);
    EXPECT_TRUE(window->compareTool().dialog()->isVisible());
    const std::vector<std::vector<QString>> expected = {
        {"Input 1 Open RIC", "0001111", "0002222"},
        {"Input 1 Close message", "\"Door\"", "\"Gate\""},
        {"Port 2 baud rate", "9600", "19200"},
    };
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(window->compareTool().dialog()->findChild<QLabel*>("lblCompareSummary")->text(),
              "3 fields differ from the unit.");
    EXPECT_EQ(window->compareTool()
                  .dialog()
                  ->findChild<QPlainTextEdit*>("txtCompareBytes")
                  ->toPlainText(),
              "Spare bytes 2600 to 2603 (4 bytes): 00 00 00 00 → 12 34 56 78");

    // One value: an undo step of its own; the rows follow.
    window->compareTool().dialog()->findChild<QPushButton*>("cmdTake_0")->click();
    EXPECT_EQ(c().txtRIC[3]->text(), "0002222");
    EXPECT_EQ(Undo(), "&Undo Input 1 Open RIC from the unit");
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_TRUE(window->document().isEdited());

    // All the others: one more step.
    window->compareTool().dialog()->findChild<QPushButton*>("cmdTakeAll")->click();
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(
        window->compareTool().dialog()->findChild<QPushButton*>("cmdTakeAll")->isEnabled());
    ConfigurationRecord taken = window->form().record();
    EXPECT_TRUE(ComparedFields(taken, UnitRecord()).empty());
    EXPECT_EQ(Undo(), "&Undo Values from the unit");
    window->compareTool().dialog()->reject();

    window->MenuEditUndo_Click();
    EXPECT_EQ(c().txtMsg[4]->text(), "Door");
    EXPECT_EQ(c().txtRIC[3]->text(), "0002222");
    window->MenuEditUndo_Click();
    EXPECT_EQ(window->form().record(), before);
    EXPECT_FALSE(window->document().isEdited());
    EXPECT_TRUE(messages.empty());
}

// The rows follow the form, input by input, not the record's order (every RIC, then every
// message).
TEST_F(CompareTest, TheRowsFollowTheFormsOrder) {
    ConfigurationRecord unitRecord = FormRecord();
    unitRecord.txtRIC[4] = "0003333"; // Input 1 Close RIC
    unitRecord.txtMsg[3] = "Open";    // Input 1 Open message, above it in the form
    StartUnit(Packed(unitRecord));
    OpenConnected(FormRecord());
    Run([&] { Compare()->trigger(); });
    ASSERT_NE(window->compareTool().dialog(), nullptr);
    const std::vector<std::vector<QString>> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "Input 1 Open message");
    EXPECT_EQ(rows[1][0], "Input 1 Close RIC");
}

TEST_F(CompareTest, AUnitThatHoldsTheWindowsConfigurationIsSaidSo) {
    StartUnit(Packed(FormRecord()));
    OpenConnected(FormRecord());
    Run([&] { Compare()->trigger(); });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "The unit holds the configuration shown in the window.");
    EXPECT_EQ(window->compareTool().dialog(), nullptr);
}

TEST_F(CompareTest, ADisconnectedWindowCannotCompare) {
    StartUnit(UnitImage());
    OpenConnected(FormRecord());
    Run([&] { c().cmdConnect->click(); }); // disconnect
    EXPECT_FALSE(Compare()->isEnabled());
}

TEST_F(CompareTest, ReadIsOneUndoStep) {
    StartUnit(UnitImage());
    OpenConnected(FormRecord());
    const ConfigurationRecord before = window->form().record();
    Run([&] { c().cmdGet->click(); });
    EXPECT_EQ(c().txtRIC[3]->text(), "0002222");
    EXPECT_TRUE(window->document().isEdited()); // the file still holds what it held
    EXPECT_EQ(Undo(), "&Undo Read");
    window->MenuEditUndo_Click();
    EXPECT_EQ(window->form().record(), before);
    EXPECT_FALSE(window->document().isEdited()); // the form holds its file again
    EXPECT_EQ(window->unit().stateText(window->form().record()), "unit differs from the form");
}

} // namespace
} // namespace kivo::editor::test
