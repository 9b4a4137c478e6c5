// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real link (QSerialPort) against a simulated unit served on its own pseudo-terminal.
#include "ListTables.h"
#include "RecordingReporter.h"
#include "SimThread.h"
#include "UnitLink.h"

namespace kivo::test {

inline sim::DriverOptions UnitAt(int rateIndex) {
    sim::DriverOptions options;
    options.line.baudRate = std::stoi(std::string(kRateItems[rateIndex].text));
    return options;
}

struct LinkOnSim {
    explicit LinkOnSim(sim::Config config = {}, int unitRate = kRate9600, int pcRate = kRate9600,
                       const EepromImage& image = sim::FactoryImage())
        : sim(std::move(config), UnitAt(unitRate), image), link(reporter) {
        link.SetSelection({sim.DevicePath(), pcRate, kFormatN81});
    }

    // Connects and forgets what connecting reported.
    void Connect() {
        link.Connect();
        reporter = RecordingReporter();
        sim.ClearEvents();
    }

    std::vector<sim::Event> EventsOf(sim::Event::Kind kind) {
        std::vector<sim::Event> found;
        for (const auto& e : sim.Events())
            if (e.kind == kind) found.push_back(e);
        return found;
    }

    RecordingReporter reporter;
    sim::SimThread sim;
    UnitLink link;
};

} // namespace kivo::test
