// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The unit as the utility sees it: connecting and the connection watch, reading and writing
// the configuration EEPROM, and the unit's other commands. Synchronous and blocking; it runs on
// whatever thread calls it and reports through a LinkReporter.
//
// One command runs at a time (a second caller waits); Watch may be called from any
// thread and skips its tick while a command is under way. Give it the current image and record
// (SetConfiguration) before each command; after one, ImageChanged has told of any change.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Comms.h"
#include "ConfigurationRecord.h"
#include "Decode.h"
#include "EepromImage.h"
#include "LinkReporter.h"
#include "PortSelection.h"
#include "Protocol.h"
#include "Transport.h"
#include "UnitVersionObserver.h"

namespace kivo {

enum class LinkOutcome {
    Done,      // the unit took it
    Refused,   // the configuration did not pack: nothing was sent
    Failed,    // the port or the unit failed; the user has been told
    Unchanged, // a write of the changes found none: nothing was sent, the unit was not reset
};

class UnitLink {
  public:
    explicit UnitLink(LinkReporter& reporter, std::unique_ptr<Transport> transport = nullptr);
    ~UnitLink();
    UnitLink(const UnitLink&) = delete;
    UnitLink& operator=(const UnitLink&) = delete;

    Comms& comms() { return comms_; }

    // lstComPort, lstBaudPC and lstPCFormat as the next command opens the port with them.
    void SetSelection(const PortSelection& selection) { selection_ = selection; }
    const PortSelection& Selection() const { return selection_; }

    void SetConfiguration(const EepromImage& image, const ConfigurationRecord& record);
    const EepromImage& Image() const { return image_; }
    const ConfigurationRecord& Record() const { return record_; }
    bool IsConnected() const { return isConnected_; }
    bool ImageLoaded() const { return imageLoaded_; }
    // An image is present (e.g. a file was opened); never undone.
    void SetImageLoaded();

    // A flag another thread or a signal handler raises to stop the command under way. The
    // transfers look at it between blocks, so the line is never left in the middle of an
    // exchange; a stopped write neither verifies nor resets. Null: never stopped.
    void SetStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }
    // Told of each complete read, verified write and accepted MAC write (the unit's history).
    // Null: nobody is told.
    void SetVersionObserver(UnitVersionObserver* observer) { versionObserver_ = observer; }
    bool StopRequested() const { return stop_ && stop_->load(); }
    // The blocks the last verify read back (0..239), and whether it read them all: a verify that
    // read every block and failed found a difference.
    const EepromImage& ReadBack() const { return readBack_; }
    bool ReadBackComplete() const { return readBackComplete_; }
    // Whether the last write sent any block: a failed one may have left the unit holding part
    // of the new configuration.
    bool WriteSentBlocks() const { return sentBlocks_; }

    // The commands, each opening the port at its start and closing it at its end.
    void Connect();      // connect, or disconnect when connected
    void AutoBaud();     // speed search, 115200 down to 1200
    void Watch();        // the connection watch, every 1500 ms while connected
    bool Read();         // read; true when the whole image arrived
    LinkOutcome Write(); // pack, write, verify (3 passes at most), reset
    // Packs the configuration and writes only the blocks among 0..239 that differ from
    // `unitHeld`, what the unit holds (read, or read and written, in this connection): each with
    // its acknowledgement and retries, then reads those blocks back, with three passes at most,
    // each over the blocks still differing; then resets. When none differs: Unchanged, nothing
    // sent, no reset, status line "the unit already holds this configuration".
    LinkOutcome WriteChanges(const EepromImage& unitHeld);
    bool Reset();                      // reset, wait 2 s, reconnect if the unit went away
    bool SetTransmitterMode(int mode); // transmitter mode 0..5
    LinkOutcome MacWrite();            // MAC block alone, first three bytes 50 46 4A
    // Reads blocks 0..239 back and compares them with the image (the write's verify).
    bool Verify();
    // Reads one block (0..255) of the unit's EEPROM; false (and told) when the reply stopped.
    bool ReadBlock(int block, BlockData& data);
    // Reads the unit's whole image into `unit` to compare it with the configuration at hand:
    // the link's image and record stay as they are and no backup is kept. True when the
    // whole image arrived.
    bool ReadForComparison(EepromImage& unit);

    // Exchanges inside a command; the port must be open.
    bool Connected();  // presence poll 0x14 -> 0x11
    bool GetVersion(); // version lines with the expected prefixes
    void ConnectEnable();
    void ConnectDisable();
    bool GetEEprom(EepromImage& target); // false (and told) when a reply stopped
    void PutEEprom();
    bool VerifyEEprom();
    bool PutMAC2EEprom(); // true when block 240 was accepted

  private:
    enum class BlockWrite { Accepted, NoReply, Refused };

    // Runs one command: one at a time, one error trap under its name, port closed and busy
    // label and progress bar hidden if the command ended at an error.
    template <class Body> auto Run(const char* procedure, Body&& body, decltype(body()) failed);

    void ToggleConnection();
    void SearchRate();
    void WatchOnce();
    bool ReadImage();
    LinkOutcome WriteImage();
    LinkOutcome WriteChangedBlocks(const EepromImage& unitHeld);
    bool PackForWrite(); // false (told) when the record does not pack
    // The write's passes over `blocks` and the reset; `whole`: every block on every pass.
    LinkOutcome WriteAndVerify(const std::vector<int>& blocks, bool whole);
    // One pass's writes, in order, until a block is not accepted.
    void PutBlocks(const std::vector<int>& blocks, bool whole);
    // Reads the blocks back; `differing` gets those unlike the image. False when a reply stopped.
    bool VerifyBlocks(const std::vector<int>& blocks, std::vector<int>& differing);
    bool ResetUnit();
    bool SendTransmitterMode(int mode);
    LinkOutcome WriteMacBlock();
    bool VerifyImage();
    bool ReadOneBlock(int block, BlockData& data);
    bool ReadImageForComparison(EepromImage& unit);

    bool OpenPort(); // tells "Unable to open selected Coms Port" when it cannot
    bool ReadBlockOnLine(int block, BlockData& data);
    int TrailingByteWaitMs() const; // how long a byte too many would take to show
    void DiscardStrayBytes();       // waits for the line to fall quiet, dropping what comes
    BlockWrite WriteBlockWithRetries(std::uint8_t command, int block, int count);
    void Message(const std::string& text, MessageIcon icon, const std::string& caption);
    // The status line; a failed one carries how far the transfer got (where_).
    void Status(const std::string& line, bool failed = false);
    // How far a transfer got, kept as the first failure of a pass: "block 40 of 240 ...".
    void NoteWhere(const std::string& what, int block, int count);
    // True (and noted as where the transfer stopped) when the stop flag is up.
    bool StopBefore(int block, int count);
    void ShowProgress(int done, int of);
    void StartProgress();
    void EndProgress();
    std::string SaveBackup(); // the status line that ends the read
    void TellVersion(UnitVersionEvent event);

    LinkReporter& reporter_;
    Comms comms_;
    PortSelection selection_;
    EepromImage image_{};
    ConfigurationRecord record_;
    std::atomic<bool> isConnected_ = false;
    std::atomic<bool> imageLoaded_ = false;
    std::mutex exchange_;
    std::string where_;
    const std::atomic<bool>* stop_ = nullptr;
    UnitVersionObserver* versionObserver_ = nullptr;
    EepromImage readBack_{};
    bool readBackComplete_ = false;
    bool sentBlocks_ = false;
};

} // namespace kivo
