// SPDX-License-Identifier: GPL-3.0-or-later
#include "Provisioner.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include <QFileInfo>
#include <QLockFile>
#include <QString>

#include "Decode.h"
#include "LinkTexts.h"
#include "PortMap.h"
#include "Trap.h"

namespace kivo::provision {

namespace {

// The module name handed to TrapProc with each guarded poll.
constexpr const char* kModule = "Provision";
// Shared by WaitForUnit and WaitUntilGone. Each poll also spends its own time opening the port and
// trying to connect, so the actual spacing between polls is longer than this.
constexpr int kPollEveryMs = 500;
// A unit that misses every poll this long is gone. Longer than a unit's restart after a reset,
// so a unit that is slow to come back is not taken for the next one.
constexpr int kGoneSilenceMs = 3000;

// Passed to events_.Waiting when each wait begins, so the front end can tell a person what to do.
constexpr const char* kWaitConnect = "Connect the next unit…";
constexpr const char* kWaitDisconnect = "Disconnect the unit…";

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change to the wall clock during a unit cannot distort the seconds
// written to the log.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Formats the first six bytes of the read-back block with Hex2, separated by colons. The result
// sits in the failure text next to entry.mac for comparison.
std::string MacOf(const BlockData& block) {
    std::string text;
    for (std::size_t i = 0; i < 6; ++i)
        text += (i ? ":" : "") + Hex2(block[i]);
    return text;
}

const char* EndText(RunEnd end) {
    switch (end) {
    case RunEnd::CountReached:
        return "All units asked for are done.";
    case RunEnd::RangeUsed:
        return "The range's last address has been given.";
    case RunEnd::Stopped:
        return "Stopped.";
    case RunEnd::PortFailed:
        return "The port could not be opened: ";
    case RunEnd::DiskFailed:
        return "Stopped: ";
    }
    return "";
}

} // namespace

// "unit" is singular only when ok is exactly 1, and kMacEnd is shown as "none". For example, ok 1,
// failed 0, end PortFailed and why "busy" give "1 unit provisioned, 0 failed; next address …. The
// port could not be opened: busy".
std::string DescribeSummary(const RunSummary& summary) {
    std::string text = std::to_string(summary.ok) +
                       (summary.ok == 1 ? " unit provisioned, " : " units provisioned, ") +
                       std::to_string(summary.failed) + " failed; next address " +
                       (summary.next == kMacEnd ? std::string("none") : MacText(summary.next)) +
                       ". " + EndText(summary.end);
    return text + summary.why;
}

// link_ is built over tap_, which member order constructs first. ProvisionUnit reads each step's
// failure text, banner and compiled line back from tap_.
Provisioner::Provisioner(LinkReporter& reporter, ProvisionEvents& events,
                         std::unique_ptr<Transport> transport)
    : tap_(reporter), events_(events), link_(tap_, std::move(transport)) {}

// Destroying stateLock_ here releases the state file's QLockFile, so the next run can take it.
Provisioner::~Provisioner() = default;

// The steps run in a fixed order: lock the state file, read it, choose the start, then open the
// log. A lock or start refusal returns before the log is touched. A log that NotALog flags is
// Refused; any other open error is Failed.
Prepared Provisioner::Prepare(const ProvisionPlan& plan) {
    plan_ = plan;
    sha256_ = ImageSha256(plan.image);
    link_.SetSelection(plan.selection);
    link_.SetConfiguration(plan.image, plan.record);
    statePath_ = StatePathFor(plan.logPath);
    std::string error;
    stateLock_ = LockMacState(statePath_, error);
    if (!stateLock_) return {Prepared::Refused, error};
    const StateRead state = LoadMacState(statePath_);
    const StartChoice start = ChooseStart(state, plan.from, plan.to, plan.restart);
    if (!start.start) return {Prepared::Refused, start.why};
    next_ = *start.start;
    // The state keeps the start of the range it was made for, so the same command continues.
    rangeFrom_ = plan.from ? *plan.from : state.state.from;
    if (const auto failed = log_.Open(plan.logPath))
        return {log_.NotALog() ? Prepared::Refused : Prepared::Failed, *failed};
    return {Prepared::Ready, start.why};
}

// Separates a port that has vanished, such as a USB adapter unplugged with its unit, from one that
// is present but will not open.
bool Provisioner::DeviceExists() const {
    return QFileInfo::exists(QString::fromStdString(DevicePathFor(link_.Selection().port)));
}

// Opens the port, asks whether a unit answers, and closes the port again on every poll. poll stays
// Silent if the guarded body ends before it sets a value.
Provisioner::Poll Provisioner::PollOnce() {
    Poll poll = Poll::Silent;
    TrapProc(kModule, "PollOnce", [&] {
        Comms& comms = link_.comms();
        if (!comms.ComOpen(link_.Selection())) {
            poll = DeviceExists() ? Poll::PortError : Poll::NoPort;
            return;
        }
        poll = link_.Connected() ? Poll::Answered : Poll::Silent;
        comms.ComClose();
    });
    return poll;
}

// Sleeps in slices of at most 50 ms, so a stop is seen within one slice. min trims the last slice
// so the pause does not overshoot; 500 ms is ten slices. Returns true only if the full time passed
// without a stop.
bool Provisioner::Pause(int ms, const std::atomic<bool>& stop) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (!stop && Clock::now() < until)
        std::this_thread::sleep_for(
            std::min<Clock::duration>(std::chrono::milliseconds(50), until - Clock::now()));
    return !stop;
}

