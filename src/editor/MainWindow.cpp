// SPDX-License-Identifier: GPL-3.0-or-later
// frmMain: construction, start-up (Form_Load), shut-down (Form_Unload), the close and the
// commands of its menus and buttons.
#include "MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <stdexcept>

#include "CompareTool.h"
#include "ConfigurationDocument.h"
#include "ConfigurationForm.h"
#include "GlobalErrorHandler.h"
#include "ProblemReport.h"
#include "ProvisionTool.h"
#include "RecordCheck.h"
#include "RecordDefaults.h"
#include "ReportTool.h"
#include "Trap.h"
#include "UnitSession.h"
#include "WindowSettings.h"

namespace kivo::editor {

namespace {

// The major and minor numbers go into the title; all three go into the version label.
constexpr int kVersionMajor = 3;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 0;
// Form_Load always resizes to these; only the stored position is restored, not the saved width and
// height.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Where the file dialogs start before any file was chosen: the user's documents folder, with
// its trailing separator, as CurrentPath holds folders.
QString DocumentsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    // The "/" is added before conversion, so the native separator also ends the path, e.g.
    // "/home/u/Documents" becomes "/home/u/Documents/".
    return QDir::toNativeSeparators(folder + "/");
}

} // namespace

MainWindow::MainWindow(WindowOptions options, QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmMain");
    engineering_ = options.engineering;
    // Each prompt given in the options wins; an empty one falls back to a dialog over this window.
    // Tests can therefore answer every prompt, including those Form_Load raises inside this
    // constructor.
    prompts_.showMessage = options.showMessage
                               ? options.showMessage
                               : [this](const Message& message) { ShowMessageBox(this, message); };
    prompts_.chooseFile =
        options.chooseFile ? options.chooseFile : [this](const FileDialogRequest& request) {
            return RunFileDialog(this, request);
        };
    prompts_.askSave = options.askSave ? options.askSave : [this](const QString& name) {
        return AskSaveChanges(this, name);
    };
    prompts_.confirmProblems = options.confirmProblems
                                   ? options.confirmProblems
                                   : [this](const Message& message, const QString& proceed) {
                                         return ConfirmProblems(this, message, proceed);
                                     };

    // The form's messages go through prompts_, which the lines above have filled.
    form_ = new ConfigurationForm(this, [this](const QString& text) { prompts_.say(text); });
    setCentralWidget(form_->widget());
    document_ = new ConfigurationDocument(*form_, prompts_, this);
    // The document and the unit session both work on the form's controls, and wireUnitCommands
    // below connects the two, so both must exist before it runs.
    unit_ = new UnitSession(form_->controls(), {options.makeTransport, options.traceFile}, prompts_,
                            this);
    buildMenus();
    buildStatusLine();
    wireUnitCommands();
    // Form_Load runs inside the constructor, so the error handler exists before the window is
    // first shown.
    Form_Load();
    // The file named on the command line opens once the window runs, so that a refusal is
    // shown over it.
    if (!options.startFile.isEmpty())
        QTimer::singleShot(0, this, [this, path = options.startFile] {
            document_->openFile(QFileInfo(path).absoluteFilePath());
        });
}

MainWindow::~MainWindow() {
    // A production run ends between steps, then the link thread can end (with the session).
    if (provision_) provision_->requestStop();
    // The document and session are deleted here, before the base destructor deletes the remaining
    // children, so they go while the form and the window still exist.
    delete document_;
    document_ = nullptr;
    delete unit_;
    unit_ = nullptr;
    // After a normal close Form_Unload has already released the handler. Otherwise it is released
    // here, so the presenter, which captures this window, is not left installed after the window
    // is gone.
    if (!unloaded_) GlobalErrorHandlerDestroy();
}

