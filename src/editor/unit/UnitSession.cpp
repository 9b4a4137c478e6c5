// frmMain: the unit commands. The link runs on its own thread; the window shows its busy
// label, progress and messages and stays locked (but painting) while an exchange runs.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include "FormHistory.h"
#include "MainWindow.h"
#include "Trap.h"

namespace kivo::editor {

namespace {

void SetBackground(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    label->setPalette(palette);
}

} // namespace

void MainWindow::startLink(const WindowOptions& options) {
    worker_ = new LinkWorker(options.makeTransport ? options.makeTransport() : nullptr);
    worker_->moveToThread(&linkThread_);
    linkThread_.setObjectName("link");
    linkThread_.start();
    if (!options.traceFile.isEmpty())
        QMetaObject::invokeMethod(
            worker_, [w = worker_, path = options.traceFile] { w->setTraceFile(path); });

    LinkWorker* w = worker_;
    connect(w, &LinkWorker::messageRequested, this,
            [this](const Message& message, const MessageDone& done) {
                say(message.text, message.icon, message.caption);
                done->release();
            });
    connect(w, &LinkWorker::busyCaptionChanged, c_.lblBusy, &QLabel::setText);
    connect(w, &LinkWorker::busyVisibleChanged, c_.lblBusy, &QLabel::setVisible);
    connect(w, &LinkWorker::progressChanged, c_.pb100, &QProgressBar::setValue);
    connect(w, &LinkWorker::progressVisibleChanged, c_.pb100, &QProgressBar::setVisible);
    connect(w, &LinkWorker::connectionStateChanged, this, [this](bool connected, bool loaded) {
        ImageLoaded_ = ImageLoaded_ || loaded;
        if (connected)
            ConnectEnable();
        else
            ConnectDisable();
    });
    connect(w, &LinkWorker::versionLinesReceived, this,
            [this](const QString& banner, const QString& compiled) {
                c_.txtVer[0]->setText(banner);
                c_.txtVer[1]->setText(compiled);
            });
    connect(w, &LinkWorker::rateSelected, c_.lstBaudPC, &QComboBox::setCurrentIndex);
    connect(w, &LinkWorker::imageChanged, this, &MainWindow::linkImageChanged);
    connect(w, &LinkWorker::statusLine, this, &MainWindow::showStatusLine);
    connect(w, &LinkWorker::finished, this, [this](UnitCommand command) {
        setExchangeRunning(false);
        emit unitCommandFinished(command);
        if (closeWhenIdle_) close();
    });
}

void MainWindow::showStatusLine(const QString& line) {
    // Shortened in its middle when it does not fit (fitStatusMessage).
    statusBar()->showMessage(line);
}

void MainWindow::stopLink() {
    if (!worker_) return;
    worker_->abandon();
    linkThread_.quit();
    linkThread_.wait();
    delete worker_;
    worker_ = nullptr;
}

void MainWindow::wireCommands() {
    struct Command {
        QPushButton* button;
        UnitCommand command;
    };
    const Command commands[] = {
        {c_.cmdConnect, UnitCommand::Connect}, {c_.cmdAutoBaud, UnitCommand::AutoBaud},
        {c_.cmdGet, UnitCommand::Read},        {c_.cmdPut, UnitCommand::Write},
        {c_.cmdReset, UnitCommand::Reset},     {c_.cmdMACwrite, UnitCommand::MacWrite},
    };
    for (const Command& command : commands)
        connect(command.button, &QPushButton::clicked, this,
                [this, id = command.command] { startUnitCommand(id); });
    for (std::size_t i = 0; i < c_.cmdPreamble.size(); ++i)
        connect(c_.cmdPreamble[i], &QPushButton::clicked, this,
                [this, i] { startUnitCommand(UnitCommand::Preamble, static_cast<int>(i)); });
    connect(c_.tmrConnect, &QTimer::timeout, this, &MainWindow::tmrConnect_Timer);
    connect(c_.cmdSetRates, &QPushButton::clicked, this, &MainWindow::cmdSetRates_Click);
    connect(c_.cmdMACincrement, &QPushButton::clicked, this, &MainWindow::cmdMACincrement_Click);
}

PortSelection MainWindow::portSelection() const {
    PortSelection selection;
    selection.port = c_.lstComPort->currentText().toStdString();
    selection.rateIndex = c_.lstBaudPC->currentIndex();
    selection.formatIndex = c_.lstPCFormat->currentIndex();
    return selection;
}

void MainWindow::startUnitCommand(UnitCommand command, int mode) {
    if (exchangeRunning_ || !worker_) return;
    LinkJob job{command, mode, image_, record(), portSelection()};
    setExchangeRunning(true);
    QMetaObject::invokeMethod(
        worker_, [w = worker_, job] { w->run(job); }, Qt::QueuedConnection);
}

void MainWindow::tmrConnect_Timer() {
    // A command in progress holds the port; its end decides the connection.
    if (exchangeRunning_ || !worker_) return;
    QMetaObject::invokeMethod(worker_,
                              [w = worker_, selection = portSelection()] { w->watch(selection); });
}

void MainWindow::setExchangeRunning(bool running) {
    exchangeRunning_ = running;
    // Nothing can be edited and no other command started; tabs can still be looked at.
    for (int i = 0; i < c_.SSTab1->count(); ++i)
        c_.SSTab1->widget(i)->setEnabled(!running);
    c_.commandBar->setEnabled(!running);
    for (QAction* action : fileActions_)
        if (action->objectName() != QLatin1String("MenuFileExit")) action->setEnabled(!running);
    if (provisionAction_) provisionAction_->setEnabled(!running);
    updateUndoActions();
    updateToolActions();
}

void MainWindow::ConnectEnable() {
    IsConnected_ = true;
    c_.cmdConnect->setText("Dis&connect");
    c_.lblConnected->setText("Connected");
    SetBackground(c_.lblConnected, QColor(0, 255, 0));
    c_.cmdGet->setEnabled(true);
    c_.cmdPut->setEnabled(ImageLoaded_);
    c_.cmdReset->setEnabled(true);
    c_.cmdMACwrite->setEnabled(true);
    for (QComboBox* list : {c_.lstComPort, c_.lstBaudPC, c_.lstPCFormat})
        list->setEnabled(false);
    for (QPushButton* button : c_.cmdPreamble)
        button->setEnabled(true);
    c_.tmrConnect->start();
    updateToolActions();
}

void MainWindow::ConnectDisable() {
    IsConnected_ = false;
    c_.cmdConnect->setText("&Connect");
    c_.lblConnected->setText("Disconnected");
    SetBackground(c_.lblConnected, QColor(255, 0, 0));
    c_.cmdGet->setEnabled(false);
    c_.cmdPut->setEnabled(false);
    c_.cmdReset->setEnabled(false);
    c_.cmdMACwrite->setEnabled(false);
    for (QComboBox* list : {c_.lstComPort, c_.lstBaudPC, c_.lstPCFormat})
        list->setEnabled(true);
    for (QPushButton* button : c_.cmdPreamble)
        button->setEnabled(false);
    c_.tmrConnect->stop();
    updateToolActions();
}

void MainWindow::linkImageChanged(const EepromImage& image, const ConfigurationRecord& record,
                                  bool decoded, const DecodeResult& decode) {
    image_ = image;
    if (decoded) ImageLoaded_ = true;
    history_->beginStep(decoded ? "Read" : "Write");
    // A read decoded the image; a MAC write fixed the first MAC bytes. Either way the window
    // shows the link's record, and a decode's problems once it is filled.
    if (record != this->record()) setRecord(record);
    if (decoded) showDecodeProblems(decode);
}

} // namespace kivo::editor
