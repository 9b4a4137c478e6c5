// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitSession.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "EditWatch.h"
#include "Encode.h"
#include "FormControls.h"
#include "LinkTexts.h"

namespace kivo::editor {

namespace {

// Copies the label's palette, changes only its Window colour and sets it back, so the label's
// other palette colours stay as they were.
void SetBackground(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    label->setPalette(palette);
}

} // namespace

// The worker is moved to linkThread_ and the thread started before any signal is connected. Each
// worker signal below is emitted on the link thread, so Qt queues it and its handler runs on this
// object's thread, where the widgets may be touched.
UnitSession::UnitSession(FormControls& c, const UnitOptions& options, const WindowPrompts& prompts,
                         QObject* parent)
    : QObject(parent), c_(c), prompts_(prompts), makeTransport_(options.makeTransport) {
    // An empty makeTransport_ hands the worker a null transport instead of calling it.
    worker_ = new LinkWorker(makeTransport_ ? makeTransport_() : nullptr);
    worker_->moveToThread(&linkThread_);
    linkThread_.setObjectName("link");
    linkThread_.start();
    // invokeMethod on worker_ queues the lambda to the link thread, so setTraceFile runs there
    // after the thread has started.
    if (!options.traceFile.isEmpty())
        QMetaObject::invokeMethod(
            worker_, [w = worker_, path = options.traceFile] { w->setTraceFile(path); });

    LinkWorker* w = worker_;
    // `done` is released only after showMessage returns, so anything on the worker's side that
    // waits on it goes on only once the message has been shown.
    connect(w, &LinkWorker::messageRequested, this,
            [this](const Message& message, const MessageDone& done) {
                prompts_.showMessage(message);
                done->release();
            });
    connect(w, &LinkWorker::busyCaptionChanged, c_.lblBusy, &QLabel::setText);
    connect(w, &LinkWorker::busyVisibleChanged, c_.lblBusy, &QLabel::setVisible);
    connect(w, &LinkWorker::progressChanged, c_.pb100, &QProgressBar::setValue);
    connect(w, &LinkWorker::progressVisibleChanged, c_.pb100, &QProgressBar::setVisible);
    // imageLoaded_ can only turn on here: a `loaded` of false never clears a configuration the
    // window already holds. It is updated before showConnected so cmdPut's enabled state uses the
    // new value, and imageLoadedChanged is emitted only on a false-to-true change.
    connect(w, &LinkWorker::connectionStateChanged, this, [this](bool connected, bool loaded) {
        const bool wasLoaded = imageLoaded_;
        imageLoaded_ = imageLoaded_ || loaded;
        showConnected(connected);
        if (imageLoaded_ != wasLoaded) emit imageLoadedChanged();
    });
    connect(w, &LinkWorker::versionLinesReceived, this,
            [this](const QString& banner, const QString& compiled) {
                c_.txtVer[0]->setText(banner);
                c_.txtVer[1]->setText(compiled);
            });
    connect(w, &LinkWorker::rateSelected, c_.lstBaudPC, &QComboBox::setCurrentIndex);
    connect(w, &LinkWorker::imageChanged, this,
            [this](const EepromImage& image, const ConfigurationRecord& record, bool decoded,
                   const DecodeResult& decode) {
                // Not decoded means the worker packed the form for a write. sending_ then takes
                // what is actually sent, so writeEnded and readBeforeWrite record that rather than
                // what start was given.
                if (!decoded) {
                    sending_.image = image;
                    sending_.record = record;
                    emit unitWriting(image, record);
                    return;
                }
                imageLoaded_ = true;
                content_ = UnitContent{image, record, UnitContent::How::Read,
                                       QDateTime::currentDateTime()};
                emit unitRead(image, record, decode);
                emit contentChanged();
            });
    // The read is decoded into a copy of the record being sent, so fields the image does not carry
    // keep the sent values. setContent replaces the empty time with the current one.
    connect(w, &LinkWorker::readBeforeWrite, this, [this](const EepromImage& image) {
        ConfigurationRecord record = sending_.record;
        InterpretEEprom(image, record);
        setContent({image, record, UnitContent::How::Read, {}});
    });
    connect(w, &LinkWorker::writeEnded, this, &UnitSession::writeEnded);
    // succeeded_ follows the last status line of the running command; commandFinished relies on it
    // for a MAC write.
    connect(w, &LinkWorker::statusLine, this, [this](const QString& line, bool failed) {
        succeeded_ = !failed;
        emit statusLine(line, failed);
    });
    connect(w, &LinkWorker::readForComparison, this, &UnitSession::readForComparison);
    connect(w, &LinkWorker::finished, this, &UnitSession::commandFinished);

    connect(c_.tmrConnect, &QTimer::timeout, this, &UnitSession::tmrConnect_Timer);
    // Puts the controls into their disconnected state and stops tmrConnect. content_ is still
    // empty, so no contentChanged is emitted.
    showConnected(false);
}

UnitSession::~UnitSession() {
    stop();
}

// abandon comes first so a running job can end, and the thread is joined before the worker is
// deleted, so it is never deleted while it runs there. A null worker_ makes a second call do
// nothing and makes start and tmrConnect_Timer refuse.
void UnitSession::stop() {
    if (!worker_) return;
    worker_->abandon();
    linkThread_.quit();
    linkThread_.wait();
    delete worker_;
    worker_ = nullptr;
}

// Any difference from the form wins over the time. Otherwise, for a read at 10:42 this gives
// "unit: read 10:42".
QString UnitSession::stateText(const ConfigurationRecord& form) const {
    if (!content_) return {};
    if (!SameEdits(content_->record, form)) return QStringLiteral("unit differs from the form");
    const QString time = content_->when.toString("HH:mm");
    return content_->how == UnitContent::How::Read
               ? QStringLiteral("unit: read %1").arg(time)
               : QStringLiteral("unit: written and verified %1").arg(time);
}

// Reads the combo boxes on this thread. start and tmrConnect_Timer copy the result into what they
// queue, so the worker never reads the widgets.
PortSelection UnitSession::portSelection() const {
    PortSelection selection;
    selection.port = c_.lstComPort->currentText().toStdString();
    selection.rateIndex = c_.lstBaudPC->currentIndex();
    selection.formatIndex = c_.lstPCFormat->currentIndex();
    return selection;
}

bool UnitSession::start(UnitCommand command, const EepromImage& image,
                        const ConfigurationRecord& record, int mode) {
    // Also refuses while setHeldElsewhere holds the port, and after stop.
    if (busy_ || !worker_) return false;
    LinkJob job{command, mode, image, record, portSelection(), std::nullopt};
    // unitHeld stays nullopt unless the unit's content is known, which makes WriteChanges read the
    // unit first.
    if (command == UnitCommand::WriteChanges && content_) job.unitHeld = content_->image;
    running_ = command;
    sending_ = UnitContent{image, record, UnitContent::How::Written, {}};
    // Cleared so a status line from an earlier command is not counted as this one's success.
    succeeded_ = false;
    setBusy(true);
    QMetaObject::invokeMethod(
        worker_, [w = worker_, job] { w->run(job); }, Qt::QueuedConnection);
    return true;
}

// Always stamps the current time, whatever `when` the caller passed.
void UnitSession::setContent(const UnitContent& content) {
    content_ = content;
    content_->when = QDateTime::currentDateTime();
    emit contentChanged();
}

// Any other combination (a Done while disconnected, or a failure with nothing known) leaves
// content_ as it is.
void UnitSession::writeEnded(LinkOutcome outcome) {
    // A unit that has not answered since its reset is not known to hold anything.
    if (outcome == LinkOutcome::Done && connected_) {
        setContent({sending_.image, sending_.record, UnitContent::How::Written, {}});
    } else if (outcome == LinkOutcome::Failed && content_) {
        // A write that failed may have changed some blocks: what the unit holds is unknown.
        content_.reset();
        emit contentChanged();
    }
}

void UnitSession::commandFinished(UnitCommand command) {
    // A MAC write changes only the address of what the unit is known to hold.
    if (command == UnitCommand::MacWrite && succeeded_ && content_) {
        // Copies only the address and repacks it, so the image and the record still agree.
        content_->record.txtMAC = sending_.record.txtMAC;
        PackEEprom(content_->record, content_->image);
        emit contentChanged();
    }
    // running_ and busy are cleared before `finished` is emitted, so a handler of `finished` may
    // start the next command.
    running_.reset();
    setBusy(false);
    emit finished(command);
}

void UnitSession::setImageLoaded() {
    imageLoaded_ = true;
    QMetaObject::invokeMethod(worker_, [w = worker_] { w->setImageLoaded(); });
    // cmdPut is only enabled here, never disabled; showConnected enables it later if the unit is
    // not yet connected.
    if (connected_) c_.cmdPut->setEnabled(true);
    emit imageLoadedChanged();
}

void UnitSession::setHeldElsewhere(bool held) {
    // Changes only the busy flag: running_ and sending_ stay as they are.
    setBusy(held);
}

void UnitSession::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    emit busyChanged(busy);
}

