// SPDX-License-Identifier: GPL-3.0-or-later
// Tools, "Write Changes" against a simulated unit: only the blocks that differ from what the
// unit holds are written, verified and followed by the reset; nothing is sent when nothing
// differs; a unit the window lost sight of is read again before anything is written.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <iostream>

#include "ConfigurationDocument.h"
#include "LinkTexts.h"
#include "UnitFixture.h"
#include "UnitSession.h"

namespace kivo::editor::test {
namespace {

using Kind = sim::Event::Kind;

class WriteChangesTest : public UnitWindowTest {
  protected:
    QAction* Action() { return window->findChild<QAction*>("MenuToolsWriteChanges"); }
    void WriteChanges() {
        QSignalSpy done(window.get(), &MainWindow::unitCommandFinished);
        ASSERT_NE(Action(), nullptr);
        ASSERT_TRUE(Action()->isEnabled());
        Action()->trigger();
        ASSERT_TRUE(done.wait(kUnitCommandTimeoutMs));
        QApplication::processEvents();
    }
    // The blocks the unit took a command of `kind` for, in order.
    std::vector<int> Blocks(Kind kind) {
        std::vector<int> blocks;
        for (const sim::Event& e : unit->Events())
            if (e.kind == kind) blocks.push_back(e.block);
        return blocks;
    }
    int Count(Kind kind) { return static_cast<int>(Blocks(kind).size()); }
    // The form as a write sends it.
    EepromImage FormImage() {
        EepromImage image = window->document().image();
        EXPECT_TRUE(PackEEprom(window->form().record(), image).empty());
        return image;
    }
    static std::vector<int> DifferingBlocks(const EepromImage& a, const EepromImage& b) {
        std::vector<int> blocks;
        for (int block = 0; block < 240; ++block)
            if (!std::equal(a.begin() + 16 * block, a.begin() + 16 * (block + 1),
                            b.begin() + 16 * block))
                blocks.push_back(block);
        return blocks;
    }
    QString Status() { return window->statusBar()->currentMessage(); }
    void ReadUnit() {
        Click(c().cmdGet);
        ASSERT_TRUE(window->unit().content().has_value());
        unit->ClearEvents();
    }
};

TEST_F(WriteChangesTest, IsOfferedAsWriteIs) {
    StartUnit();
    Open(false);
    ASSERT_NE(Action(), nullptr);
    EXPECT_TRUE(window->findChild<QMenu*>("MenuTools")->actions().contains(Action()));
    EXPECT_FALSE(Action()->isEnabled()); // not connected
    Connect();
    ReadUnit();
    EXPECT_EQ(Action()->isEnabled(), c().cmdPut->isEnabled());
    EXPECT_TRUE(Action()->isEnabled());
    Click(c().cmdConnect); // disconnect
    EXPECT_FALSE(Action()->isEnabled());
}

// After a Read, one RIC changed: that block alone is written, read back and the unit reset; the
// unit then holds the form's configuration, and the file state is left as it was.
TEST_F(WriteChangesTest, AfterAReadOneRicChangeWritesThatBlockAlone) {
    StartUnit();
    QTemporaryDir folder;
    const QString trace = folder.path() + "/trace.txt";
    Open(false, [&](WindowOptions& o) { o.traceFile = trace; });
    Connect();
    ReadUnit();
    const EepromImage held = unit->Image();
    c().txtRIC[5]->setText("0004321");
    QApplication::processEvents();
    const EepromImage sent = FormImage();
    const std::vector<int> changed = DifferingBlocks(sent, held);
    ASSERT_EQ(changed.size(), 1u);
    const bool edited = window->document().isEdited();
    QFile::resize(trace, 0);

    WriteChanges();
    EXPECT_EQ(Blocks(Kind::WriteBlock), changed);
    EXPECT_EQ(Blocks(Kind::ReadBlock), changed); // verified
    EXPECT_EQ(Count(Kind::Reset), 1);
    EXPECT_EQ(Count(Kind::MacBlock), 0);
    for (const sim::Event& e : unit->Events())
        EXPECT_TRUE(e.kind != Kind::WriteBlock || e.accepted);
    EXPECT_EQ(unit->Image(), sent); // byte for byte
    EXPECT_EQ(Status(), kOutcomeWritten);
    ASSERT_TRUE(window->unit().content().has_value());
    EXPECT_EQ(window->unit().content()->how, UnitContent::How::Written);
    EXPECT_EQ(window->unit().content()->image, sent);
    EXPECT_EQ(window->document().isEdited(), edited);

    // The line traffic: one block written and read back, the reset, the unit's poll after it.
    QFile file(trace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    int bytes = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
        if (parts.size() > 1 && (parts[1] == ">" || parts[1] == "<"))
            bytes += static_cast<int>(parts.size()) - 2;
    }
    std::cout << "Write Changes of one block: " << bytes << " bytes on the line\n";
    EXPECT_LT(bytes, 200); // a whole write is more than 240 × 16
}

TEST_F(WriteChangesTest, NothingChangedSendsNothing) {
    StartUnit();
    Open(false);
    Connect();
    ReadUnit();
    WriteChanges();
    EXPECT_TRUE(unit->Events().empty());
    EXPECT_EQ(Status(), kOutcomeAlreadyHeld);
    ASSERT_TRUE(window->unit().content().has_value());
    EXPECT_EQ(window->unit().content()->how, UnitContent::How::Read);
}

// The window read one unit, was disconnected, and another unit (or the same one changed) is
// connected: what it holds is read again, and only the blocks differing from that are written.
TEST_F(WriteChangesTest, AUnitTheWindowLostSightOfIsReadAgainFirst) {
    StartUnit();
    Open(false);
    Connect();
    ReadUnit();
    const EepromImage read = unit->Image();
    c().txtRIC[5]->setText("0004321");
    QApplication::processEvents();
    const QString shown = c().txtRIC[12]->text();
    Click(c().cmdConnect); // disconnect
    EXPECT_FALSE(window->unit().content().has_value());

    // The unit now differs from what the window read, in another block.
    EepromImage changedUnit = DistinctUnitImage();
    ConfigurationRecord r = StartupRecord();
    InterpretEEprom(changedUnit, r);
    r.txtRIC[12] = "0007777";
    ASSERT_TRUE(PackEEprom(r, changedUnit).empty());
    StartUnit(changedUnit);
    Connect();
    EXPECT_FALSE(window->unit().content().has_value());
    unit->ClearEvents();

    const EepromImage sent = FormImage();
    const std::vector<int> differing = DifferingBlocks(sent, changedUnit);
    // What differs from the unit now is not what differed from the unit as read.
    ASSERT_NE(differing, DifferingBlocks(sent, read));
    WriteChanges();
    const std::vector<sim::Event> events = unit->Events();
    ASSERT_GE(events.size(), 256u);
    for (int block = 0; block < 256; ++block) { // the whole unit read before any write
        EXPECT_EQ(events[static_cast<std::size_t>(block)].kind, Kind::ReadBlock);
        EXPECT_EQ(events[static_cast<std::size_t>(block)].block, block);
    }
    EXPECT_EQ(Blocks(Kind::WriteBlock), differing);
    EXPECT_EQ(Count(Kind::Reset), 1);
    EXPECT_EQ(unit->Image(), sent);
    EXPECT_EQ(Status(), kOutcomeWritten);
    // The form was not replaced by what the unit held.
    EXPECT_EQ(c().txtRIC[5]->text(), "0004321");
    EXPECT_EQ(c().txtRIC[12]->text(), shown);
}

} // namespace
} // namespace kivo::editor::test
