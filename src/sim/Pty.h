// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pseudo-terminal pair: the unit keeps the master, programs open the slave as a serial port.
#include <memory>
#include <string>

namespace kivo::sim {

class Pty {
  public:
    // Nothing, with the reason, when no pseudo-terminal can be had.
    static std::unique_ptr<Pty> Open(std::string& error);
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int MasterFd() const { return master_; }
    const std::string& SlavePath() const { return slavePath_; }

    // Makes `path` a symbolic link to the slave (replacing an older link); removed again when
    // the pseudo-terminal closes.
    bool Link(const std::string& path, std::string& error);

    // Closes both ends for good, as when a USB adapter is pulled: the program's port reads
    // an error from then on.
    void Hangup();

  private:
    Pty(int master, int slave, std::string slavePath);

    int master_;
    // Held open so that the master does not read EIO while no program has the port open.
    int slave_;
    std::string slavePath_;
    std::string linkPath_;
};

} // namespace kivo::sim
