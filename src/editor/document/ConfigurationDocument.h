// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The configuration document: which file the window edits, the record as that file holds it,
// the undo history and whether the form is edited. New and Open start a new document with a
// history of its own; Save and Save As store the form; what the unit holds comes in as steps
// of the history and never changes which file Save writes or what counts as saved. Every
// transition of that state is here.
#include <QObject>
#include <QString>
#include <QStringList>

#include "ConfigurationRecord.h"
#include "Decode.h"
#include "EepromImage.h"
#include "Prompts.h"

class QMenu;
class QWidget;

namespace kivo::editor {

class ConfigurationForm;
class FormHistory;

class ConfigurationDocument : public QObject {
    Q_OBJECT
  public:
    // Edits what `form` shows; asks through `prompts`; files are dropped onto `window`.
    ConfigurationDocument(ConfigurationForm& form, const WindowPrompts& prompts, QWidget* window);
    ~ConfigurationDocument() override;

    // CurrentPath (with its trailing separator) and CurrentFile: the file last opened or saved,
    // remembered between runs; they seed the file dialogs.
    QString currentPath() const { return currentPath_; }
    QString currentFile() const { return currentFile_; }
    // The full path Save writes; empty when Save asks for one (untitled: after start-up and New).
    QString savePath() const;
    // The file's name as the user knows it: txtFileName, or "Untitled".
    QString name() const;
    // The form differs from its file, or (untitled) from the form it started as.
    bool isEdited() const;
    // The image the form is packed onto (bytes that no field covers come from it).
    const EepromImage& image() const { return image_; }
    // The image holds a configuration (opened, or read from the unit).
    bool imageLoaded() const { return imageLoaded_; }
    FormHistory& history() { return *history_; }
    QStringList recentFiles() const { return recent_; }

    // Start-up: the remembered file seeds the dialogs; the form as it is now is the untitled
    // document.
    void start(const QString& path, const QString& file);

    // File commands. Each returns false when nothing happened (cancelled, refused, failed; told).
    bool newDocument();
    bool openFile(const QString& path);       // no question first: Open's dialog path
    bool open();                              // asks to save edits, then for a file
    void openChosenFile(const QString& path); // Open Recent, a drop: asks first
    bool save();
    bool saveAs();
    void clearRecentFiles();
    // Before edits would be dropped: asks whether to save them. True when the caller may go on.
    bool mayDropEdits();

    // The unit's configuration shown in the form as one step named `caption` (Read, a write
    // that changed the MAC address); the file state is untouched. `decode`: its problems are
    // shown once the form holds it.
    void showUnitConfiguration(const EepromImage& image, const ConfigurationRecord& record,
                               const QString& caption, const DecodeResult* decode);
    // A new untitled document holding `record` on `image` (a version kept in the unit history):
    // Save asks for a name. The caller has asked about the form's edits (mayDropEdits).
    void openUntitled(const EepromImage& image, const ConfigurationRecord& record,
                      const DecodeResult& decode, const QString& status);
    // Values taken from elsewhere (the unit, in Compare) as one step named `caption`.
    void takeValues(const ConfigurationRecord& record, const QString& caption);

    // Undo and redo, after the field being typed has been checked as leaving it would.
    void undo();
    void redo();
    // While the unit is busy no file is opened (a drop, Open Recent).
    void setBusy(bool busy) { busy_ = busy; }

  signals:
    // The file, its name or "edited" may have changed.
    void stateChanged();
    void imageLoadedChanged();
    void recentFilesChanged(const QStringList& files);
    // A line for the status bar ("Opened …", "Saved …").
    void statusMessage(const QString& text);

  private:
    bool writeProfile(const QString& fullPath);
    void setFile(const QString& fullPath);
    void markSaved();
    void showDecodeProblems(const DecodeResult& decode, const EepromImage& image);
    void rememberFile(const QString& path);
    void setRecent(const QStringList& files);
    QString chooseFile(FileDialogKind kind, const QString& title) const;
    bool mayLeaveFieldForStep(bool undo);

    ConfigurationForm& form_;
    const WindowPrompts& prompts_;
    QWidget* window_;
    FormHistory* history_ = nullptr;
    QString currentPath_;
    QString currentFile_;
    bool hasFile_ = false;
    ConfigurationRecord saved_; // the form as its file holds it, or as the document started
    EepromImage image_{};
    bool imageLoaded_ = false;
    bool stateCheckPending_ = false;
    bool busy_ = false;
    QStringList recent_;
};

} // namespace kivo::editor