void MainWindow::wireUnitCommands() {
    const FormControls& c = form_->controls();
    // Every button runs through startUnitCommand, so a click gets the same checks as a command
    // started in code.
    const std::pair<QPushButton*, UnitCommand> commands[] = {
        {c.cmdConnect, UnitCommand::Connect}, {c.cmdAutoBaud, UnitCommand::AutoBaud},
        {c.cmdGet, UnitCommand::Read},        {c.cmdPut, UnitCommand::Write},
        {c.cmdReset, UnitCommand::Reset},     {c.cmdMACwrite, UnitCommand::MacWrite},
    };
    for (const auto& [button, command] : commands)
        connect(button, &QPushButton::clicked, this,
                [this, id = command] { startUnitCommand(id); });
    // The preamble buttons share one command and pass their index as the mode; the third button,
    // for example, starts Preamble with mode 2.
    for (std::size_t i = 0; i < c.cmdPreamble.size(); ++i)
        connect(c.cmdPreamble[i], &QPushButton::clicked, this,
                [this, i] { startUnitCommand(UnitCommand::Preamble, static_cast<int>(i)); });

    // What the unit sends is shown as a step of the document; the file is not touched.
    connect(unit_, &UnitSession::unitRead, this,
            [this](const EepromImage& image, const ConfigurationRecord& record,
                   const DecodeResult& decode) {
                document_->showUnitConfiguration(image, record, "Read", &decode);
            });
    connect(unit_, &UnitSession::unitWriting, this,
            [this](const EepromImage& image, const ConfigurationRecord& record) {
                document_->showUnitConfiguration(image, record, "Write", nullptr);
            });
    connect(unit_, &UnitSession::statusLine, statusBar(),
            [this](const QString& line) { statusBar()->showMessage(line); });
    connect(unit_, &UnitSession::contentChanged, this, &MainWindow::showState);
    connect(unit_, &UnitSession::busyChanged, this, &MainWindow::showBusy);
    // One busyChanged goes to three receivers: the window's menus, the form's lock and the
    // document's busy state, called in the order connected.
    connect(unit_, &UnitSession::busyChanged, form_, &ConfigurationForm::setLocked);
    connect(unit_, &UnitSession::busyChanged, document_, &ConfigurationDocument::setBusy);
    connect(unit_, &UnitSession::finished, this, &MainWindow::unitCommandFinished);
    connect(document_, &ConfigurationDocument::imageLoadedChanged, unit_,
            &UnitSession::setImageLoaded);
}

void MainWindow::startUnitCommand(UnitCommand command, int mode) {
    // The checks short-circuit in order: a busy unit ignores the click at once, a typed field that
    // will not settle stops it before any rule check, and only then may the rule prompt appear.
    if (unit_->isBusy() || !form_->settleTypedField() || !maySend(command)) return;
    unit_->start(command, document_->image(), form_->record(), mode);
}

bool MainWindow::maySend(UnitCommand command) {
    // The commands that send the configuration apply the command line's rules to it first.
    if (command != UnitCommand::Write && command != UnitCommand::WriteChanges &&
        command != UnitCommand::MacWrite)
        return true;
    const auto problems = CheckRecord(form_->record(), document_->image(), nullptr);
    if (problems.empty()) return true;
    auto report = std::make_shared<ProblemReport>(
        RecordProblemReport(problems, "The configuration breaks these rules"));
    // The report goes with the message so the prompt can show it; the answer decides the send, and
    // "Write anyway" names the button that goes ahead.
    return prompts_.confirmProblems(
        Message{ReportText(*report), MessageIcon::Exclamation, kTitle, report}, "Write anyway");
}

void MainWindow::MenuFileNew_Click() {
    // Each menu command runs in its own event trap, so an error it throws is reported and ends
    // only that command.
    TrapEvent(kModuleMain, "MenuFileNew_Click", [&] {
        if (form_->settleTypedField()) document_->newDocument();
    });
}

void MainWindow::MenuFileOpen_Click() {
    TrapEvent(kModuleMain, "MenuFileOpen_Click", [&] {
        if (form_->settleTypedField()) document_->open();
    });
}

void MainWindow::MenuFileSave_Click() {
    TrapEvent(kModuleMain, "MenuFileSave_Click", [&] {
        if (form_->settleTypedField()) document_->save();
    });
}

void MainWindow::MenuFileSaveAs_Click() {
    TrapEvent(kModuleMain, "MenuFileSaveAs_Click", [&] {
        if (form_->settleTypedField()) document_->saveAs();
    });
}

void MainWindow::MenuFileExit_Click() {
    TrapEvent(kModuleMain, "MenuFileExit_Click", [&] { close(); });
}

void MainWindow::MenuEditUndo_Click() {
    TrapEvent(kModuleMain, "MenuEditUndo_Click", [&] {
        // A click while the unit is busy does nothing.
        if (!unit_->isBusy()) document_->undo();
    });
}

void MainWindow::MenuEditRedo_Click() {
    TrapEvent(kModuleMain, "MenuEditRedo_Click", [&] {
        if (!unit_->isBusy()) document_->redo();
    });
}

