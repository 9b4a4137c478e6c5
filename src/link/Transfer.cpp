// SPDX-License-Identifier: GPL-3.0-or-later
// Moving the EEPROM image: block read and block write with retries, read all, write, verify,
// the MAC block, and the Read and Write commands.
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <span>

#include "Encode.h"
#include "LinkTexts.h"
#include "UnitImageFile.h"
#include "UnitLink.h"

namespace kivo {

namespace {

std::span<const std::uint8_t, kBlockBytes> BlockOf(const EepromImage& image, int block) {
    return std::span<const std::uint8_t, kBlockBytes>(image.data() + kBlockBytes * block,
                                                      kBlockBytes);
}

// Blocks 0..239, the ones a write sends.
const std::vector<int>& WriteBlocks() {
    static const std::vector<int> blocks = [] {
        std::vector<int> all(kWriteBlockCount);
        std::iota(all.begin(), all.end(), 0);
        return all;
    }();
    return blocks;
}

// Where a port that went away left a transfer.
constexpr const char* kWherePortGone = "the unit's port went away at";

} // namespace

int UnitLink::TrailingByteWaitMs() const {
    // Three characters of line time, and a little for adapters that pass bytes on in bursts.
    constexpr double kBurstMs = 5;
    return static_cast<int>(std::ceil(3 * CharacterTimeMs(selection_) + kBurstMs));
}

void UnitLink::DiscardStrayBytes() {
    // Replies are taken a fixed number of bytes at a time, so a byte too many (line noise)
    // leaves every later reply a byte late. Between a write pass and its verify, and before the
    // next pass, the line is let fall quiet and what came is dropped, so one stray byte spoils
    // one pass at most. A line that never falls quiet is left to the time-outs.
    constexpr int kMostDropped = 2 * static_cast<int>(kReadReplyBytes);
    for (int dropped = 0; dropped < kMostDropped; ++dropped) {
        comms_.com_Rx(TrailingByteWaitMs());
        if (comms_.ComTimeout()) return;
    }
}

bool UnitLink::ReadBlockOnLine(int block, BlockData& data) {
    comms_.ComSend(ReadBlockCommand(block));
    std::array<std::uint8_t, kReadReplyBytes> reply{};
    if (comms_.com_RxBytes(reply, kReplyTimeoutMs) < reply.size()) return false;
    for (std::size_t i = 0; i < kBlockBytes; ++i)
        data[i] = FromNibbles(reply[kReadFillerBytes + 2 * i], reply[kReadFillerBytes + 2 * i + 1]);
    return true;
}

UnitLink::BlockWrite UnitLink::WriteBlockWithRetries(std::uint8_t command, int block, int count) {
    const auto bytes = WriteBlockCommand(command, block, BlockOf(image_, block));
    constexpr int kMaxRetries = 3; // a block is sent at most four times
    for (int retry = 0;; ++retry) {
        comms_.ComSend(bytes);
        const std::uint8_t reply = comms_.com_Rx(kAckTimeoutMs);
        if (comms_.ComTimeout()) {
            Message(kMsgPutFailure, MessageIcon::Critical, kCommsErrorCaption);
            NoteWhere(comms_.PortOpen() ? "no acknowledgement for" : kWherePortGone, block, count);
            return BlockWrite::NoReply;
        }
        if (reply == kAck) return BlockWrite::Accepted;
        if (retry >= kMaxRetries) {
            Message(kMsgBadResponse, MessageIcon::None, kAppTitle);
            NoteWhere("4 bad replies to", block, count);
            return BlockWrite::Refused;
        }
    }
}

bool UnitLink::GetEEprom(EepromImage& target) {
    StartProgress();
    bool complete = true;
    for (int block = 0; block < static_cast<int>(kBlockCount); ++block) {
        if (StopBefore(block, kBlockCount)) {
            complete = false;
            break;
        }
        BlockData data{};
        if (!ReadBlockOnLine(block, data)) {
            Message(kMsgGetFailure, MessageIcon::Critical, kCommsErrorCaption);
            NoteWhere("no reply at", block, kBlockCount);
            complete = false;
            break;
        }
        std::copy(data.begin(), data.end(), target.begin() + kBlockBytes * block);
        ShowProgress(block + 1, kBlockCount);
    }
    // Replies are taken 35 bytes at a time, so one byte too many (line noise, a late reply)
    // shifts every later byte without another sign; it shows as a byte still to come after
    // the last block, right behind the bytes before it. Such a read is not the unit's image.
    if (complete) {
        comms_.com_Rx(TrailingByteWaitMs());
        if (!comms_.ComTimeout()) {
            Message(kMsgGetFailure, MessageIcon::Critical, kCommsErrorCaption);
            where_ = "a byte too many after block 255";
            complete = false;
        }
    }
    EndProgress();
    return complete;
}

void UnitLink::PutEEprom() {
    PutBlocks(WriteBlocks(), true);
}

bool UnitLink::VerifyEEprom() {
    std::vector<int> differing;
    const bool complete = VerifyBlocks(WriteBlocks(), differing);
    if (!differing.empty()) NoteWhere("a difference in", differing.front(), kWriteBlockCount);
    return complete && differing.empty();
}

void UnitLink::PutBlocks(const std::vector<int>& blocks, bool whole) {
    StartProgress();
    reporter_.BusyCaption(kBusyWriting);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (StopBefore(blocks[i], kWriteBlockCount)) break;
        sentBlocks_ = true;
        if (WriteBlockWithRetries(kCmdWriteBlock, blocks[i], kWriteBlockCount) !=
            BlockWrite::Accepted)
            break;
        // The whole write counts against 255, so the bar stands near 94 % after the last block.
        ShowProgress(static_cast<int>(i) + 1, whole ? 255 : static_cast<int>(blocks.size()));
    }
    EndProgress();
}

