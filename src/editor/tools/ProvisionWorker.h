// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a production run (kivo_provision) on the window's link thread, as the unit commands run,
// and reports it to the Provision Units dialog as queued signals. Nothing of the run waits for
// the window: a unit's failure is in its result, not in a message box.
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

#include "Provisioner.h"
#include "Transport.h"

namespace kivo::editor {

class ProvisionWorker : public QObject, public LinkReporter, public provision::ProvisionEvents {
    Q_OBJECT
  public:
    explicit ProvisionWorker(std::unique_ptr<Transport> transport = nullptr);
    ~ProvisionWorker() override;

    // On the link thread: prepares and runs until done or stopped, then emits finished.
    void run(const provision::ProvisionPlan& plan);
    // From any thread: stop between steps.
    void requestStop() { stop_ = true; }

    // LinkReporter: the transfer's progress; messages are kept for the unit's result.
    void ShowMessage(const std::string& text, MessageIcon icon,
                     const std::string& caption) override;
    void Progress(int percent) override;
    void ProgressVisible(bool visible) override;

    // ProvisionEvents.
    void Waiting(const std::string& text) override;
    void Step(const std::string& text) override;
    void UnitLogged(const provision::UnitEntry& entry) override;

  signals:
    void started(const QString& note);
    // The run did not start: the addresses, the state file or the log refused it.
    void refused(const QString& why);
    void waiting(const QString& text);
    void step(const QString& text);
    void progressChanged(int percent);
    void progressVisibleChanged(bool visible);
    void unitLogged(const QString& time, const QString& mac, const QString& result, double seconds);
    // The run has ended: its summary, and whether it ended as planned with every unit ok.
    void finished(const QString& summary, bool allOk);

  private:
    provision::Provisioner provisioner_;
    std::atomic<bool> stop_ = false;
};

} // namespace kivo::editor
