// frmMain: construction, start-up (Form_Load) and shut-down (Form_Unload).
#include "MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <stdexcept>

#include "CompareDialog.h"
#include "FieldGuard.h"
#include "FieldRules.h"
#include "FormHistory.h"
#include "FormTabs.h"
#include "GlobalErrorHandler.h"
#include "ProvisionDialog.h"
#include "RecordBinding.h"
#include "RecordDefaults.h"
#include "StartupTrim.h"
#include "Trap.h"
#include "WindowSettings.h"

namespace kivo::editor {

namespace {

constexpr int kVersionMajor = 3;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 0;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The program's own folder with its trailing separator, as CurrentPath holds folders.
QString ProgramFolder() {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/");
}

} // namespace

MainWindow::MainWindow(WindowOptions options, QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmMain");
    showMessage_ = options.showMessage ? options.showMessage : [this](const Message& message) {
        ShowMessageBox(this, message);
    };
    chooseFile_ =
        options.chooseFile ? options.chooseFile : [this](const FileDialogRequest& request) {
            return RunFileDialog(this, request);
        };
    askSave_ = options.askSave ? options.askSave
                               : [this](const QString& name) { return AskSaveChanges(this, name); };

    setCentralWidget(BuildForm(c_, this));
    buildMenu();
    statusBar()->setObjectName("statusBar");
    guard_ = new FieldGuard(this, [this](const QString& text) { say(text); });
    GuardFields(c_, *guard_);
    WireReactions(c_, numbers_);
    startLink(options);
    wireCommands();
    setUpCompare();
    setUpReport();
    setUpEditState();
    engineering_ = options.engineering;
    makeTransport_ = options.makeTransport;
    if (engineering_) buildToolsMenu();
    setUpHistory();
    Form_Load();
    markUnedited();
    history_->restart();
    // The file named on the command line opens once the window runs, so that a refusal is
    // shown over it.
    if (!options.startFile.isEmpty())
        QTimer::singleShot(0, this, [this, path = options.startFile] {
            openFile(QFileInfo(path).absoluteFilePath());
        });
}

MainWindow::~MainWindow() {
    // The history watches the application's focus; while the window's widgets go, a focus
    // change must not reach a window that is half gone.
    delete history_;
    history_ = nullptr;
    // A production run ends between steps, then the link thread can end.
    if (provisionDialog_) provisionDialog_->requestStop();
    stopLink();
    if (!unloaded_) GlobalErrorHandlerDestroy();
}

void MainWindow::buildMenu() {
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("MenuFile");
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        void (MainWindow::*command)();
    };
    const Item items[] = {
        {"MenuFileNew", "&New", QKeySequence("Ctrl+N"), &MainWindow::MenuFileNew_Click},
        {"MenuFileOpen", "&Open", QKeySequence("Ctrl+O"), &MainWindow::MenuFileOpen_Click},
        {"MenuFileSave", "&Save", QKeySequence("Ctrl+S"), &MainWindow::MenuFileSave_Click},
        {"MenuFileSaveAs", "Save &As", QKeySequence("Ctrl+A"), &MainWindow::MenuFileSaveAs_Click},
        {nullptr, nullptr, {}, nullptr},
        {"MenuFileExit", "E&xit", QKeySequence("Ctrl+X"), &MainWindow::MenuFileExit_Click},
    };
    for (const Item& item : items) {
        if (!item.name) {
            file->addSeparator();
            continue;
        }
        QAction* action = file->addAction(item.caption);
        action->setObjectName(item.name);
        action->setShortcut(item.shortcut);
        connect(action, &QAction::triggered, this, item.command);
        fileActions_.append(action);
    }
    setUpRecentFiles();
    buildEditMenu();
}

QMenu* MainWindow::toolsMenu() {
    if (!toolsMenu_) {
        toolsMenu_ = menuBar()->addMenu("&Tools");
        toolsMenu_->setObjectName("MenuTools");
    }
    return toolsMenu_;
}

