// SPDX-License-Identifier: GPL-3.0-or-later
// Tools → "Provision Units…" in the engineering layout, driven as a technician drives it
// against kivo-sim units started one after another on the port's link path.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "ConfigurationFile.h"
#include "EditorFixture.h"
#include "Encode.h"
#include "MacState.h"
#include "Processes.h"
#include "ProvisionDialog.h"
#include "ProvisionLog.h"
#include "RecordDefaults.h"

namespace kivo::editor::test {
namespace {

// One minute per wait, since the simulated units start and answer in real time.
constexpr int kUnitTimeoutMs = 60000;

// Runs the event loop until `done` or the time is up.
template <class Done> bool WaitUntil(Done done, int timeoutMs = kUnitTimeoutMs) {
    QElapsedTimer waited;
    waited.start();
    // Polls every 50 ms and lets queued events and timers run between checks.
    while (!done() && waited.elapsed() < timeoutMs)
        QTest::qWait(50);
    // Checks once more, so a condition met right at the deadline still counts.
    return done();
}

// Fixture that points the window's port at a link path inside a temporary folder, where each
// simulated unit attaches.
class ProvisionDialogTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Set in SetUp, before any test opens the window or the dialog.
        qputenv("KIVO_COM1", LinkPath().toLocal8Bit());
    }
    void TearDown() override {
        // A run still going is stopped, and the test waits for it to end before the window is
        // closed under it.
        if (dialog && dialog->running()) {
            dialog->requestStop();
            WaitUntil([this] { return !dialog->running(); });
        }
        EditorTest::TearDown();
        qunsetenv("KIVO_COM1");
    }

    QString LinkPath() const { return dir.filePath("unit"); }

    // Opens the dialog from the Tools menu.
    void OpenDialog() {
        auto* action = window->findChild<QAction*>("MenuToolsProvision");
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), "Provision Units…");
        action->trigger();
        // The dialog is found as a child of the window by its object name; the window owns it, so
        // the fixture keeps only a plain pointer.
        dialog = window->findChild<ProvisionDialog*>("frmProvision");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
    }

    void FillIn(const QString& from, const QString& to) {
        dialog->txtMacFrom->setText(from);
        dialog->txtMacTo->setText(to);
        // The log goes into the temporary folder; the state file's path is derived from the log's.
        dialog->txtLog->setText(dir.filePath("line.csv"));
    }

    QStringList Row(int i) const {
        QTreeWidgetItem* item = dialog->lstUnits->topLevelItem(i);
        if (!item) return {};
        // Column 1 holds the unit's address and column 2 its status.
        return {item->text(1), item->text(2)};
    }

    QTemporaryDir dir;
    ProvisionDialog* dialog = nullptr;
};