// Silent resets the failure count, since the port did open. NoPort leaves the count as it is.
// Three PortErrors in a row end the wait. Example: PortError, NoPort, PortError, PortError counts
// 1, 1, 2, 3, so the fourth poll returns PortFailed.
Provisioner::Wait Provisioner::WaitForUnit(const std::atomic<bool>& stop) {
    events_.Waiting(kWaitConnect);
    for (;;) {
        if (stop) return Wait::Stopped;
        switch (PollOnce()) {
        case Poll::Answered:
            portFailures_ = 0;
            return Wait::Done;
        case Poll::Silent:
            portFailures_ = 0;
            break;
        case Poll::NoPort: // a USB adapter goes with its unit
            break;
        case Poll::PortError:
            if (++portFailures_ >= kMaxPortFailures) return Wait::PortFailed;
            break;
        }
        if (!Pause(kPollEveryMs, stop)) return Wait::Stopped;
    }
}

// lastAnswer starts when the wait begins, so even a unit silent from the first poll must stay
// silent for kGoneSilenceMs. A missing or failing port counts as gone at once.
Provisioner::Wait Provisioner::WaitUntilGone(const std::atomic<bool>& stop) {
    events_.Waiting(kWaitDisconnect);
    auto lastAnswer = Clock::now();
    for (;;) {
        if (stop) return Wait::Stopped;
        switch (PollOnce()) {
        case Poll::Answered:
            lastAnswer = Clock::now();
            break;
        case Poll::Silent:
            if (Clock::now() - lastAnswer >= std::chrono::milliseconds(kGoneSilenceMs))
                return Wait::Done;
            break;
        case Poll::NoPort:
        case Poll::PortError:
            return Wait::Done;
        }
        if (!Pause(kPollEveryMs, stop)) return Wait::Stopped;
    }
}

// The state file is written before next_ advances. If the save fails, next_ and entry.mac stay
// unchanged. Example: next_ 5 saves 6 as the next address, sets next_ to 6, and gives 5 to the
// unit.
std::optional<std::string> Provisioner::GiveAddress(UnitEntry& entry, MacCounter& mac) {
    mac = next_;
    // On the disk before the address can reach the unit: a crash from here on skips it.
    if (const auto failed = SaveMacState(statePath_, {rangeFrom_, mac + 1}))
        return "the state file could not be saved: " + *failed;
    next_ = mac + 1;
    entry.mac = MacText(mac);
    events_.AddressTaken(mac);
    return std::nullopt;
}

