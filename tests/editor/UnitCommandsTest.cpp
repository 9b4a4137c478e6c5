// SPDX-License-Identifier: GPL-3.0-or-later
// The unit commands of the window against a simulated unit on a pseudo-terminal, through the
// real serial code: connect, read, edit, write, disconnect; failures that leave the window as
// it was; the window painting and locked while an exchange runs.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include "Decode.h"
#include "EditorFixture.h"
#include "HistoryFolder.h"
#include "HistoryStore.h"
#include "ImageFile.h"
#include "LinkTexts.h"
#include "ListTables.h"
#include "SimThread.h"
#include "UnitKey.h"

namespace kivo::editor::test {
namespace {

// A serial trace read back: the bytes sent and received, each direction as one string of
// hexadecimal pairs ("13 2B 00"), and the other lines (open, close, time-outs) without their time.
struct Traced {
    QString sent;
    QString received;
    QStringList events;
};

Traced ReadTrace(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    Traced traced;
    auto add = [](QString& to, const QString& bytes) { to += (to.isEmpty() ? "" : " ") + bytes; };
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith('#')) continue;
        const QString rest = line.section(' ', 1, -1, QString::SectionSkipEmpty);
        if (rest.startsWith("> "))
            add(traced.sent, rest.mid(2));
        else if (rest.startsWith("< ") && !rest.startsWith("< TIMEOUT"))
            add(traced.received, rest.mid(2));
        else
            traced.events << rest;
    }
    return traced;
}

std::string WholeText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

constexpr int kCommandTimeoutMs = 60000;

class UnitCommandsTest : public EditorTest {
  protected:
    // A unit on its own pseudo-terminal, reached as COM1 at `rate`.
    void StartUnit(sim::Config config = {}, int rate = 9600, bool pace = false,
                   const EepromImage& image = sim::FactoryImage()) {
        sim::DriverOptions options;
        options.line.baudRate = rate;
        options.pace = pace;
        unit = std::make_unique<sim::SimThread>(std::move(config), options, image);
        qputenv("KIVO_COM1", QByteArray::fromStdString(unit->DevicePath()));
    }
    void TearDown() override {
        EditorTest::TearDown();
        unit.reset();
        qunsetenv("KIVO_COM1");
    }
    void SelectRate(const char* rate) { c().lstBaudPC->setCurrentText(rate); }

    // Starts a command as its button would and waits until the window is unlocked again.
    void Run(UnitCommand command, int mode = 0) {
        QSignalSpy done(window.get(), &MainWindow::unitCommandFinished);
        window->startUnitCommand(command, mode);
        ASSERT_TRUE(done.wait(kCommandTimeoutMs));
        QApplication::processEvents();
    }
    void Click(QPushButton* button) {
        QSignalSpy done(window.get(), &MainWindow::unitCommandFinished);
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        button->click();
        ASSERT_TRUE(done.wait(kCommandTimeoutMs));
        QApplication::processEvents();
    }

    // The status line whole: a line too long for it is shortened, and whole in its tool tip.
    QString StatusLine() const {
        const QString tip = window->statusBar()->toolTip();
        return tip.isEmpty() ? window->statusBar()->currentMessage() : tip;
    }

    std::unique_ptr<sim::SimThread> unit;
};