// The port selection is read now, on this thread, and sent with the queued call.
void UnitSession::tmrConnect_Timer() {
    // A command in progress holds the port; its end decides the connection.
    if (busy_ || !worker_) return;
    QMetaObject::invokeMethod(worker_,
                              [w = worker_, selection = portSelection()] { w->watch(selection); });
}

void UnitSession::showConnected(bool connected) {
    // A new connection, or a lost one: what the unit held is no longer known.
    if (connected != connected_ && content_) {
        content_.reset();
        emit contentChanged();
    }
    connected_ = connected;
    c_.cmdConnect->setText(connected ? "Dis&connect" : "&Connect");
    c_.lblConnected->setText(connected ? "Connected" : "Disconnected");
    SetBackground(c_.lblConnected, connected ? QColor(0, 255, 0) : QColor(255, 0, 0));
    c_.cmdGet->setEnabled(connected);
    c_.cmdPut->setEnabled(connected && imageLoaded_);
    c_.cmdReset->setEnabled(connected);
    c_.cmdMACwrite->setEnabled(connected);
    // The port lists are locked while connected, so the port cannot be changed under a live link.
    for (QComboBox* list : {c_.lstComPort, c_.lstBaudPC, c_.lstPCFormat})
        list->setEnabled(!connected);
    for (QPushButton* button : c_.cmdPreamble)
        button->setEnabled(connected);
    // The watch timer runs only while connected.
    if (connected)
        c_.tmrConnect->start();
    else
        c_.tmrConnect->stop();
    emit connectedChanged(connected);
}

} // namespace kivo::editor
