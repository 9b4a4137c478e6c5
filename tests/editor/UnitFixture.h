// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window with a simulated unit on a pseudo-terminal, reached as COM1: for the tests of what
// the window does around the unit's commands.
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <memory>

#include "Decode.h"
#include "EditorFixture.h"
#include "Encode.h"
#include "RecordDefaults.h"
#include "SimThread.h"

namespace kivo::editor::test {

constexpr int kUnitCommandTimeoutMs = 60000;

// A unit whose configuration is neither the start-up form nor any test file's: its Input 1
// Open RIC is 0009999.
inline EepromImage DistinctUnitImage() {
    EepromImage image = sim::FactoryImage();
    ConfigurationRecord r = StartupRecord();
    InterpretEEprom(image, r);
    r.txtRIC[3] = "0009999";
    EXPECT_TRUE(PackEEprom(r, image).empty());
    return image;
}

class UnitWindowTest : public EditorTest {
  protected:
    void StartUnit(const EepromImage& image = DistinctUnitImage(), bool pace = false) {
        sim::DriverOptions options;
        options.line.baudRate = 9600;
        options.pace = pace;
        unit = std::make_unique<sim::SimThread>(sim::Config{}, options, image);
        qputenv("KIVO_COM1", QByteArray::fromStdString(unit->DevicePath()));
    }
    void TearDown() override {
        EditorTest::TearDown();
        unit.reset();
        qunsetenv("KIVO_COM1");
    }
    // Clicks a unit command's button and waits until the command has finished.
    void Click(QPushButton* button) {
        QSignalSpy done(window.get(), &MainWindow::unitCommandFinished);
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        button->click();
        ASSERT_TRUE(done.wait(kUnitCommandTimeoutMs));
        QApplication::processEvents();
    }
    void Connect() {
        c().lstBaudPC->setCurrentText("9600");
        Click(c().cmdConnect);
        ASSERT_TRUE(window->unit().isConnected());
    }

    std::unique_ptr<sim::SimThread> unit;
};

} // namespace kivo::editor::test