TEST_F(UnitCommandsTest, ConnectReadEditWriteDisconnect) {
    StartUnit();
    Open(true);
    SelectRate("9600");

    Click(c().cmdConnect);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(window->unit().isConnected());
    EXPECT_EQ(c().lblConnected->text(), "Connected");
    EXPECT_EQ(c().lblConnected->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(c().cmdConnect->text(), "Dis&connect");
    EXPECT_TRUE(c().cmdGet->isEnabled());
    EXPECT_FALSE(c().cmdPut->isEnabled()); // no image yet
    EXPECT_FALSE(c().lstComPort->isEnabled());
    EXPECT_FALSE(c().lstBaudPC->isEnabled());
    EXPECT_FALSE(c().lstPCFormat->isEnabled());
    EXPECT_TRUE(c().tmrConnect->isActive());
    EXPECT_EQ(c().txtVer[0]->text(), "Trelliwave Mk9 Version 3.10");
    EXPECT_TRUE(c().txtVer[1]->text().startsWith("Compiled on "));

    // Read: the window shows the unit's configuration.
    ConfigurationRecord expected = window->form().record();
    InterpretEEprom(unit->Image(), expected);
    const EepromImage before = unit->Image();
    std::vector<int> progress;
    QObject::connect(c().pb100, &QProgressBar::valueChanged,
                     [&progress](int value) { progress.push_back(value); });
    Click(c().cmdGet);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(window->form().record(), expected);
    EXPECT_EQ(window->document().image(), unit->Image());
    EXPECT_TRUE(window->document().imageLoaded());
    EXPECT_TRUE(c().cmdPut->isEnabled());
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end() - 1));
    EXPECT_TRUE(std::find(progress.begin(), progress.end(), 100) != progress.end());
    EXPECT_TRUE(c().pb100->isHidden());
    EXPECT_TRUE(c().lblBusy->isHidden());
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith("Read complete"));

    // Edit and write: the unit holds the edit, the window reconnects after the unit's reset.
    c().txtRIC[3]->setText("1234567");
    c().txtMsg[3]->setText("Written from the window");
    c().lstBaud[28]->setCurrentIndex(2);
    unit->ClearEvents();
    Click(c().cmdPut);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(window->statusBar()->currentMessage(), "Written and verified");
    ConfigurationRecord stored = window->form().record();
    InterpretEEprom(unit->Image(), stored);
    EXPECT_EQ(stored.txtRIC[3], "1234567");
    EXPECT_EQ(stored.txtMsg[3], "Written from the window");
    EXPECT_EQ(stored.lstBaud[28], 2);
    int written = 0;
    bool reset = false;
    for (const sim::Event& e : unit->Events()) {
        if (e.kind == sim::Event::Kind::WriteBlock) {
            EXPECT_LT(e.block, 240);
            ++written;
        }
        EXPECT_NE(e.kind, sim::Event::Kind::MacBlock);
        reset = reset || e.kind == sim::Event::Kind::Reset;
    }
    EXPECT_EQ(written, 240);
    EXPECT_TRUE(reset);
    EXPECT_TRUE(window->unit().isConnected());

    // The unit's history: the verified write as its newest version, the read before it.
    std::vector<std::string> warnings;
    history::HistoryStore store(history::ChooseHistoryFolder());
    const auto versions = store.Versions(history::UnitKeyOf(unit->Image()), warnings);
    ASSERT_GE(versions.size(), 2u);
    EXPECT_EQ(versions[0].stored.facts.action, history::Action::Write);
    EXPECT_EQ(versions[0].image, unit->Image());
    EXPECT_EQ(versions[1].image, before);

    // Disconnect: no traffic, the disconnected state.
    Click(c().cmdConnect);
    EXPECT_FALSE(window->unit().isConnected());
    EXPECT_EQ(c().lblConnected->text(), "Disconnected");
    EXPECT_EQ(c().lblConnected->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(c().cmdConnect->text(), "&Connect");
    EXPECT_FALSE(c().cmdGet->isEnabled());
    EXPECT_FALSE(c().cmdPut->isEnabled());
    EXPECT_TRUE(c().lstBaudPC->isEnabled());
    EXPECT_FALSE(c().tmrConnect->isActive());
    EXPECT_TRUE(messages.empty());
}

TEST_F(UnitCommandsTest, AFailedReadLeavesTheWindowAsItWas) {
    sim::Config config;
    config.faults.stallAfterBytes = 400; // connects, then stops in the middle of the read
    StartUnit(config);
    Open(true);
    SelectRate("9600");
    Click(c().cmdConnect);
    ASSERT_TRUE(window->unit().isConnected());
    c().txtRIC[6]->setText("7654321");
    const ConfigurationRecord before = window->form().record();
    const EepromImage image = window->document().image();

    Click(c().cmdGet);
    ASSERT_GE(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, kMsgGetFailure);
    EXPECT_EQ(messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(messages[0].caption, "Communications Error");
    EXPECT_EQ(window->form().record(), before);
    EXPECT_EQ(window->document().image(), image);
    EXPECT_FALSE(window->document().imageLoaded());
    EXPECT_FALSE(c().cmdPut->isEnabled());
    EXPECT_TRUE(c().pb100->isHidden());
    EXPECT_TRUE(c().lblBusy->isHidden());
}

TEST_F(UnitCommandsTest, ConnectFailuresAreToldAndLeaveTheWindowDisconnected) {
    struct Case {
        const char* name;
        bool port;
        const char* banner;
        const char* message;
        MessageIcon icon;
    };
    const Case cases[] = {
        {"no such port", false, "", kMsgUnableToOpen, MessageIcon::None},
        {"another unit", true, "Trelliwave Mk8 Version 2.0", kMsgBadVersion,
         MessageIcon::Information},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        sim::Config config;
        config.banner = k.banner;
        StartUnit(config);
        if (!k.port) qputenv("KIVO_COM1", "/dev/kivo-test-no-such-port");
        Open(true);
        SelectRate("9600");
        Click(c().cmdConnect);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, k.message);
        EXPECT_EQ(messages[0].icon, k.icon);
        EXPECT_FALSE(window->unit().isConnected());
        EXPECT_EQ(c().lblConnected->text(), "Disconnected");
        messages.clear();
        window.reset();
        unit.reset();
    }
}

