// SPDX-License-Identifier: GPL-3.0-or-later
// The commands' entry points and the link's state.
#include "UnitLink.h"

#include <cmath>

#include "ErrorReport.h"
#include "LinkTexts.h"
#include "Trap.h"

namespace kivo {

// Every public command goes through Run, which takes the exchange_ mutex and clears where_. It
// then runs the command's body inside TrapProc under a procedure name. When the trap reports an
// error, it closes the port, hides the busy label and progress bar, and returns the command's
// failed value. Watch takes the same mutex only when it is free, so a timer tick never waits
// behind a command. The private helpers pass status, messages and progress to the LinkReporter,
// and where_ keeps the first point a transfer failed so the failed status line can tell how far it
// got.
UnitLink::UnitLink(LinkReporter& reporter, std::unique_ptr<Transport> transport)
    : reporter_(reporter), comms_(std::move(transport)) {}

UnitLink::~UnitLink() = default;

void UnitLink::SetConfiguration(const EepromImage& image, const ConfigurationRecord& record) {
    // The lock makes this wait for any running command, so a command never sees the image and
    // record replaced halfway through.
    std::lock_guard lock(exchange_);
    image_ = image;
    record_ = record;
}

void UnitLink::SetImageLoaded() {
    imageLoaded_ = true;
}

template <class Body>
auto UnitLink::Run(const char* procedure, Body&& body, decltype(body()) failed) {
    std::lock_guard lock(exchange_);
    where_.clear();
    // The result starts as the failure value, so a body the trap stops before it returns leaves,
    // for example, false for Read or LinkOutcome::Failed for Write.
    auto result = failed;
    if (!TrapProc(kModuleMain, procedure, [&] { result = body(); })) {
        comms_.ComClose();
        reporter_.BusyVisible(false);
        reporter_.ProgressVisible(false);
    }
    return result;
}

void UnitLink::Connect() {
    // ToggleConnection returns nothing, so the comma expression gives the lambda a bool, letting
    // decltype(body()) match the false passed as the failure value; the result is discarded.
    Run(
        "cmdConnect_Click", [this] { return ToggleConnection(), true; }, false);
}
void UnitLink::AutoBaud() {
    Run(
        "cmdAutoBaud_Click", [this] { return SearchRate(), true; }, false);
}
bool UnitLink::Read() {
    return Run(
        "cmdGet_Click", [this] { return ReadImage(); }, false);
}
LinkOutcome UnitLink::Write() {
    return Run(
        "cmdPut_Click", [this] { return WriteImage(); }, LinkOutcome::Failed);
}
LinkOutcome UnitLink::WriteChanges(const EepromImage& unitHeld) {
    return Run(
        "cmdWriteChanges_Click", [this, &unitHeld] { return WriteChangedBlocks(unitHeld); },
        LinkOutcome::Failed);
}
bool UnitLink::Reset() {
    return Run(
        "cmdReset_Click", [this] { return ResetUnit(); }, false);
}
bool UnitLink::SetTransmitterMode(int mode) {
    return Run(
        "cmdPreamble_Click", [this, mode] { return SendTransmitterMode(mode); }, false);
}
LinkOutcome UnitLink::MacWrite() {
    return Run(
        "cmdMACwrite_Click", [this] { return WriteMacBlock(); }, LinkOutcome::Failed);
}
bool UnitLink::Verify() {
    return Run(
        "cmdVerify", [this] { return VerifyImage(); }, false);
}

bool UnitLink::ReadBlock(int block, BlockData& data) {
    return Run(
        "cmdReadBlock", [&] { return ReadOneBlock(block, data); }, false);
}
bool UnitLink::ReadForComparison(EepromImage& unit) {
    return Run(
        "cmdReadForComparison", [this, &unit] { return ReadImageForComparison(unit); }, false);
}

void UnitLink::Watch() {
    // A tick while a command holds the port is skipped: the port is in use.
    std::unique_lock lock(exchange_, std::try_to_lock);
    if (!lock.owns_lock()) return;
    // Unlike Run, a trapped error here neither closes the port nor hides the busy label or
    // progress bar.
    TrapProc(kModuleMain, "tmrConnect_Timer", [this] { WatchOnce(); });
}

bool UnitLink::OpenPort() {
    // Advice from the port is passed on only when there is some.
    if (comms_.ComOpen(selection_)) {
        if (const std::string advice = comms_.TakeAdvice(); !advice.empty())
            reporter_.Advice(advice);
        return true;
    }
    Message(kMsgUnableToOpen, MessageIcon::None, kAppTitle);
    // A unit whose port cannot be opened cannot be reached: no "Connected" until the next
    // watch tick.
    if (isConnected_) ConnectDisable();
    Status(kOutcomeNoPort, true);
    return false;
}

void UnitLink::Status(const std::string& line, bool failed) {
    // Only a failed line carries where_; a successful one always passes an empty string.
    reporter_.StatusLine(line, failed, failed ? where_ : std::string());
}

void UnitLink::NoteWhere(const std::string& what, int block, int count) {
    // The first note of a command wins, since Run clears where_ before each command;
    // NoteWhere("stopped before", 40, 240) gives "stopped before block 40 of 240", and a count of
    // 0 leaves off the " of" part.
    if (!where_.empty()) return;
    where_ = what + " block " + std::to_string(block);
    if (count > 0) where_ += " of " + std::to_string(count);
}

bool UnitLink::StopBefore(int block, int count) {
    if (!StopRequested()) return false;
    NoteWhere("stopped before", block, count);
    return true;
}

void UnitLink::Message(const std::string& text, MessageIcon icon, const std::string& caption) {
    reporter_.ShowMessage(text, icon, caption);
}

void UnitLink::StartProgress() {
    reporter_.Progress(0);
    reporter_.ProgressVisible(true);
}

void UnitLink::ShowProgress(int done, int of) {
    // Rounded to the nearest whole percent: 1 of 3 gives 33 and 2 of 3 gives 67; `of` must be
    // above zero.
    reporter_.Progress(static_cast<int>(std::lround(100.0 * done / of)));
}

void UnitLink::EndProgress() {
    // StartProgress zeroes the bar before showing it and this hides it before zeroing it, so the
    // visible bar never shows a stale or reset value.
    reporter_.ProgressVisible(false);
    reporter_.Progress(0);
}

} // namespace kivo
