// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProvisionDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Encode.h"
#include "MacAddress.h"
#include "ProvisionWorker.h"
#include "RecordCheck.h"

namespace kivo::editor {

namespace {

// One button shows kStart while idle and kStop while a run goes.
constexpr const char* kStart = "&Start";
constexpr const char* kStop = "S&top";

// The validator accepts partial input while typing, up to three groups of at most two hex digits,
// such as "0A" or "0A:1B:". start() still checks the whole value with ParseMac.
QLineEdit* MacEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText("XX:XX:XX");
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression("[0-9A-Fa-f]{0,2}(:[0-9A-Fa-f]{0,2}){0,2}"), edit));
    return edit;
}

// "50:46:4A:" before the three bytes the range counts.
QWidget* MacRow(QLineEdit* edit, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The three prefix bytes are fixed text; only the edit is typed in and stretches.
    layout->addWidget(new QLabel("50:46:4A:", row));
    layout->addWidget(edit, 1);
    return row;
}

} // namespace

ProvisionDialog::ProvisionDialog(ProvisionContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context)) {
    setObjectName("frmProvision");
    setWindowTitle("Provision Units");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    auto* base =
        new QLabel("The window's configuration, checked and packed as the run starts", this);
    base->setObjectName("lblBase");
    form->addRow("Configuration:", base);
    txtMacFrom = MacEdit("txtMacFrom", this);
    txtMacFrom->setToolTip("Left empty: the next address the log's state file holds");
    form->addRow("First MAC address:", MacRow(txtMacFrom, this));
    txtMacTo = MacEdit("txtMacTo", this);
    txtMacTo->setToolTip("The last address that may be given; it is never passed");
    form->addRow("Last MAC address:", MacRow(txtMacTo, this));

    auto* logRow = new QWidget(this);
    auto* logLayout = new QHBoxLayout(logRow);
    logLayout->setContentsMargins(0, 0, 0, 0);
    txtLog = new QLineEdit(logRow);
    txtLog->setObjectName("txtLog");
    txtLog->setToolTip("CSV, one line per unit; the next MAC address is kept beside it "
                       "(.next-mac)");
    cmdBrowseLog = new QPushButton("&Browse…", logRow);
    cmdBrowseLog->setObjectName("cmdBrowseLog");
    logLayout->addWidget(txtLog, 1);
    logLayout->addWidget(cmdBrowseLog);
    form->addRow("Log file:", logRow);

    spnCount = new QSpinBox(this);
    spnCount->setObjectName("spnCount");
    // 0 shows the special text in place of a number and is passed on as the plan's count.
    spnCount->setRange(0, 1000000);
    spnCount->setSpecialValueText("until the range is used up");
    form->addRow("Units:", spnCount);
    chkRestart = new QCheckBox("Start at the first address even below the state file's next "
                               "(those addresses may be in units already)",
                               this);
    chkRestart->setObjectName("chkRestart");
    form->addRow(chkRestart);

    lblState = new QLabel(this);
    lblState->setObjectName("lblState");
    layout->addWidget(lblState);
    pbUnit = new QProgressBar(this);
    pbUnit->setObjectName("pbUnit");
    pbUnit->setRange(0, 100);
    // Hidden until the worker reports that a transfer shows progress.
    pbUnit->setVisible(false);
    layout->addWidget(pbUnit);
    lstUnits = new QTreeWidget(this);
    lstUnits->setObjectName("lstUnits");
    lstUnits->setRootIsDecorated(false);
    lstUnits->setHeaderLabels({"Time", "MAC address", "Result", "Seconds"});
    lstUnits->header()->setStretchLastSection(false);
    for (int column : {0, 1, 3})
        lstUnits->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // The Result column takes the spare width, since a failure's reason can be long.
    lstUnits->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    layout->addWidget(lstUnits, 1);
    lblSummary = new QLabel(this);
    lblSummary->setObjectName("lblSummary");
    lblSummary->setWordWrap(true);
    layout->addWidget(lblSummary);

    // The Close button has the reject role, so it goes through the overridden reject().
    auto* buttons = new QDialogButtonBox(this);
    cmdStart = buttons->addButton(kStart, QDialogButtonBox::ActionRole);
    cmdStart->setObjectName("cmdStart");
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &ProvisionDialog::reject);
    connect(cmdStart, &QPushButton::clicked, this, &ProvisionDialog::cmdStart_Click);
    connect(cmdBrowseLog, &QPushButton::clicked, this, &ProvisionDialog::cmdBrowseLog_Click);
    resize(640, 480);
}

// Asks a running worker to stop between steps. It doesn't wait for the run to end.
ProvisionDialog::~ProvisionDialog() {
    requestStop();
}

void ProvisionDialog::say(const QString& text, MessageIcon icon) {
    context_.showMessage(Message{text, icon, kTitle});
}

// Does nothing when no run is going.
void ProvisionDialog::requestStop() {
    if (worker_) worker_->requestStop();
}

// Starts a run when idle. While running, it asks the worker to stop and disables the button until
// runFinished enables it again through setRunning.
void ProvisionDialog::cmdStart_Click() {
    if (!running()) {
        start();
        return;
    }
    requestStop();
    cmdStart->setEnabled(false);
    lblState->setText("Stopping after this step…");
}

// A cancelled choice returns an empty path and leaves the log field as it was.
void ProvisionDialog::cmdBrowseLog_Click() {
    const QString path = context_.chooseFile(
        {FileDialogKind::Append, "Provisioning log", {}, txtLog->text(), "CSV (*.csv)"});
    if (!path.isEmpty()) txtLog->setText(path);
}

