// The commands' entry points and the link's state.
#include "UnitLink.h"

#include <cmath>

#include "ErrorReport.h"
#include "LinkTexts.h"
#include "Trap.h"

namespace kivo {

UnitLink::UnitLink(LinkReporter& reporter, std::unique_ptr<Transport> transport)
    : reporter_(reporter), comms_(std::move(transport)) {}

UnitLink::~UnitLink() = default;

void UnitLink::SetConfiguration(const EepromImage& image, const ConfigurationRecord& record) {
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
    auto result = failed;
    if (!TrapProc(kModuleMain, procedure, [&] { result = body(); })) {
        comms_.ComClose();
        reporter_.BusyVisible(false);
        reporter_.ProgressVisible(false);
    }
    return result;
}

void UnitLink::cmdConnect_Click() {
    Run(
        "cmdConnect_Click", [this] { return Connect(), true; }, false);
}
void UnitLink::cmdAutoBaud_Click() {
    Run(
        "cmdAutoBaud_Click", [this] { return AutoBaud(), true; }, false);
}
bool UnitLink::cmdGet_Click() {
    return Run(
        "cmdGet_Click", [this] { return Read(); }, false);
}
LinkOutcome UnitLink::cmdPut_Click() {
    return Run(
        "cmdPut_Click", [this] { return Write(); }, LinkOutcome::Failed);
}
bool UnitLink::cmdReset_Click() {
    return Run(
        "cmdReset_Click", [this] { return Reset(); }, false);
}
bool UnitLink::cmdPreamble_Click(int mode) {
    return Run(
        "cmdPreamble_Click", [this, mode] { return TransmitterMode(mode); }, false);
}
LinkOutcome UnitLink::cmdMACwrite_Click() {
    return Run(
        "cmdMACwrite_Click", [this] { return MacWrite(); }, LinkOutcome::Failed);
}
bool UnitLink::cmdVerify() {
    return Run(
        "cmdVerify", [this] { return Verify(); }, false);
}

bool UnitLink::cmdReadBlock(int block, BlockData& data) {
    return Run(
        "cmdReadBlock", [&] { return ReadOneBlock(block, data); }, false);
}
bool UnitLink::cmdReadForComparison(EepromImage& unit) {
    return Run(
        "cmdReadForComparison", [this, &unit] { return ReadForComparison(unit); }, false);
}

void UnitLink::tmrConnect_Timer() {
    // A tick while a command holds the port is skipped: the port is in use.
    std::unique_lock lock(exchange_, std::try_to_lock);
    if (!lock.owns_lock()) return;
    TrapProc(kModuleMain, "tmrConnect_Timer", [this] { WatchOnce(); });
}

bool UnitLink::OpenPort() {
    if (comms_.ComOpen(selection_)) return true;
    Message(kMsgUnableToOpen, MessageIcon::None, kAppTitle);
    // A unit whose port cannot be opened cannot be reached: no "Connected" until the next
    // watch tick.
    if (isConnected_) ConnectDisable();
    Status(kOutcomeNoPort, true);
    return false;
}

void UnitLink::Status(const std::string& line, bool failed) {
    reporter_.StatusLine(line, failed, failed ? where_ : std::string());
}

void UnitLink::NoteWhere(const std::string& what, int block, int count) {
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
    reporter_.Progress(static_cast<int>(std::lround(100.0 * done / of)));
}

void UnitLink::EndProgress() {
    reporter_.ProgressVisible(false);
    reporter_.Progress(0);
}

} // namespace kivo