bool UnitLink::VerifyBlocks(const std::vector<int>& blocks, std::vector<int>& differing) {
    StartProgress();
    reporter_.BusyCaption(kBusyVerifying);
    differing.clear();
    readBackComplete_ = false;
    readBack_ = image_; // blocks that are not read back stay as the image has them
    const bool whole = blocks.size() == kWriteBlockCount;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const int block = blocks[i];
        BlockData data{};
        const bool stopped = StopBefore(block, kWriteBlockCount);
        if (stopped || !ReadBlockOnLine(block, data)) {
            if (!stopped) {
                Message(kMsgGetFailure, MessageIcon::Critical, kCommsErrorCaption);
                NoteWhere(comms_.PortOpen() ? "no reply at" : kWherePortGone, block,
                          kWriteBlockCount);
            }
            EndProgress();
            return false;
        }
        std::ranges::copy(data, readBack_.begin() + kBlockBytes * block);
        // A difference does not stop the read-back.
        if (!std::ranges::equal(data, BlockOf(image_, block))) differing.push_back(block);
        ShowProgress(static_cast<int>(i) + 1,
                     whole ? static_cast<int>(kBlockCount) : static_cast<int>(blocks.size()));
    }
    readBackComplete_ = true;
    EndProgress();
    return true;
}

bool UnitLink::PutMAC2EEprom() {
    StartProgress();
    const bool accepted =
        WriteBlockWithRetries(kCmdMacBlock, static_cast<int>(kMacBlock), 0) == BlockWrite::Accepted;
    if (accepted) reporter_.Progress(100);
    EndProgress();
    return accepted;
}

bool UnitLink::ReadImage() {
    Status(kStatusReading);
    if (!OpenPort()) return false;
    reporter_.BusyCaption(kBusyReading);
    reporter_.BusyVisible(true);
    // Only a complete read replaces the image: a failed one leaves image, record and
    // ImageLoaded as they were.
    EepromImage received = image_;
    const bool complete = GetEEprom(received);
    DecodeResult decode;
    if (complete) {
        image_ = received;
        decode = InterpretEEprom(image_, record_);
        imageLoaded_ = true;
    }
    reporter_.BusyVisible(false);
    comms_.ComClose();
    std::string outcome = kMsgGetFailure;
    if (complete) {
        reporter_.ImageChanged(image_, record_, &decode);
        outcome = SaveBackup();
    }
    ConnectEnable();
    Status(outcome, !complete);
    return complete;
}

bool UnitLink::ReadImageForComparison(EepromImage& unit) {
    Status(kStatusComparing);
    if (!OpenPort()) return false;
    reporter_.BusyCaption(kBusyReading);
    reporter_.BusyVisible(true);
    EepromImage received = image_;
    const bool complete = GetEEprom(received);
    if (complete) unit = received;
    reporter_.BusyVisible(false);
    comms_.ComClose();
    ConnectEnable();
    Status(complete ? kOutcomeReadToCompare : kMsgGetFailure, !complete);
    return complete;
}

void UnitLink::TellVersion(UnitVersionEvent event) {
    if (versionObserver_)
        versionObserver_->UnitVersion(event, image_, record_.txtVer[0], record_.txtVer[1]);
}

std::string UnitLink::SaveBackup() {
    const BackupResult backup = SaveReadBackup(image_, record_.txtVer[0], record_.txtVer[1]);
    reporter_.BackupSaved(backup.path, backup.error);
    TellVersion(UnitVersionEvent::Read);
    return ReadOutcome(backup.path, backup.error);
}