TEST_F(UnitCommandsTest, TheWindowKeepsPaintingAndStaysLockedDuringAnExchange) {
    StartUnit({}, 115200, true); // a full read takes about a second on a paced line
    Open(true);
    window->show();
    SelectRate("115200");
    Click(c().cmdConnect);
    ASSERT_TRUE(window->unit().isConnected());

    int ticks = 0;
    bool lockedThroughout = true;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        ++ticks;
        if (window->unit().isBusy())
            lockedThroughout = lockedThroughout && !c().commandBar->isEnabled() &&
                               !c().SSTab1->currentWidget()->isEnabled();
    });
    heartbeat.start(20);
    QSignalSpy done(window.get(), &MainWindow::unitCommandFinished);
    c().cmdGet->click();
    EXPECT_TRUE(window->unit().isBusy());
    EXPECT_FALSE(c().commandBar->isEnabled());
    // A second command is not started while one runs, and closing waits for its end.
    window->startUnitCommand(UnitCommand::Connect);
    window->close();
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(done.wait(kCommandTimeoutMs));
    EXPECT_EQ(done.count(), 1);
    EXPECT_GE(ticks, 10); // the event loop ran throughout the read
    EXPECT_TRUE(lockedThroughout);
    EXPECT_TRUE(c().commandBar->isEnabled());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(window->document().imageLoaded());
    QTRY_VERIFY(!window->isVisible()); // the deferred close
}

TEST_F(UnitCommandsTest, TheConnectionWatchNoticesAUnitThatGoesAway) {
    StartUnit();
    Open(true);
    SelectRate("9600");
    Click(c().cmdConnect);
    ASSERT_TRUE(window->unit().isConnected());
    unit->Silence();
    QTRY_VERIFY_WITH_TIMEOUT(!window->unit().isConnected(), 10000);
    EXPECT_EQ(c().lblConnected->text(), "Disconnected");
    EXPECT_TRUE(messages.empty());
}

TEST_F(UnitCommandsTest, SpeedSearchFindsTheUnitsRate) {
    StartUnit({}, 19200);
    Open(true);
    SelectRate("2400");
    Click(c().cmdAutoBaud);
    EXPECT_TRUE(window->unit().isConnected());
    EXPECT_EQ(c().lstBaudPC->currentText(), "19200");
    EXPECT_TRUE(messages.empty());
}

