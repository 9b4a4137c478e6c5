// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps what the link tells of a unit as versions in the history: reads, verified writes and
// MAC writes. A front end gives one to its UnitLink (SetVersionObserver) and says what the
// next read is for (the backup before a write) and which file the next write sends.
#include <functional>
#include <optional>
#include <string>

#include "HistoryStore.h"
#include "UnitVersionObserver.h"

namespace kivo::history {

class HistoryRecorder : public UnitVersionObserver {
  public:
    // `problem` hears of every version that could not be kept (the link's command still
    // succeeds), and of an index that could not be appended to.
    // With `backupsFolder`, the backups of earlier releases there are taken in (once, see
    // BackupIntake.h) right before the first version this recorder keeps: a front end that
    // lists nothing itself (the window) still takes them in at its first start, on the
    // link's thread.
    explicit HistoryRecorder(std::string folder,
                             std::function<void(const std::string&)> problem = {},
                             std::string backupsFolder = {});
    // The folder chosen (ChooseHistoryFolder) as each version comes, as the link chooses the
    // backups folder for each read, and the backups folder's old backups taken in before the
    // first: a program whose identity (the data folder) is set after its link is made.
    struct ChosenAsVersionsCome {};
    explicit HistoryRecorder(ChosenAsVersionsCome,
                             std::function<void(const std::string&)> problem = {});

    HistoryStore& Store() { return store_; }
    // What a read is kept as: Action::Backup while reading the unit before a write.
    void SetReadAction(Action action) { readAction_ = action; }
    // The configuration file the next writes send (empty: none, e.g. the window's form).
    void SetWrittenFile(std::string path) { writtenFile_ = std::move(path); }
    // The production run's unit, kept once its MAC block has read back.
    Recorded Keep(const NewVersion& version);
    // What the last version kept did.
    const Recorded& Last() const { return last_; }

    void UnitVersion(UnitVersionEvent event, const EepromImage& image,
                     const std::string& versionLine1, const std::string& versionLine2) override;

  private:
    HistoryStore store_;
    std::function<void(const std::string&)> problem_;
    std::string backupsFolder_; // still to take in; empty once done
    bool chosenAsVersionsCome_ = false;
    bool backupsTakenIn_ = false;
    Action readAction_ = Action::Read;
    std::string writtenFile_;
    // What this program last knew the unit to hold: a MAC write changes block 240 of it.
    std::optional<EepromImage> unitImage_;
    Recorded last_;
};

} // namespace kivo::history
