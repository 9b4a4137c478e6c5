// frmMain: the edit state. The form counts as edited while it differs from what the last New,
// Open, Save, Read or completed Write left in it; before such edits would be dropped (Exit,
// the close button, New, Open) the window asks whether to save them.
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>

#include "EditWatch.h"
#include "FieldGuard.h"
#include "LinkTexts.h"
#include "MainWindow.h"

namespace kivo::editor {

void MainWindow::setUpEditState() {
    lblCurrentFile_ = new QLabel(this);
    lblCurrentFile_->setObjectName("lblCurrentFile");
    lblCurrentFile_->setToolTip("Configuration file shown in the window");
    lblEdited_ = new QLabel("edited", this);
    lblEdited_->setObjectName("lblEdited");
    lblEdited_->setToolTip("The window holds changes that are not saved or written to the unit");
    QFont bold = lblEdited_->font();
    bold.setBold(true);
    lblEdited_->setFont(bold);
    statusBar()->addPermanentWidget(lblCurrentFile_);
    statusBar()->addPermanentWidget(lblEdited_);

    // A change runs one comparison once the event that made it has finished, however many
    // controls it touched (an Open sets hundreds).
    WatchRecordEdits(c_, this, [this] {
        if (editCheckPending_) return;
        editCheckPending_ = true;
        QTimer::singleShot(0, this, [this] {
            editCheckPending_ = false;
            showFileState();
        });
    });
    connect(c_.txtFileName, &QLineEdit::textChanged, this, &MainWindow::showFileState);
    connect(statusBar(), &QStatusBar::messageChanged, this, &MainWindow::fitStatusMessage);

    // A complete read and a verified write leave the form as the unit holds it. These reports
    // arrive after the window has taken the link's record.
    connect(
        worker_, &LinkWorker::imageChanged, this,
        [this](const EepromImage&, const ConfigurationRecord&, bool decoded, const DecodeResult&) {
            if (decoded) markUnedited();
        });
    connect(worker_, &LinkWorker::statusLine, this, [this](const QString& line, bool failed) {
        if (!failed && line == QLatin1String(kOutcomeWritten)) markUnedited();
    });
}

bool MainWindow::isEdited() const {
    return !SameEdits(record(), unedited_);
}

QString MainWindow::documentName() const {
    const QString name = c_.txtFileName->text();
    return name.isEmpty() ? QStringLiteral("Untitled") : name;
}

void MainWindow::markUnedited() {
    unedited_ = record();
    showFileState();
}

void MainWindow::showFileState() {
    if (!lblCurrentFile_) return;
    lblCurrentFile_->setText(documentName());
    lblEdited_->setVisible(isEdited());
}

void MainWindow::fitStatusMessage(const QString& message) {
    if (elidingStatus_) return;
    QStatusBar* bar = statusBar();
    const QFontMetrics metrics(bar->font());
    constexpr int kMargins = 40;
    int room = bar->width() - kMargins;
    for (const QLabel* label : {lblCurrentFile_, lblEdited_})
        if (label->isVisible()) room -= label->sizeHint().width();
    if (message.isEmpty() || !bar->isVisible() || metrics.horizontalAdvance(message) <= room) {
        bar->setToolTip(QString());
        return;
    }
    bar->setToolTip(message);
    elidingStatus_ = true;
    bar->showMessage(metrics.elidedText(message, Qt::ElideMiddle, room));
    elidingStatus_ = false;
}

bool MainWindow::mayDropEdits() {
    if (!isEdited()) return true;
    switch (askSave_(documentName())) {
    case SaveAnswer::Save:
        // A value still being typed is checked as if its field were left.
        if (auto* field = qobject_cast<QLineEdit*>(focusWidget()); field && isAncestorOf(field))
            if (!guard_->validate(field)) return false;
        return saveToCurrentFile();
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

} // namespace kivo::editor