void MainWindow::Form_Load() {
    // The error handler comes first: everything after it reports to it.
    const bool handler = GlobalErrorHandlerCreate([this](const ErrorReport& report) {
        const QString text = QString::fromStdString(DescribeReport(report));
        if (QThread::currentThread() == thread()) {
            prompts_.say(text, MessageIcon::Critical);
        } else {
            QMetaObject::invokeMethod(
                this, [this, text] { prompts_.say(text, MessageIcon::Critical); },
                Qt::QueuedConnection);
        }
        return true;
    });
    // Without a handler, start-up stops here: no settings, record or document are loaded.
    if (!handler) {
        prompts_.say("Could not initialise error handler.", MessageIcon::Critical);
        return;
    }

    TrapEvent(kModuleMain, "Form_Load", [&] {
        FormControls& c = form_->controls();
        // The handler's debug file path was taken above under kApplicationName; renaming the
        // application now does not move it, but later QStandardPaths lookups use the new name.
        QApplication::setApplicationName(kTitle);
        setWindowTitle(
            QStringLiteral("%1 %2.%3").arg(kTitle).arg(kVersionMajor).arg(kVersionMinor));
        c.lblVersion->setText(QStringLiteral("Version: %1.%2.%3")
                                  .arg(kVersionMajor)
                                  .arg(kVersionMinor)
                                  .arg(kVersionRevision));
        const QFileInfo program(QCoreApplication::applicationFilePath());
        // The dated label stays empty when the program's file cannot be found.
        if (program.exists())
            c.lblDated->setText("Dated: " + QLocale::system().toString(program.lastModified(),
                                                                       QLocale::ShortFormat));

        // Each problem is reported by throwing it inside a nested TrapEvent. The handler then
        // receives it as a Form_Load error while the outer trap goes on.
        const WindowSettings settings = LoadWindowSettings(DocumentsFolder());
        // Each stored value that could not be used is reported; start-up goes on with its
        // default.
        for (const QString& problem : settings.problems)
            TrapEvent(kModuleMain, "Form_Load",
                      [&] { throw std::invalid_argument(problem.toStdString()); });
        move(settings.left, settings.top);
        resize(kWidth, kHeight);

        form_->applyLayout(engineering_);
        c.lstComPort->setCurrentIndex(settings.comPort);
        c.lstBaudPC->setCurrentIndex(settings.comRate);
        c.lstPCFormat->setCurrentIndex(settings.comFormat);
        // The form gets the start-up record before the document starts with the stored path and
        // file name.
        form_->setRecord(StartupRecord());
        document_->start(settings.path, settings.fileName);
    });
}

void MainWindow::Form_Unload() {
    // The flag is set before the trap, so even if saving fails, a later close is accepted at once
    // and the destructor does not release the handler again.
    unloaded_ = true;
    TrapEvent(kModuleMain, "Form_Unload", [&] {
        const FormControls& c = form_->controls();
        WindowSettings settings;
        settings.path = document_->currentPath();
        settings.fileName = document_->currentFile();
        settings.comPort = c.lstComPort->currentIndex();
        settings.comRate = c.lstBaudPC->currentIndex();
        settings.comFormat = c.lstPCFormat->currentIndex();
        std::optional<WindowGeometry> geometry;
        // A minimised window leaves the geometry empty, so its position and size are not saved.
        if (!isMinimized()) geometry = WindowGeometry{x(), y(), width(), height()};
        SaveWindowSettings(settings, geometry);
    });
    // The handler is released only after the settings trap, so a failure while saving is still
    // reported through it.
    GlobalErrorHandlerDestroy();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Once unloaded, any further close is accepted without asking again.
    if (unloaded_) return event->accept();
    if (unit_->isBusy()) {
        if (provision_) provision_->requestStop();
        // The exchange with the unit finishes first; then the close goes on as any close.
        closeWhenIdle_ = true;
        statusBar()->showMessage("Closing when the exchange with the unit has finished");
        return event->ignore();
    }
    closeWhenIdle_ = false;
    // mayDropEdits may ask to save; if the user declines to drop the edits, the window stays open
    // and nothing is unloaded.
    if (!document_->mayDropEdits()) return event->ignore();
    Form_Unload();
    event->accept();
}

void MainWindow::showBusy(bool busy) {
    // Nothing of the File menu but Exit, and no undo, while the unit is busy.
    for (QAction* action : fileActions_)
        if (action->objectName() != QLatin1String("MenuFileExit")) action->setEnabled(!busy);
    showState();
    // This completes a close deferred in closeEvent while the unit was busy.
    if (!busy && closeWhenIdle_) close();
}

} // namespace kivo::editor