// Returns true even when the unit fails, because the failure sits in entry.result and the run
// continues. It returns false only when GiveAddress fails.
bool Provisioner::ProvisionUnit(const std::atomic<bool>& stop, UnitEntry& entry) {
    // Each step: what it does, then whether it went well; the first failure ends the unit.
    const auto step = [&](const std::string& name) {
        // Stopping between steps is still logged as a unit result, and the run then ends on its
        // own stop check.
        if (stop) {
            entry.result = "stopped by the user before " + name;
            return false;
        }
        std::string shown = name + "…";
        // Capitalises only the first byte, so "connecting" is shown as "Connecting…".
        shown[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(shown[0])));
        events_.Step(shown);
        // Clears what the last step left, so Failure, Banner and PortFailed describe only this
        // step.
        tap_.Clear();
        return true;
    };
    const auto failed = [&](const std::string& fallback) {
        const std::string why = tap_.Failure();
        entry.result = why.empty() ? fallback : why;
        // Counts a port failure only while the device exists, matching PollOnce's PortError rule.
        // Each counted failure adds to the total that Run checks against kMaxPortFailures.
        if (tap_.PortFailed() && DeviceExists()) ++portFailures_;
        return true; // the run goes on
    };

    if (!step("connecting")) return true;
    if (link_.IsConnected()) link_.ConnectDisable(); // the last unit's connection
    link_.Connect();
    // Read before the connection check, so the log keeps whatever version lines a failing unit
    // sent.
    entry.banner = tap_.Banner();
    entry.compiled = tap_.Compiled();
    if (!link_.IsConnected()) return failed("no unit answered");

    if (!step("writing the configuration")) return true;
    // The last unit's MAC write left its address in the link's configuration. This restores the
    // plain record before the configuration is written.
    link_.SetConfiguration(plan_.image, plan_.record);
    link_.SetImageLoaded();
    if (link_.Write() != LinkOutcome::Done) return failed("the configuration not written");

    if (!step("writing the MAC address")) return true;
    MacCounter mac = 0;
    if (const auto why = GiveAddress(entry, mac)) {
        entry.result = *why;
        // Kept for Run, which ends with DiskFailed once this entry is logged.
        diskFailure_ = *why;
        return false;
    }
    link_.SetConfiguration(plan_.image, WithMac(plan_.record, mac));
    if (link_.MacWrite() != LinkOutcome::Done) return failed(kOutcomeMacFailed);

    if (!step("reading the MAC address back")) return true;
    BlockData block{};
    if (!link_.ReadBlock(static_cast<int>(kMacBlock), block))
        return failed("block 240 could not be read back");
    const auto expected = MacBytes(mac);
    // A mismatch is a unit failure, not a port failure. The address is used up either way.
    if (!std::equal(expected.begin(), expected.end(), block.begin())) {
        entry.result = "block 240 reads back as " + MacOf(block) + ", not " + entry.mac;
        return true;
    }
    // A version is kept only after the read-back matches.
    if (history_) {
        history::NewVersion version;
        version.action = history::Action::Provisioned;
        version.image = link_.Image(); // the configuration with this unit's MAC block
        version.versionLine1 = entry.banner;
        version.versionLine2 = entry.compiled;
        version.writtenFile = plan_.configurationFile;
        history_->Keep(version);
    }

    if (!step("resetting")) return true;
    if (!link_.Reset()) return failed("the reset could not be sent");
    // The result becomes ok only once the reset has been sent.
    entry.result = kResultOk;
    portFailures_ = 0;
    return true;
}

RunSummary Provisioner::Run(const std::atomic<bool>& stop) {
    RunSummary summary;
    // summary.next is next_, which matches the state file after every successful GiveAddress.
    const auto finish = [&](RunEnd end, const std::string& why = {}) {
        summary.end = end;
        summary.why = why;
        summary.next = next_;
        return summary;
    };
    // Before each unit: the count, and the range's end (its last address is never passed).
    const auto planDone = [&]() -> std::optional<RunEnd> {
        // A count of 0 means no limit. Example: to 10 and next_ 11 after address 10 was given give
        // RangeUsed.
        if (plan_.count > 0 && summary.ok >= plan_.count) return RunEnd::CountReached;
        if (next_ > plan_.to) return RunEnd::RangeUsed;
        return std::nullopt;
    };
    for (;;) {
        if (const auto done = planDone()) return finish(*done);
        switch (WaitForUnit(stop)) {
        case Wait::Stopped:
            return finish(RunEnd::Stopped);
        case Wait::PortFailed:
            return finish(RunEnd::PortFailed, link_.comms().LastError());
        case Wait::Done:
            break;
        }
        if (stop) return finish(RunEnd::Stopped); // nothing was done to this unit yet
        UnitEntry entry;
        entry.time = IsoTimeNow();
        entry.configSha256 = sha256_;
        const auto start = Clock::now();
        const bool goOn = ProvisionUnit(stop, entry);
        entry.seconds = SecondsSince(start);
        // The log is written before the tallies. If appending fails, the unit counts as neither ok
        // nor failed, though any address it took stays used.
        if (const auto failed = log_.Append(entry))
            return finish(RunEnd::DiskFailed, "the log could not be written: " + *failed);
        ++(entry.result == kResultOk ? summary.ok : summary.failed);
        events_.UnitLogged(entry);
        if (!goOn) return finish(RunEnd::DiskFailed, diskFailure_);
        // Port failures counted inside ProvisionUnit can end the run here as well.
        if (portFailures_ >= kMaxPortFailures)
            return finish(RunEnd::PortFailed, link_.comms().LastError());
        if (stop) return finish(RunEnd::Stopped);
        if (const auto done = planDone()) return finish(*done); // the last unit may stay
        // WaitUntilGone never returns PortFailed, so only a stop needs handling.
        if (WaitUntilGone(stop) == Wait::Stopped) return finish(RunEnd::Stopped);
    }
}

} // namespace kivo::provision
