// SPDX-License-Identifier: GPL-3.0-or-later
#include "Comms.h"

#include <atomic>

#include "SerialTransport.h"

namespace kivo {

// A null transport is replaced by a serial transport, so transport_ is never null and the other
// methods use it without checking.
Comms::Comms(std::unique_ptr<Transport> transport)
    : transport_(transport ? std::move(transport) : std::make_unique<SerialTransport>()) {}

Comms::~Comms() {
    // Closing flushes the port first, so nothing is left waiting when the object is destroyed.
    ComClose();
}

bool Comms::ComOpen(const PortSelection& selection) {
    if (transport_->isOpen()) ComClose();
    std::string error;
    const auto settings = SerialSettingsFor(selection, error);
    // Uses the device from the resolved settings if there are any, otherwise the selected port
    // name, so LastError can name a device either way.
    devicePath_ = settings ? settings->device : selection.port;
    if (settings && transport_->open(*settings, error)) {
        if (trace_) {
            trace_->Opened(devicePath_, SettingsString(selection));
            if (const std::string note = transport_->openNote(); !note.empty()) trace_->Note(note);
        }
        lastError_.clear();
        return true;
    }
    lastError_ = devicePath_ + ": " + error;
    if (trace_) trace_->OpenFailed(devicePath_, error);
    return false;
}

std::string Comms::TakeAdvice() {
    // Because this is static, the advice is given once per process across all Comms objects, not
    // once per object.
    static std::atomic<bool> given = false;
    std::string advice = transport_->isOpen() ? transport_->advice() : std::string();
    if (advice.empty() || given.exchange(true)) return {};
    return advice;
}

void Comms::ComClose() {
    if (!transport_->isOpen()) return;
    transport_->flush();
    transport_->close();
    if (trace_) trace_->Closed();
}

void Comms::NoteIfLost(bool wasOpen) {
    if (!wasOpen || transport_->isOpen()) return;
    // A port that was open before the call and is closed after it was lost during that call.
    lastError_ = devicePath_ + ": the port closed (the other end went away)";
    if (trace_) trace_->PortLost();
}

std::uint8_t Comms::com_Rx(int timeoutMs) {
    const bool wasOpen = transport_->isOpen();
    const auto byte = wasOpen ? transport_->readByte(timeoutMs) : std::nullopt;
    if (byte) {
        comTimeout_ = false;
        if (trace_) trace_->Received(*byte);
        return *byte;
    }
    // A port that is closed, or has just been lost, answers nothing: a time-out to the caller.
    comTimeout_ = true;
    NoteIfLost(wasOpen);
    if (trace_ && transport_->isOpen()) trace_->TimedOut(timeoutMs);
    // A received byte can also be 0, so only ComTimeout() tells a time-out apart from real data.
    return 0;
}

std::size_t Comms::com_RxBytes(std::span<std::uint8_t> out, int timeoutMs) {
    const bool wasOpen = transport_->isOpen();
    const std::size_t got = wasOpen ? transport_->readBytes(out, timeoutMs) : 0;
    if (trace_)
        for (std::size_t i = 0; i < got; ++i)
            trace_->Received(out[i]);
    // An empty span reads nothing and clears the time-out.
    comTimeout_ = got < out.size();
    if (comTimeout_) {
        NoteIfLost(wasOpen);
        if (trace_ && transport_->isOpen()) trace_->TimedOut(timeoutMs);
    }
    return got;
}

void Comms::com_RxFlush() {
    transport_->flush();
}

bool Comms::ComSend(std::span<const std::uint8_t> bytes) {
    const bool wasOpen = transport_->isOpen();
    if (!wasOpen) return false;
    // The bytes are traced before the write, so a failed send still appears in the trace.
    if (trace_) trace_->Sent(bytes);
    const bool sent = transport_->write(bytes);
    NoteIfLost(wasOpen);
    return sent;
}

bool Comms::SetTraceFile(const std::string& path, std::string& error) {
    // The old trace is dropped first, so if the new file fails to open, tracing is left off.
    trace_.reset();
    if (path.empty()) return true;
    trace_ = SerialTrace::Open(path, error);
    return trace_ != nullptr;
}

} // namespace kivo
