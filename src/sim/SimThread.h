// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A simulated unit served on a thread of the calling process, with its own pseudo-terminal:
// for tests and benchmarks that drive the real serial code against it.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Driver.h"
#include "EepromImage.h"
#include "ImageFile.h"
#include "Pty.h"
#include "SimUnit.h"

namespace kivo::sim {

class SimThread {
  public:
    // Throws std::runtime_error when no pseudo-terminal can be opened.
    explicit SimThread(Config config = {}, DriverOptions options = {},
                       const EepromImage& image = FactoryImage());
    ~SimThread();
    SimThread(const SimThread&) = delete;
    SimThread& operator=(const SimThread&) = delete;

    // The device a program opens to reach the unit.
    const std::string& DevicePath() const { return devicePath_; }

    EepromImage Image();
    int TransmitterMode();
    // Every command the unit completed so far.
    std::vector<Event> Events();
    void ClearEvents();

    // The unit stops answering; its port stays.
    void Silence();
    // The port itself goes away, as when a USB adapter is pulled.
    void RemovePort();

  private:
    std::unique_ptr<Pty> pty_;
    std::string devicePath_;
    Unit unit_;
    std::unique_ptr<Driver> driver_;
    std::atomic<bool> stop_ = false;
    std::mutex eventsMutex_;
    std::vector<Event> events_;
    std::thread thread_;
};

} // namespace kivo::sim
