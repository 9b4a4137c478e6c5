// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryRecorder.h"

#include <algorithm>

#include "BackupIntake.h"
#include "HistoryFolder.h"
#include "UnitImageFile.h"

namespace kivo::history {

// A backups folder given here is taken in by the first Keep and then cleared, so intake runs at
// most once for this recorder.
HistoryRecorder::HistoryRecorder(std::string folder,
                                 std::function<void(const std::string&)> problem,
                                 std::string backupsFolder)
    : store_(std::move(folder)), problem_(std::move(problem)),
      backupsFolder_(std::move(backupsFolder)) {}

// The store starts with an empty folder. Keep replaces it before every record, so this empty
// folder is never written to.
HistoryRecorder::HistoryRecorder(ChosenAsVersionsCome,
                                 std::function<void(const std::string&)> problem)
    : store_({}), problem_(std::move(problem)), chosenAsVersionsCome_(true) {}

Recorded HistoryRecorder::Keep(const NewVersion& version) {
    // The store is rebuilt for each version, so a change to the environment or setting between
    // versions moves where the next one goes. The backups folder is fetched only the first time,
    // guarded by backupsTakenIn_.
    if (chosenAsVersionsCome_) {
        store_ = HistoryStore(ChooseHistoryFolder());
        if (!backupsTakenIn_) backupsFolder_ = BackupFolder();
        backupsTakenIn_ = true;
    }
    if (!backupsFolder_.empty()) {
        const Intake intake = TakeInOldBackups(store_, backupsFolder_);
        // It is cleared right after intake, whether or not intake had problems, so later calls
        // never take the backups in again.
        backupsFolder_.clear();
        if (problem_)
            for (const std::string& problem : intake.problems)
                problem_("a backup was not taken into the history: " + problem);
    }
    // last_ is set whether the version was kept, matched the last one or failed, so Last() reports
    // this call's outcome.
    last_ = store_.Record(version);
    if (problem_) {
        if (!last_.error.empty()) problem_("the unit's history was not kept: " + last_.error);
        if (!last_.warning.empty()) problem_(last_.warning);
    }
    return last_;
}

void HistoryRecorder::UnitVersion(UnitVersionEvent event, const EepromImage& image,
                                  const std::string& versionLine1,
                                  const std::string& versionLine2) {
    NewVersion version;
    version.image = image;
    version.versionLine1 = versionLine1;
    version.versionLine2 = versionLine2;
    switch (event) {
    case UnitVersionEvent::Read:
        version.action = readAction_;
        break;
    case UnitVersionEvent::Write:
    case UnitVersionEvent::WriteChanges:
        version.action = event == UnitVersionEvent::Write ? Action::Write : Action::WriteChanges;
        version.writtenFile = writtenFile_;
        break;
    case UnitVersionEvent::MacWrite:
        // Only block 240 went to the unit: the rest is what the unit was last known to hold.
        version.action = Action::MacWrite;
        // Without an earlier image from this recorder, the image passed in is kept whole.
        if (unitImage_) {
            version.image = *unitImage_;
            // Only the MAC block's kBlockSize bytes are copied from the new image over the
            // remembered one.
            const auto block = image.begin() + kBlockSize * kMacBlock;
            std::copy(block, block + kBlockSize, version.image.begin() + kBlockSize * kMacBlock);
        }
        break;
    }
    // The image is remembered before Keep runs, so the next MAC write patches it even if this
    // version could not be kept.
    unitImage_ = version.image;
    Keep(version);
}

} // namespace kivo::history
