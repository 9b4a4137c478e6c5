// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tools → "Provision Units…" (engineering layout): the window's configuration to unit after
// unit, each with the next MAC address of a range. The run goes on the link thread; the dialog
// lists every unit as it is logged.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "ConfigurationRecord.h"
#include "EepromImage.h"
#include "PortSelection.h"
#include "Prompts.h"
#include "Transport.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QThread;
class QTreeWidget;

namespace kivo::editor {

class ProvisionWorker;

// What the dialog takes from the window.
struct ProvisionContext {
    QThread* linkThread = nullptr;
    std::function<std::unique_ptr<Transport>()> makeTransport; // the serial port when empty
    std::function<PortSelection()> selection;
    std::function<ConfigurationRecord()> record;
    std::function<EepromImage()> image;
    MessageFn showMessage;
    FileDialogFn chooseFile;
};

class ProvisionDialog : public QDialog {
    Q_OBJECT
  public:
    ProvisionDialog(ProvisionContext context, QWidget* parent = nullptr);
    ~ProvisionDialog() override;

    bool running() const { return worker_ != nullptr; }
    // Stop between steps; the run reports its end as usual.
    void requestStop();

    QLineEdit* txtMacFrom = nullptr;
    QLineEdit* txtMacTo = nullptr;
    QLineEdit* txtLog = nullptr;
    QPushButton* cmdBrowseLog = nullptr;
    QCheckBox* chkRestart = nullptr;
    QSpinBox* spnCount = nullptr;
    QPushButton* cmdStart = nullptr;
    QLabel* lblState = nullptr;
    QProgressBar* pbUnit = nullptr;
    QTreeWidget* lstUnits = nullptr;
    QLabel* lblSummary = nullptr;

  signals:
    void runningChanged(bool running);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void cmdStart_Click();
    void cmdBrowseLog_Click();
    void start();
    void setRunning(bool running);
    void addUnit(const QString& time, const QString& mac, const QString& result, double seconds);
    void runFinished(const QString& summary, bool allOk);
    void say(const QString& text, MessageIcon icon = MessageIcon::Exclamation);

    ProvisionContext context_;
    ProvisionWorker* worker_ = nullptr;
    bool closeWhenDone_ = false;
};

} // namespace kivo::editor
