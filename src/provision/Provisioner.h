// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A production run: one configuration to many units, each with the next MAC address of a range,
// never one address twice. For each unit: wait until a unit answers, connect (version check),
// write the configuration with its verify, give the next address (the state file advances
// first), write it to block 240, read block 240 back, reset, log the unit, and wait until the
// unit is gone. A unit's failure is logged and the run waits for the next one.
//
// Synchronous; runs on the calling thread (kivo's main thread or the window's link thread) and
// stops between steps when asked.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "ConfigurationRecord.h"
#include "EepromImage.h"
#include "HistoryRecorder.h"
#include "LinkTap.h"
#include "MacAddress.h"
#include "MacState.h"
#include "PortSelection.h"
#include "ProvisionLog.h"
#include "Transport.h"
#include "UnitLink.h"

namespace kivo::provision {

struct ProvisionPlan {
    EepromImage image{};            // the base configuration, packed
    ConfigurationRecord record;     // and its record, checked
    std::optional<MacCounter> from; // the range's first address; left out: the state file's next
    MacCounter to = kMacLast;       // the last address that may be given
    bool restart = false;           // start at `from` even below the state file's next
    int count = 0;                  // units to provision; 0: until the range is used up
    std::string logPath;
    PortSelection selection;
    std::string configurationFile; // the file the configuration came from, for the history
};

// What the run tells its front end, on the run's thread.
class ProvisionEvents {
  public:
    virtual ~ProvisionEvents() = default;
    // Waiting for a person: "Connect the next unit…", "Disconnect the unit…".
    virtual void Waiting(const std::string& /*text*/) {}
    // A step of the unit under way: "Writing the configuration…".
    virtual void Step(const std::string& /*text*/) {}
    // The state file now holds the address after `mac`; `mac` goes to the unit next.
    virtual void AddressTaken(MacCounter /*mac*/) {}
    // The unit's line is in the log.
    virtual void UnitLogged(const UnitEntry& /*entry*/) {}
};

enum class RunEnd {
    CountReached, // --count units provisioned
    RangeUsed,    // the last address of the range has been given
    Stopped,      // asked to stop
    PortFailed,   // the port could not be opened kMaxPortFailures times in a row
    DiskFailed,   // the state file or the log could not be written
};

struct RunSummary {
    int ok = 0;
    int failed = 0;
    RunEnd end = RunEnd::Stopped;
    std::string why;     // what failed, for PortFailed and DiskFailed
    MacCounter next = 0; // the next address the state file holds
};
// "3 units provisioned, 1 failed; next address 50:46:4A:00:00:05. Stopped."
std::string DescribeSummary(const RunSummary& summary);

struct Prepared {
    enum Status { Ready, Refused, Failed } status = Failed;
    std::string text; // how the start was chosen (Ready), or why not
};

// The port may fail to open this often in a row (while it is there) before the line stops.
inline constexpr int kMaxPortFailures = 3;

class Provisioner {
  public:
    // The link's reports go on to `reporter`; the run's own to `events`.
    Provisioner(LinkReporter& reporter, ProvisionEvents& events,
                std::unique_ptr<Transport> transport = nullptr);
    ~Provisioner();
    Provisioner(const Provisioner&) = delete;
    Provisioner& operator=(const Provisioner&) = delete;

    UnitLink& link() { return link_; }
    // Each unit provisioned (its MAC block read back) becomes a version in this history.
    void SetHistory(history::HistoryRecorder* recorder) { history_ = recorder; }

    // Takes the state file (refused while another run holds it), chooses the first address and
    // opens the log. The plan's record must have passed CheckRecord and packed into its image.
    Prepared Prepare(const ProvisionPlan& plan);
    // Runs until the count or the range is done, `stop` is set, or the port or the disk fails.
    RunSummary Run(const std::atomic<bool>& stop);

  private:
    enum class Wait { Done, Stopped, PortFailed };
    enum class Poll { Answered, Silent, NoPort, PortError };

    Poll PollOnce();
    bool DeviceExists() const;
    // Sleeps `ms`, false as soon as `stop` is set.
    static bool Pause(int ms, const std::atomic<bool>& stop);
    Wait WaitForUnit(const std::atomic<bool>& stop);
    Wait WaitUntilGone(const std::atomic<bool>& stop);
    // One unit from connecting to its reset; false when the run cannot go on (the state file).
    bool ProvisionUnit(const std::atomic<bool>& stop, UnitEntry& entry);
    std::optional<std::string> GiveAddress(UnitEntry& entry, MacCounter& mac);

    LinkTap tap_;
    ProvisionEvents& events_;
    UnitLink link_;
    ProvisionPlan plan_;
    std::string sha256_;
    std::string statePath_;
    std::unique_ptr<QLockFile> stateLock_;
    ProvisionLog log_;
    MacCounter next_ = 0;
    MacCounter rangeFrom_ = 0;
    int portFailures_ = 0;
    std::string diskFailure_;
    history::HistoryRecorder* history_ = nullptr;
};

} // namespace kivo::provision