// Checks the inputs in order and returns with a message at the first problem, before any worker
// exists. Only a complete plan goes to the link thread.
void ProvisionDialog::start() {
    provision::ProvisionPlan plan;
    const auto to = provision::ParseMac(txtMacTo->text().toStdString());
    if (!to) return say("The last MAC address must be three hexadecimal bytes, XX:XX:XX.");
    plan.to = *to;
    // An empty first address leaves plan.from unset, so the run goes on from the log's state file.
    if (!txtMacFrom->text().isEmpty()) {
        plan.from = provision::ParseMac(txtMacFrom->text().toStdString());
        if (!plan.from)
            return say("The first MAC address must be three hexadecimal bytes, "
                       "XX:XX:XX, or empty to go on from the log's state file.");
    }
    if (txtLog->text().trimmed().isEmpty()) return say("Choose the log file.");
    plan.logPath = txtLog->text().trimmed().toStdString();
    plan.restart = chkRestart->isChecked();
    // Restarting has no address to start from unless the first one was given.
    if (plan.restart && !plan.from) return say("Starting again needs the first MAC address.");
    plan.count = spnCount->value();

    // Packed and checked first: a configuration that breaks a rule goes to no unit.
    plan.record = context_.record();
    plan.image = context_.image();
    // Every problem CheckRecord finds is listed, one per line, in a single message.
    const auto problems = CheckRecord(plan.record, plan.image, nullptr);
    if (!problems.empty()) {
        QString text = "The configuration is not provisioned:";
        for (const RecordProblem& problem : problems)
            text += "\n" + QString::fromLatin1(DescribeRecordProblem(problem));
        return say(text);
    }
    // Packs into the plan's own copy of the image; any pack problem stops the run here.
    if (const auto packProblems = PackEEprom(plan.record, plan.image); !packProblems.empty())
        return say(QString::fromLatin1(DescribePackProblems(packProblems)));
    plan.selection = context_.selection();

    // An empty makeTransport passes a null transport.
    worker_ = new ProvisionWorker(context_.makeTransport ? context_.makeTransport() : nullptr);
    // Running the worker on the link thread means its signals reach these widgets queued, on the
    // dialog's thread.
    worker_->moveToThread(context_.linkThread);
    connect(worker_, &ProvisionWorker::started, lblSummary, &QLabel::setText);
    connect(worker_, &ProvisionWorker::waiting, lblState, &QLabel::setText);
    connect(worker_, &ProvisionWorker::step, lblState, &QLabel::setText);
    connect(worker_, &ProvisionWorker::progressChanged, pbUnit, &QProgressBar::setValue);
    connect(worker_, &ProvisionWorker::progressVisibleChanged, pbUnit, &QProgressBar::setVisible);
    connect(worker_, &ProvisionWorker::unitLogged, this, &ProvisionDialog::addUnit);
    connect(worker_, &ProvisionWorker::finished, this, &ProvisionDialog::runFinished);
    connect(worker_, &ProvisionWorker::refused, this,
            [this](const QString& why) { say("No unit is provisioned: " + why); });
    lblSummary->clear();
    // worker_ is already set, so running() is true before the run begins.
    setRunning(true);
    // Queues run() onto the worker's thread with its own copy of the plan.
    QMetaObject::invokeMethod(
        worker_, [w = worker_, plan] { w->run(plan); }, Qt::QueuedConnection);
}

// Locks the inputs during a run. The start button stays enabled so it can act as Stop.
// runningChanged tells the tool whether the session is held.
void ProvisionDialog::setRunning(bool running) {
    for (QWidget* field : std::initializer_list<QWidget*>{txtMacFrom, txtMacTo, txtLog,
                                                          cmdBrowseLog, spnCount, chkRestart})
        field->setEnabled(!running);
    cmdStart->setText(running ? kStop : kStart);
    cmdStart->setEnabled(true);
    emit runningChanged(running);
}

// An empty MAC address shows as a dash. Any result other than kResultOk is drawn in red, and the
// list scrolls to each new unit.
void ProvisionDialog::addUnit(const QString& time, const QString& mac, const QString& result,
                              double seconds) {
    auto* item = new QTreeWidgetItem(
        lstUnits, {time, mac.isEmpty() ? "—" : mac, result, QString::number(seconds, 'f', 1)});
    if (result != QLatin1String(provision::kResultOk)) item->setForeground(2, Qt::red);
    // A failed unit's reason may be longer than its column: whole in the tool tip.
    item->setToolTip(2, result);
    lstUnits->scrollToItem(item);
}

// Clears worker_ first so running() is false, then returns the dialog to idle. The allOk flag is
// not used here.
void ProvisionDialog::runFinished(const QString& summary, bool) {
    worker_->deleteLater(); // on the link thread
    worker_ = nullptr;
    lblState->clear();
    pbUnit->setVisible(false);
    lblSummary->setText(summary);
    setRunning(false);
    // closeWhenDone_ is set by reject() during a run; close() now takes the not-running path.
    if (closeWhenDone_) close();
}

// Closing during a run marks the dialog to close once the run ends, then asks for the stop as the
// Stop button does.
void ProvisionDialog::reject() {
    if (!running()) return QDialog::reject();
    // The run ends between steps; the dialog closes when it has.
    closeWhenDone_ = true;
    cmdStart_Click();
}

// A close from the window frame during a run is ignored and goes through reject(), so the run
// still ends first.
void ProvisionDialog::closeEvent(QCloseEvent* event) {
    if (!running()) return QDialog::closeEvent(event);
    event->ignore();
    reject();
}

} // namespace kivo::editor