TEST_F(ProvisionDialogTest, TwoUnitsGetTheWindowsConfigurationAndTheNextAddresses) {
    Open();
    ConfigurationRecord record = StartupRecord();
    EepromImage image{};
    ASSERT_TRUE(ReadProfile(KIVO_SOURCE_DIR "/samples/site-a.Kivo9", image, record).ok);
    window->form().setRecord(record);
    // Set to 9600 to match the rate each simulated unit is started with.
    c().lstBaudPC->setCurrentText("9600");
    EepromImage packed = window->document().image();
    // The image each unit should receive: the window's record packed onto the document's image.
    ASSERT_TRUE(PackEEprom(window->form().record(), packed).empty());

    OpenDialog();
    FillIn("00:00:10", "00:00:1F");
    QTest::mouseClick(dialog->cmdStart, Qt::LeftButton);
    ASSERT_TRUE(dialog->running()) << dialog->lblSummary->text().toStdString();
    EXPECT_TRUE(window->unit().isBusy()); // the window is locked while units are written
    EXPECT_EQ(dialog->cmdStart->text(), "S&top");

    std::vector<QString> eeproms;
    for (int i = 0; i < 2; ++i) {
        // The next unit goes on once the dialog asks for it.
        ASSERT_TRUE(
            WaitUntil([this] { return dialog->lblState->text() == "Connect the next unit…"; }));
        eeproms.push_back(dir.filePath(QString("unit%1.Kivo9").arg(i)));
        // Every unit shares the link path but has its own EEPROM file, so each unit's written
        // image can be read back afterwards.
        kivo::test::SimProcess unit({"--link", LinkPath(), "--eeprom", eeproms.back(), "--rate",
                                     "9600", "--reset-silence", "300", "--quiet"});
        EXPECT_TRUE(WaitUntil([&] { return dialog->lstUnits->topLevelItemCount() == i + 1; }))
            << "unit " << i << " was not listed; " << dialog->lblState->text().toStdString();
        // Stopping the unit before the next one starts keeps a single unit on the link path.
        unit.Stop();
    }
    // The second click on the same button stops the run.
    QTest::mouseClick(dialog->cmdStart, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([this] { return !dialog->running(); }));
    EXPECT_FALSE(window->unit().isBusy());
    EXPECT_EQ(dialog->cmdStart->text(), "&Start");
    // Addresses take the 50:46:4A prefix and count up from the given first address, one per unit.
    EXPECT_EQ(Row(0), (QStringList{"50:46:4A:00:00:10", "ok"}));
    EXPECT_EQ(Row(1), (QStringList{"50:46:4A:00:00:11", "ok"}));
    EXPECT_EQ(dialog->lblSummary->text(),
              "2 units provisioned, 0 failed; next address 50:46:4A:00:00:12. Stopped.");
    EXPECT_TRUE(TakeMessages().empty());

    for (std::size_t i = 0; i < eeproms.size(); ++i) {
        EepromImage unit{};
        ConfigurationRecord unitRecord = StartupRecord();
        ASSERT_TRUE(ReadProfile(eeproms[i].toStdString(), unit, unitRecord).ok);
        // Every byte before the MAC address matches the packed image; only the MAC differs from
        // unit to unit.
        EXPECT_TRUE(std::equal(unit.begin(), unit.begin() + kMacAddress, packed.begin()));
        EXPECT_EQ(unitRecord.txtMAC,
                  (std::array<std::string, 6>{"50", "46", "4A", "00", "00", i ? "11" : "10"}));
    }
    QFile log(dir.filePath("line.csv"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    // A header line and one line per unit.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], provision::kLogHeader);
}

TEST_F(ProvisionDialogTest, AConfigurationThatBreaksARuleGoesToNoUnit) {
    Open();
    ConfigurationRecord record = window->form().record();
    record.txtRIC[3] = "2007664"; // in a block the unit cannot page
    window->form().setRecord(record);
    OpenDialog();
    FillIn("00:00:10", "00:00:1F");
    QTest::mouseClick(dialog->cmdStart, Qt::LeftButton);
    // The rule check comes before any run starts, so no run begins and no log file is created.
    EXPECT_FALSE(dialog->running());
    const auto shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].startsWith("The configuration is not provisioned:"))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("txtRIC[3]")) << shown[0].toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("line.csv")));
}

TEST_F(ProvisionDialogTest, AMacAddressThatIsNotThreeBytesIsRefused) {
    Open();
    OpenDialog();
    // The last address has only two bytes.
    FillIn("00:00:10", "00:1F");
    QTest::mouseClick(dialog->cmdStart, Qt::LeftButton);
    EXPECT_FALSE(dialog->running());
    EXPECT_EQ(
        TakeMessages(),
        std::vector<QString>{"The last MAC address must be three hexadecimal bytes, XX:XX:XX."});
}

TEST_F(ProvisionDialogTest, AStartBelowTheStateFilesNextAddressIsRefused) {
    const std::string log = dir.filePath("line.csv").toStdString();
    // The state file's next address is 0x14, above the first address 0x11 that the test gives.
    ASSERT_EQ(provision::SaveMacState(provision::StatePathFor(log), {0x10, 0x14}), std::nullopt);
    Open();
    OpenDialog();
    FillIn("00:00:11", "00:00:1F");
    QTest::mouseClick(dialog->cmdStart, Qt::LeftButton);
    // This refusal comes after the run has started, so the test waits for it to end; afterwards no
    // unit is listed and the window is unlocked.
    ASSERT_TRUE(WaitUntil([this] { return !dialog->running(); }));
    const auto shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].startsWith("No unit is provisioned: the first address 50:46:4A:00:00:11 "
                                    "is below the state file's next 50:46:4A:00:00:14"))
        << shown[0].toStdString();
    EXPECT_FALSE(window->unit().isBusy());
    EXPECT_EQ(dialog->lstUnits->topLevelItemCount(), 0);
}

TEST_F(ProvisionDialogTest, OnlyTheEngineeringLayoutHasTheToolsMenu) {
    Open(true);
    // The trimmed layout has no Tools menu, so the action is never created.
    EXPECT_EQ(window->findChild<QAction*>("MenuToolsProvision"), nullptr);
}

} // namespace
} // namespace kivo::editor::test
