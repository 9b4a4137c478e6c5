// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimThread.h"

#include <stdexcept>

namespace kivo::sim {

SimThread::SimThread(Config config, DriverOptions options, const EepromImage& image)
    : unit_(std::move(config), image) {
    std::string error;
    pty_ = Pty::Open(error);
    if (!pty_) throw std::runtime_error(error);
    devicePath_ = pty_->SlavePath();
    // The callback is installed before the thread starts, so Run never sees it unset. The callback
    // runs on the serving thread, hence eventsMutex_.
    driver_ = std::make_unique<Driver>(*pty_, unit_, options);
    driver_->onEvent = [this](const Event& event) {
        std::lock_guard lock(eventsMutex_);
        events_.push_back(event);
    };
    // When Run returns with stop_ still false, the unit's port went away on its own.
    thread_ = std::thread([this] {
        driver_->Run(stop_);
        // A fault took the port away: the program's end sees it go.
        if (!stop_) pty_->Hangup();
    });
}

// The thread must be joined before the members it uses are destroyed. Destroying a joinable
// std::thread would terminate the program.
SimThread::~SimThread() {
    Silence();
}

EepromImage SimThread::Image() {
    return driver_->WithUnit([](const Unit& unit) { return unit.Image(); });
}

int SimThread::TransmitterMode() {
    return driver_->WithUnit([](const Unit& unit) { return unit.TransmitterMode(); });
}

std::vector<Event> SimThread::Events() {
    std::lock_guard lock(eventsMutex_);
    return events_;
}

void SimThread::ClearEvents() {
    std::lock_guard lock(eventsMutex_);
    events_.clear();
}

// Safe to call repeatedly: once joined, the thread is no longer joinable.
void SimThread::Silence() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void SimThread::RemovePort() {
    // The serving thread must stop using the master before the reset closes both ends and removes
    // any link.
    Silence();
    pty_.reset();
}

} // namespace kivo::sim