TEST_F(UnitCommandsTest, EngineeringCommandsMacWriteAndTransmitterModeWithATrace) {
    StartUnit();
    QTemporaryDir folder;
    const QString trace = folder.path() + "/serial.trace";
    Open(false, [&](WindowOptions& options) { options.traceFile = trace; });
    SelectRate("9600");
    Click(c().cmdConnect);
    ASSERT_TRUE(window->unit().isConnected());
    const char* mac[] = {"00", "11", "22", "33", "44", "55"};
    for (std::size_t i = 0; i < 6; ++i)
        c().txtMAC[i]->setText(mac[i]);
    Click(c().cmdMACwrite);
    const EepromImage image = unit->Image();
    const std::uint8_t expected[] = {0x50, 0x46, 0x4A, 0x33, 0x44, 0x55};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(image[kMacAddress + i], expected[i]) << i;
    const char* shown[] = {"50", "46", "4A", "33", "44", "55"};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(c().txtMAC[i]->text(), shown[i]);

    // The mode commands get no reply: the unit takes them in its own time.
    Click(c().cmdPreamble[3]);
    QTRY_COMPARE_WITH_TIMEOUT(unit->TransmitterMode(), 3, 5000);
    Click(c().cmdPreamble[0]);
    QTRY_COMPARE_WITH_TIMEOUT(unit->TransmitterMode(), 0, 5000);
    EXPECT_TRUE(messages.empty());
    // The link traced the exchanges.
    QFile file(trace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_GT(file.size(), 0);
    const Traced traced = ReadTrace(trace);
    EXPECT_TRUE(traced.events.contains(
        QString::fromStdString("OPEN " + unit->DevicePath() + " 9600,N,8,1")))
        << traced.events.join('\n').toStdString();
    // The presence poll and its reply.
    EXPECT_TRUE(traced.sent.contains("14")) << traced.sent.toStdString();
    EXPECT_TRUE(traced.received.contains("11")) << traced.received.toStdString();
    // The MAC block: attention, "+", block 240 as 00 0F, then each byte as its low and high
    // nibble: 50 46 4A 33 44 55; the unit acknowledges it.
    EXPECT_TRUE(traced.sent.contains("13 2B 00 0F 00 05 06 04 0A 04 03 03 04 04 05 05"))
        << traced.sent.toStdString();
    EXPECT_TRUE(traced.received.contains("06")) << traced.received.toStdString();
    // Transmitter modes 3 and 0: attention, then the mode's digit.
    EXPECT_TRUE(traced.sent.contains("13 33")) << traced.sent.toStdString();
    EXPECT_TRUE(traced.sent.contains("13 30")) << traced.sent.toStdString();
}

TEST_F(UnitCommandsTest, TheStatusLineTellsTheCurrentStory) {
    sim::Config config;
    // Enough of the unit's replies for connecting, a read and a write with its verify and
    // reconnect; the second read stops part of the way.
    config.faults.stallAfterBytes = 55 + 256 * 35 + 240 * (1 + 35) + 1 + 55 + 40 * 35 + 10;
    config.resetSilenceMs = 300;
    StartUnit(config);
    Open(true);
    SelectRate("9600");
    Click(c().cmdConnect);
    Click(c().cmdGet);
    // A long line is shortened in its middle; its tool tip holds it whole.
    EXPECT_TRUE(StatusLine().startsWith("Read complete; backup saved as"))
        << StatusLine().toStdString();
    Click(c().cmdPut);
    EXPECT_EQ(window->statusBar()->currentMessage(), "Written and verified");

    QSignalSpy shown(window->statusBar(), &QStatusBar::messageChanged);
    Click(c().cmdGet);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first().first().toString(), "Reading…"); // replaced as the read started
    EXPECT_TRUE(
        StatusLine().contains(QRegularExpression("^" + QRegularExpression::escape(kMsgGetFailure) +
                                                 " \\(no reply at block \\d+ of 256\\)$")))
        << StatusLine().toStdString();
    EXPECT_EQ(TakeMessages(), std::vector<QString>{kMsgGetFailure});
}

TEST_F(UnitCommandsTest, APortThatCannotBeOpenedLeavesTheWindowDisconnectedAtOnce) {
    StartUnit();
    // COM1 is the adapter's own name (as /dev/serial/by-id gives one), which goes with it. The
    // pseudo-terminal's number does not: the next one opened on the machine takes it at once.
    QTemporaryDir names;
    const QString adapter = names.filePath("usb-adapter");
    ASSERT_TRUE(QFile::link(QString::fromStdString(unit->DevicePath()), adapter));
    qputenv("KIVO_COM1", QFile::encodeName(adapter));
    const QString trace = names.filePath("trace.txt");
    Open(true, [&](WindowOptions& options) { options.traceFile = trace; });
    SelectRate("9600");
    Click(c().cmdConnect);
    ASSERT_TRUE(window->unit().isConnected()) << StatusLine().toStdString() << "\nserial trace:\n"
                                       << WholeText(trace);
    unit->RemovePort(); // as a USB adapter that went away
    ASSERT_TRUE(QFile::remove(adapter));
    // Another program's pseudo-terminal, most likely with the number the unit's had.
    std::string error;
    const std::unique_ptr<sim::Pty> other = sim::Pty::Open(error);
    ASSERT_TRUE(other) << error;
    Run(UnitCommand::Reset);
    char stray = 0;
    EXPECT_EQ(::read(other->MasterFd(), &stray, 1), -1) << "the reset went to another program";
    EXPECT_FALSE(window->unit().isConnected());
    EXPECT_EQ(c().lblConnected->text(), "Disconnected");
    EXPECT_EQ(TakeMessages(), std::vector<QString>{kMsgUnableToOpen});
    EXPECT_EQ(window->statusBar()->currentMessage(), "Unable to open the port");
}

} // namespace
} // namespace kivo::editor::test
