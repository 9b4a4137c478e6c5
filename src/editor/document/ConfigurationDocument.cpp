// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfigurationDocument.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include "BreakDown.h"
#include "ConfigurationFile.h"
#include "ConfigurationForm.h"
#include "EditWatch.h"
#include "FileDrop.h"
#include "FormHistory.h"
#include "ProblemReport.h"
#include "RecentFiles.h"
#include "RecordCheck.h"
#include "RecordDefaults.h"
#include "RecordDiff.h"
#include "Trap.h"

namespace kivo::editor {

namespace {

// The second filter matches every file, also names without an extension.
const QString kFilter = QStringLiteral("Kivo9 (*.Kivo9)|*.Kivo9|All Files (*.*)|*");

} // namespace

ConfigurationDocument::ConfigurationDocument(ConfigurationForm& form, const WindowPrompts& prompts,
                                             QWidget* window)
    : QObject(window), form_(form), prompts_(prompts), window_(window) {
    // The history is parented to the window and connected before anything else, so the first
    // change the form reports already has a history to record it.
    history_ = new FormHistory(form_, window);
    connect(&form_, &ConfigurationForm::stepStarting, history_, &FormHistory::beginStep);
    // A change runs one comparison once the event that made it has finished, however many
    // controls it touched (an Open sets hundreds).
    connect(&form_, &ConfigurationForm::changed, this, [this] {
        // A check is already scheduled: further changes in the same event add nothing, so each
        // pass of the event loop emits at most one stateChanged.
        if (stateCheckPending_) return;
        stateCheckPending_ = true;
        QTimer::singleShot(0, this, [this] {
            stateCheckPending_ = false;
            emit stateChanged();
        });
    });
    // The list is read once here; after that every change goes through setRecent, which keeps the
    // store, recent_ and the menu signal in step.
    recent_ = LoadRecentFiles();
    // The FileDrop is parented to the window and lives as long as it does. A drop is refused while
    // the unit is busy or a modal dialog is open; an accepted one goes through openChosenFile,
    // which first asks about unsaved edits.
    new FileDrop(
        window, [this] { return !busy_ && !QApplication::activeModalWidget(); },
        [this](const QString& path) {
            TrapEvent(kModuleMain, "Form_OLEDragDrop", [&] { openChosenFile(path); });
        });
}

ConfigurationDocument::~ConfigurationDocument() {
    // The history watches the application's focus; while the window's widgets go, a focus
    // change must not reach a window that is half gone.
    delete history_;
    history_ = nullptr;
}

QString ConfigurationDocument::savePath() const {
    // currentPath_ keeps its trailing separator, so plain concatenation gives the full path, for
    // example "C:\cfg\" + "a.Kivo9".
    return hasFile_ ? currentPath_ + currentFile_ : QString();
}

QString ConfigurationDocument::name() const {
    return hasFile_ ? currentFile_ : QStringLiteral("Untitled");
}

bool ConfigurationDocument::isEdited() const {
    // Differences that SameEdits ignores, such as the version lines, never make the document count
    // as edited.
    return !SameEdits(form_.record(), saved_);
}

void ConfigurationDocument::start(const QString& path, const QString& file) {
    currentPath_ = path;
    currentFile_ = file;
    // The remembered path and name still seed the file dialogs, but with hasFile_ false Save asks
    // for a name first.
    hasFile_ = false;
    form_.controls().txtFileName->clear();
    markSaved();
    history_->restart();
}

void ConfigurationDocument::markSaved() {
    // The baseline is whatever the form holds right now, so every caller sets the form before
    // calling this.
    saved_ = form_.record();
    emit stateChanged();
}

void ConfigurationDocument::setFile(const QString& fullPath) {
    std::string file, folder;
    // BreakDown splits the full path into its name and its folder; the folder becomes the new
    // currentPath_.
    BreakDown(fullPath.toStdString(), file, folder);
    currentFile_ = QString::fromStdString(file);
    currentPath_ = QString::fromStdString(folder);
    hasFile_ = true;
    form_.controls().txtFileName->setText(currentFile_);
}

QString ConfigurationDocument::chooseFile(FileDialogKind kind, const QString& title) const {
    // The dialog opens in the remembered folder with the remembered name, even while the document
    // is untitled.
    return prompts_.chooseFile(FileDialogRequest{kind, title, currentPath_, currentFile_, kFilter});
}

void ConfigurationDocument::showDecodeProblems(const DecodeResult& decode,
                                               const EepromImage& image) {
    // A bad layout is told in its own box before the field problems are listed.
    if (decode.invalidLayout) prompts_.say(kInvalidLayoutMessage);
    if (decode.problems.empty()) return;
    // The problems are written to the debug file before the dialog shows them.
    RecordDecodeProblems(decode.problems);
    auto report = std::make_shared<ProblemReport>(DecodeProblemReport(decode.problems, &image));
    prompts_.showMessage(Message{ReportText(*report), MessageIcon::Exclamation, kTitle, report});
}

bool ConfigurationDocument::newDocument() {
    if (!mayDropEdits()) return false;
    // ClearForm works on a copy of the record, and the result is set back in one go.
    TrapProc(kModuleMain, "ClearForm", [&] {
        ConfigurationRecord r = form_.record();
        ClearForm(r);
        form_.setRecord(r);
    });
    // The remembered file still seeds the next Save's dialog.
    hasFile_ = false;
    form_.controls().txtFileName->clear();
    history_->restart();
    // The history is restarted before the baseline is taken, so the cleared form is neither an
    // undo step nor an edit.
    markSaved();
    emit statusMessage(QStringLiteral("New configuration"));
    return true;
}

bool ConfigurationDocument::open() {
    if (!mayDropEdits()) return false;
    const QString path = chooseFile(FileDialogKind::Open, "Open Configuration File");
    // An empty path means the dialog was cancelled; nothing else happens and the result is false.
    return !path.isEmpty() && openFile(path);
}

bool ConfigurationDocument::openFile(const QString& path) {
    // Read into copies: a refused file changes nothing at all.
    EepromImage image = image_;
    ConfigurationRecord r = form_.record();
    const FileResult result = ReadProfile(path.toStdString(), image, r);
    if (!result.ok) {
        prompts_.say(QString::fromStdString(result.error), MessageIcon::Exclamation);
        return false;
    }
    // Order matters: the file name, image and record are set first; restarting the history then
    // makes the loaded record its starting point instead of an undo step; markSaved takes it as
    // the baseline; the problems are shown only once the form holds the file.
    setFile(path);
    image_ = image;
    form_.setRecord(r);
    // A new document: its history starts with the file as opened.
    history_->restart();
    markSaved();
    showDecodeProblems(result.decode, image_);
    emit statusMessage("Opened " + path);
    rememberFile(path);
    // Opening a file marks the image as loaded; the signal is emitted every time, even if it was
    // loaded before.
    imageLoaded_ = true;
    emit imageLoadedChanged();
    return true;
}

void ConfigurationDocument::openChosenFile(const QString& path) {
    if (busy_ || !mayDropEdits()) return;
    // A path that opens, or that still exists but was refused, stays in the recent list; only a
    // file that is gone is removed.
    if (openFile(QFileInfo(path).absoluteFilePath()) || QFileInfo::exists(path)) return;
    // Gone (moved, deleted, a removed stick): it leaves the list.
    QStringList files = LoadRecentFiles();
    // WithRecentFile spells the path the way the list stores it, so removeAll matches the stored
    // entry.
    files.removeAll(WithRecentFile({}, path).constFirst()); // as the list spells it
    setRecent(files);
}

bool ConfigurationDocument::save() {
    // An untitled document has no save path, so Save becomes Save As.
    return hasFile_ ? writeProfile(savePath()) : saveAs();
}

bool ConfigurationDocument::saveAs() {
    const QString path = chooseFile(FileDialogKind::Save, "Save Configuration File");
    // The file name changes only after a successful write, so a cancelled or failed Save As keeps
    // the old name and folder.
    if (path.isEmpty() || !writeProfile(path)) return false;
    setFile(path);
    // writeProfile already called markSaved before setFile, so the new name is signalled again
    // here.
    emit stateChanged();
    return true;
}

bool ConfigurationDocument::writeProfile(const QString& fullPath) {
    // Set only at the very end of the lambda; every early return, and a trapped error, leaves it
    // false.
    bool saved = false;
    TrapProc(kModuleMain, "WriteProfile", [&] {
        ConfigurationRecord r = form_.record();
        EepromImage image = image_;
        // What the unit would refuse is saved only on purpose.
        if (const auto problems = CheckRecord(r, image, nullptr); !problems.empty()) {
            auto report = std::make_shared<ProblemReport>(
                RecordProblemReport(problems, "The configuration breaks these rules"));
            if (!prompts_.confirmProblems(
                    Message{ReportText(*report), MessageIcon::Exclamation, kTitle, report},
                    "Save anyway")) {
                emit statusMessage("Not saved: " + fullPath);
                return;
            }
        }
        const FileResult result = kivo::WriteProfile(fullPath.toStdString(), r, image);
        if (!result.ok) {
            // A failure without pack problems is a plain error text; with pack problems the fields
            // are recorded in the debug file and shown as a list.
            if (result.packProblems.empty()) {
                prompts_.say(QString::fromStdString(result.error), MessageIcon::Exclamation);
            } else {
                RecordPackProblems(result.packProblems);
                auto report = std::make_shared<ProblemReport>(
                    PackProblemReport(result.packProblems, "Not saved"));
                prompts_.showMessage(
                    Message{ReportText(*report), MessageIcon::Exclamation, kTitle, report});
            }
            emit statusMessage("Not saved: " + fullPath);
            return;
        }
        // The window shows what was saved, as read back from the image; a value the unit keeps
        // in steps (repeat times: 10 s) is told as stored.
        QStringList stored;
        // Each field in which the written record differs from the form, except the version lines,
        // is listed as "<caption> stored as <value>".
        for (const FieldInfo* field : DifferingFields(form_.record(), r))
            if (field->id != FieldId::txtVer)
                stored << QStringLiteral("%1 stored as %2")
                              .arg(QString::fromStdString(field->caption),
                                   QString::fromLatin1(field->Get(r)));
        image_ = image;
        // The stored values enter the history as one step named "Save", so Undo can bring back
        // what was typed; markSaved then takes the stored record as the baseline.
        history_->beginStep("Save");
        form_.setRecord(r);
        history_->settle();
        markSaved();
        showDecodeProblems(result.decode, image_);
        emit statusMessage("Saved " + fullPath +
                           (stored.isEmpty() ? QString() : " (" + stored.join(", ") + ")"));
        rememberFile(fullPath);
        // Only a successful save reaches this note; notAtomic says why the file was not replaced
        // in one step.
        if (!result.notAtomic.empty())
            prompts_.say("Saved " + fullPath + ", " + QString::fromStdString(result.notAtomic) +
                             ". Had the save failed half-way, the file would have been damaged.",
                         MessageIcon::Information);
        saved = true;
    });
    return saved;
}

bool ConfigurationDocument::mayDropEdits() {
    if (!isEdited()) return true;
    switch (prompts_.askSave(name())) {
    case SaveAnswer::Save:
        // A value still being typed is checked as if its field were left.
        return form_.settleTypedField() && save();
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

void ConfigurationDocument::showUnitConfiguration(const EepromImage& image,
                                                  const ConfigurationRecord& record,
                                                  const QString& caption,
                                                  const DecodeResult* decode) {
    // Only the image and the form change. The file name and the baseline stay, so the unit's
    // values show as edits against the file.
    image_ = image;
    if (decode && !imageLoaded_) {
        imageLoaded_ = true;
        emit imageLoadedChanged();
    }
    history_->beginStep(caption);
    // The record is set only when it differs, and settle records whatever changed as one step
    // named `caption`.
    if (record != form_.record()) form_.setRecord(record);
    history_->settle();
    emit stateChanged();
    if (decode) showDecodeProblems(*decode, image);
}

void ConfigurationDocument::openUntitled(const EepromImage& image,
                                         const ConfigurationRecord& record,
                                         const DecodeResult& decode, const QString& status) {
    // The remembered file still seeds the next Save's dialog, as after New.
    hasFile_ = false;
    form_.controls().txtFileName->clear();
    image_ = image;
    form_.setRecord(record);
    history_->restart();
    markSaved();
    showDecodeProblems(decode, image_);
    emit statusMessage(status);
    if (!imageLoaded_) {
        imageLoaded_ = true;
        emit imageLoadedChanged();
    }
}

void ConfigurationDocument::takeValues(const ConfigurationRecord& record, const QString& caption) {
    // Values taken from elsewhere become one undo step; the image, the file and the baseline stay
    // as they are.
    history_->beginStep(caption);
    form_.setRecord(record);
    history_->settle();
    emit stateChanged();
}

void ConfigurationDocument::rememberFile(const QString& path) {
    // Read again first: another window may have added files since.
    setRecent(WithRecentFile(LoadRecentFiles(), path));
}

void ConfigurationDocument::clearRecentFiles() {
    setRecent({});
}

void ConfigurationDocument::setRecent(const QStringList& files) {
    // The store is written first; then the cached list and the menu follow it.
    SaveRecentFiles(files);
    recent_ = files;
    emit recentFilesChanged(files);
}

bool ConfigurationDocument::mayLeaveFieldForStep(bool undo) {
    QLineEdit* field = form_.typedField();
    // Typing still waiting to be recorded becomes its own step before the field is checked.
    history_->settle();
    // With no field being typed there is nothing to check.
    if (!field) return true;
    // Undoing that field's own typing needs no check: it takes the value away.
    if (undo && field == history_->topTypingField()) return true;
    // False keeps the step from running; the check has already told the user and kept the focus on
    // the field.
    const bool valid = form_.settleTypedField();
    history_->settle(); // the check may have completed the value ("1240" is "0001240")
    return valid;
}

void ConfigurationDocument::undo() {
    // If the typed field fails its check, nothing is undone.
    if (!mayLeaveFieldForStep(true)) return;
    history_->stack().undo();
    emit stateChanged();
}

void ConfigurationDocument::redo() {
    if (!mayLeaveFieldForStep(false)) return;
    history_->stack().redo();
    emit stateChanged();
}

} // namespace kivo::editor
