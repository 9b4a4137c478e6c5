// frmMain: the File menu and the editing aids that change many fields at once.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <stdexcept>

#include "BreakDown.h"
#include "ConfigurationFile.h"
#include "FormHistory.h"
#include "MainWindow.h"
#include "ProblemReport.h"
#include "RecordDefaults.h"
#include "Trap.h"

namespace kivo::editor {

namespace {

// The second filter matches every file, also names without an extension.
const QString kFilter = QStringLiteral("Kivo9 (*.Kivo9)|*.Kivo9|All Files (*.*)|*");

} // namespace

QString MainWindow::chooseFile(FileDialogKind kind, const QString& title) {
    return chooseFile_(FileDialogRequest{kind, title, CurrentPath_, CurrentFile_, kFilter});
}

void MainWindow::showDecodeProblems(const DecodeResult& decode) {
    if (decode.invalidLayout) say(kInvalidLayoutMessage);
    if (decode.problems.empty()) return;
    RecordDecodeProblems(decode.problems);
    auto report = std::make_shared<ProblemReport>(DecodeProblemReport(decode.problems));
    showMessage_(Message{ReportText(*report), MessageIcon::Exclamation, kTitle, report});
}

void MainWindow::MenuFileNew_Click() {
    TrapEvent(kModuleMain, "MenuFileNew_Click", [&] {
        if (!mayDropEdits()) return;
        history_->beginStep("New");
        TrapProc(kModuleMain, "ClearForm", [&] {
            ConfigurationRecord r = record();
            ClearForm(r);
            setRecord(r);
            c_.txtFileName->clear();
        });
        markUnedited();
    });
}

void MainWindow::MenuFileOpen_Click() {
    TrapEvent(kModuleMain, "MenuFileOpen_Click", [&] {
        if (!mayDropEdits()) return;
        const QString path = chooseFile(FileDialogKind::Open, "Open Configuration File");
        if (path.isEmpty()) return;
        openFile(path);
    });
}

bool MainWindow::openFile(const QString& path) {
    // Read into copies: a refused file changes nothing at all.
    EepromImage image = image_;
    ConfigurationRecord r = record();
    const FileResult result = ReadProfile(path.toStdString(), image, r);
    if (!result.ok) {
        say(QString::fromStdString(result.error), MessageIcon::Exclamation);
        return false;
    }
    std::string file, folder;
    BreakDown(path.toStdString(), file, folder);
    CurrentFile_ = QString::fromStdString(file);
    CurrentPath_ = QString::fromStdString(folder);
    c_.txtFileName->setText(CurrentFile_);
    image_ = image;
    history_->beginStep("Open " + CurrentFile_);
    setRecord(r);
    markUnedited();
    showDecodeProblems(result.decode);
    statusBar()->showMessage("Opened " + path);
    rememberFile(path);
    ImageLoaded_ = true;
    QMetaObject::invokeMethod(worker_, [w = worker_] { w->setImageLoaded(); });
    if (IsConnected_) c_.cmdPut->setEnabled(true);
    return true;
}

void MainWindow::MenuFileSave_Click() {
    TrapEvent(kModuleMain, "MenuFileSave_Click", [&] { saveToCurrentFile(); });
}

void MainWindow::MenuFileSaveAs_Click() {
    TrapEvent(kModuleMain, "MenuFileSaveAs_Click", [&] { saveAs(); });
}

bool MainWindow::saveToCurrentFile() {
    if (c_.txtFileName->text().isEmpty()) return saveAs();
    return WriteProfile(CurrentPath_ + CurrentFile_);
}

bool MainWindow::saveAs() {
    const QString path = chooseFile(FileDialogKind::Save, "Save Configuration File");
    if (path.isEmpty()) return false;
    if (!WriteProfile(path)) return false;
    std::string file, folder;
    BreakDown(path.toStdString(), file, folder);
    CurrentFile_ = QString::fromStdString(file);
    CurrentPath_ = QString::fromStdString(folder);
    c_.txtFileName->setText(CurrentFile_);
    return true;
}

void MainWindow::MenuFileExit_Click() {
    TrapEvent(kModuleMain, "MenuFileExit_Click", [&] { close(); });
}

bool MainWindow::WriteProfile(const QString& fullPath) {
    bool saved = false;
    TrapProc(kModuleMain, "WriteProfile", [&] {
        ConfigurationRecord r = record();
        EepromImage image = image_;
        const FileResult result = kivo::WriteProfile(fullPath.toStdString(), r, image);
        if (!result.ok) {
            if (result.packProblems.empty()) {
                say(QString::fromStdString(result.error), MessageIcon::Exclamation);
            } else {
                RecordPackProblems(result.packProblems);
                auto report = std::make_shared<ProblemReport>(
                    PackProblemReport(result.packProblems, "Not saved"));
                showMessage_(
                    Message{ReportText(*report), MessageIcon::Exclamation, kTitle, report});
            }
            statusBar()->showMessage("Not saved: " + fullPath);
            return;
        }
        // The window shows what was saved, as read back from the image.
        image_ = image;
        history_->beginStep("Save");
        setRecord(r);
        markUnedited();
        showDecodeProblems(result.decode);
        statusBar()->showMessage("Saved " + fullPath);
        rememberFile(fullPath);
        if (!result.notAtomic.empty())
            say("Saved " + fullPath + ", " + QString::fromStdString(result.notAtomic) +
                    ". Had the save failed half-way, the file would have been damaged.",
                MessageIcon::Information);
        saved = true;
    });
    return saved;
}

void MainWindow::cmdSetRates_Click() {
    TrapEvent(kModuleMain, "cmdSetRates_Click", [&] {
        history_->beginStep("Copy");
        ConfigurationRecord r = record();
        CopyDefaults(r);
        for (std::size_t k = 0; k < kSlots; ++k) {
            c_.lstType[k]->setCurrentIndex(r.lstType[k]);
            c_.lstBaud[k]->setCurrentIndex(r.lstBaud[k]);
        }
    });
}

void MainWindow::cmdMACincrement_Click() {
    TrapEvent(kModuleMain, "cmdMACincrement_Click", [&] {
        ConfigurationRecord r = record();
        if (!IncrementMac(r))
            throw std::invalid_argument("Type mismatch: a MAC address byte is not hexadecimal");
        history_->beginStep("Increment");
        for (std::size_t i = 0; i < c_.txtMAC.size(); ++i)
            c_.txtMAC[i]->setText(QString::fromLatin1(r.txtMAC[i]));
    });
}

} // namespace kivo::editor
