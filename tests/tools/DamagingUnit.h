// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A simulated unit on a pseudo-terminal whose replies pass through a damaging line on their way
// to the program: bytes replaced, dropped or inserted, as a noisy line or a confused unit would
// deliver them. The program talks to it with the real serial code.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ImageFile.h"
#include "Pty.h"
#include "SimUnit.h"

namespace kivo::test {

class DamagingUnit {
  public:
    // Gets each byte the unit sends with its position among all it sent (from 0) and returns
    // what reaches the program instead.
    using Line = std::function<std::vector<std::uint8_t>(std::size_t position, std::uint8_t byte)>;

    explicit DamagingUnit(const EepromImage& image = sim::FactoryImage());
    ~DamagingUnit();
    DamagingUnit(const DamagingUnit&) = delete;
    DamagingUnit& operator=(const DamagingUnit&) = delete;

    const std::string& DevicePath() const { return pty_->SlavePath(); }
    EepromImage Image();
    // What the unit did with each command it got, since the last call.
    std::vector<sim::Event> TakeEvents();
    // How many bytes the unit has sent so far.
    std::size_t Sent();
    // Damages what the unit sends from now on; positions count from `Sent()` now.
    void Damage(Line line);
    // Bytes put on the line outside any reply.
    void Inject(const std::vector<std::uint8_t>& bytes);

  private:
    void Serve();
    void Send(const std::vector<std::uint8_t>& bytes);

    std::unique_ptr<sim::Pty> pty_;
    sim::Unit unit_;
    Line line_;
    std::size_t sent_ = 0;
    std::size_t damageFrom_ = 0;
    std::mutex mutex_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

// Line damages: each changes the byte at one position of the unit's output.
DamagingUnit::Line InsertBefore(std::size_t position, std::vector<std::uint8_t> bytes);
DamagingUnit::Line DropAt(std::size_t position);
DamagingUnit::Line ReplaceAt(std::size_t position, std::uint8_t byte);

} // namespace kivo::test