bool UnitLink::PackForWrite() {
    Status(kStatusWriting);
    // Nothing leaves the utility that did not pack; a refused pack changes no byte.
    const auto problems = PackEEprom(record_, image_);
    if (!problems.empty()) {
        Message(DescribePackProblems(problems), MessageIcon::Exclamation, kAppTitle);
        Status(kOutcomeNotPacked, true);
        return false;
    }
    reporter_.ImageChanged(image_, record_, nullptr);
    return true;
}

LinkOutcome UnitLink::WriteImage() {
    if (!PackForWrite()) return LinkOutcome::Refused;
    return WriteAndVerify(WriteBlocks(), true);
}

LinkOutcome UnitLink::WriteChangedBlocks(const EepromImage& unitHeld) {
    if (!PackForWrite()) return LinkOutcome::Refused;
    std::vector<int> changed;
    for (const int block : WriteBlocks())
        if (!std::ranges::equal(BlockOf(image_, block), BlockOf(unitHeld, block)))
            changed.push_back(block);
    if (changed.empty()) {
        Status(kOutcomeAlreadyHeld);
        return LinkOutcome::Unchanged;
    }
    return WriteAndVerify(changed, false);
}

LinkOutcome UnitLink::WriteAndVerify(const std::vector<int>& blocks, bool whole) {
    sentBlocks_ = false;
    if (!OpenPort()) return LinkOutcome::Failed;
    reporter_.BusyCaption("");
    reporter_.BusyVisible(true);
    constexpr int kMaxPasses = 3;
    int attempts = 0; // passes that did not verify
    int pass = 0;
    bool verified = false;
    // The whole write sends every block on every pass; a write of the changes sends the blocks
    // that still differ.
    std::vector<int> sending = blocks;
    std::vector<int> differing;
    bool readBack = false; // the last pass read every block it sent back
    std::string lastPass;  // its first failure, and which pass it was
    while (attempts < kMaxPasses) {
        where_.clear();
        ++pass;
        if (attempts > 0) DiscardStrayBytes();
        PutBlocks(sending, whole);
        if (!StopRequested() && comms_.PortOpen()) {
            DiscardStrayBytes();
            readBack = VerifyBlocks(sending, differing);
            verified = readBack && differing.empty();
        } else {
            readBack = false;
        }
        lastPass = where_.empty() ? "" : where_ + ", pass " + std::to_string(pass);
        if (verified || StopRequested() || !comms_.PortOpen()) break;
        ++attempts;
        if (readBack && !whole) sending = differing;
    }
    const bool stopped = StopRequested() && !verified;
    const bool gone = !verified && !comms_.PortOpen();
    if (!verified && !stopped && !gone)
        Message(TriedToWriteMessage(attempts), MessageIcon::Exclamation, kAppTitle);
    reporter_.BusyVisible(false);
    // Where the write failed is told once, after the reset: its own steps tell nothing of it.
    std::string failure = lastPass;
    if (!verified && readBack && !differing.empty())
        failure += (failure.empty() ? "" : "; ") + StillDifferText(differing, pass);
    where_.clear();
    // The unit is reset after every write, verified or not; a stopped one is left as it is,
    // for the user to write again, and a port that went away cannot take it.
    if (!stopped && !gone) ResetUnit();
    comms_.ComClose();
    where_ = failure;
    // The unit's history.
    if (verified) TellVersion(whole ? UnitVersionEvent::Write : UnitVersionEvent::WriteChanges);
    Status(verified ? kOutcomeWritten : gone ? kOutcomePortGone : kOutcomeNotVerified, !verified);
    return verified ? LinkOutcome::Done : LinkOutcome::Failed;
}

bool UnitLink::VerifyImage() {
    Status(kStatusVerifying);
    if (!OpenPort()) return false;
    reporter_.BusyVisible(true);
    const bool same = VerifyEEprom();
    reporter_.BusyVisible(false);
    comms_.ComClose();
    Status(same ? kOutcomeSame : kOutcomeDiffers, !same);
    return same;
}

bool UnitLink::ReadOneBlock(int block, BlockData& data) {
    if (block < 0 || block >= static_cast<int>(kBlockCount)) return false;
    Status(kStatusReading);
    if (!OpenPort()) return false;
    const bool complete = ReadBlockOnLine(block, data);
    if (!complete) {
        Message(kMsgGetFailure, MessageIcon::Critical, kCommsErrorCaption);
        NoteWhere("no reply at", block, 0);
    }
    comms_.ComClose();
    Status(complete ? BlockReadOutcome(block) : kMsgGetFailure, !complete);
    return complete;
}

} // namespace kivo
