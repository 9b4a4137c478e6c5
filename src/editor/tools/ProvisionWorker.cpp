// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProvisionWorker.h"

namespace kivo::editor {

// The worker serves the provisioner as both its link reporter and its event sink.
ProvisionWorker::ProvisionWorker(std::unique_ptr<Transport> transport)
    : provisioner_(*this, *this, std::move(transport)) {}

ProvisionWorker::~ProvisionWorker() = default;

// On a refused plan, both refused and finished are emitted, so the dialog shows why and still
// returns to idle. Otherwise Run polls stop_ between steps.
void ProvisionWorker::run(const provision::ProvisionPlan& plan) {
    const provision::Prepared prepared = provisioner_.Prepare(plan);
    if (prepared.status != provision::Prepared::Ready) {
        emit refused(QString::fromStdString(prepared.text));
        emit finished(QString::fromStdString(prepared.text), false);
        return;
    }
    emit started(QString::fromStdString(prepared.text));
    const provision::RunSummary summary = provisioner_.Run(stop_);
    // allOk needs a planned end, either the count reached or the range used, and no failed unit. A
    // stopped run is never all ok.
    const bool planned = summary.end == provision::RunEnd::CountReached ||
                         summary.end == provision::RunEnd::RangeUsed;
    emit finished(QString::fromStdString(provision::DescribeSummary(summary)),
                  planned && summary.failed == 0);
}

// Drops the message; the unit's logged result carries the failure instead.
void ProvisionWorker::ShowMessage(const std::string&, MessageIcon, const std::string&) {
    // The run keeps going; the unit's line in the list says what failed.
}
void ProvisionWorker::Progress(int percent) {
    emit progressChanged(percent);
}
void ProvisionWorker::ProgressVisible(bool visible) {
    emit progressVisibleChanged(visible);
}
void ProvisionWorker::Waiting(const std::string& text) {
    emit waiting(QString::fromStdString(text));
}
void ProvisionWorker::Step(const std::string& text) {
    emit step(QString::fromStdString(text));
}
void ProvisionWorker::UnitLogged(const provision::UnitEntry& entry) {
    emit unitLogged(QString::fromStdString(entry.time), QString::fromStdString(entry.mac),
                    QString::fromStdString(entry.result), entry.seconds);
}

} // namespace kivo::editor