QAction* MainWindow::fileAction(const char* objectName) const {
    for (QAction* action : fileActions_)
        if (action->objectName() == QLatin1String(objectName)) return action;
    return nullptr;
}

void MainWindow::say(const QString& text, MessageIcon icon, const QString& caption) {
    showMessage_(Message{text, icon, caption});
}

void MainWindow::Form_Load() {
    // The error handler comes first: everything after it reports to it.
    const bool handler = GlobalErrorHandlerCreate([this](const ErrorReport& report) {
        const QString text = QString::fromStdString(DescribeReport(report));
        if (QThread::currentThread() == thread()) {
            say(text, MessageIcon::Critical);
        } else {
            QMetaObject::invokeMethod(
                this, [this, text] { say(text, MessageIcon::Critical); }, Qt::QueuedConnection);
        }
        return true;
    });
    if (!handler) {
        say("Could not initialise error handler.", MessageIcon::Critical);
        return;
    }

    TrapEvent(kModuleMain, "Form_Load", [&] {
        QApplication::setApplicationName(kTitle);
        setWindowTitle(
            QStringLiteral("%1 %2.%3").arg(kTitle).arg(kVersionMajor).arg(kVersionMinor));
        c_.lblVersion->setText(QStringLiteral("Version: %1.%2.%3")
                                   .arg(kVersionMajor)
                                   .arg(kVersionMinor)
                                   .arg(kVersionRevision));
        const QFileInfo program(QCoreApplication::applicationFilePath());
        if (program.exists())
            c_.lblDated->setText("Dated: " + QLocale::system().toString(program.lastModified(),
                                                                        QLocale::ShortFormat));

        const WindowSettings settings = LoadWindowSettings(ProgramFolder());
        // Each stored value that could not be used is reported; start-up goes on with its
        // default.
        for (const QString& problem : settings.problems)
            TrapEvent(kModuleMain, "Form_Load",
                      [&] { throw std::invalid_argument(problem.toStdString()); });
        move(settings.left, settings.top);
        resize(kWidth, kHeight);
        CurrentPath_ = settings.path;
        CurrentFile_ = settings.fileName;

        if (engineering_)
            SelectFirstTabs(c_);
        else
            TrimForRelease(c_);
        c_.lstComPort->setCurrentIndex(settings.comPort);
        c_.lstBaudPC->setCurrentIndex(settings.comRate);
        c_.lstPCFormat->setCurrentIndex(settings.comFormat);

        ConnectDisable();
        setRecord(StartupRecord());
        c_.txtFileName->clear();
    });
}

void MainWindow::Form_Unload() {
    unloaded_ = true;
    TrapEvent(kModuleMain, "Form_Unload", [&] {
        WindowSettings settings;
        settings.path = CurrentPath_;
        settings.fileName = CurrentFile_;
        settings.comPort = c_.lstComPort->currentIndex();
        settings.comRate = c_.lstBaudPC->currentIndex();
        settings.comFormat = c_.lstPCFormat->currentIndex();
        std::optional<WindowGeometry> geometry;
        if (!isMinimized()) geometry = WindowGeometry{x(), y(), width(), height()};
        SaveWindowSettings(settings, geometry);
    });
    GlobalErrorHandlerDestroy();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (exchangeRunning_) {
        if (provisionDialog_) provisionDialog_->requestStop();
        // The exchange with the unit finishes first; the window closes after it.
        closeWhenIdle_ = true;
        statusBar()->showMessage("Closing when the exchange with the unit has finished");
        event->ignore();
        return;
    }
    if (!unloaded_ && !mayDropEdits()) {
        event->ignore();
        return;
    }
    if (!unloaded_) Form_Unload();
    event->accept();
}

void MainWindow::setRecord(const ConfigurationRecord& record) {
    ShowRecord(c_, numbers_, record);
}

ConfigurationRecord MainWindow::record() const {
    return ReadRecord(c_, numbers_);
}

} // namespace kivo::editor
