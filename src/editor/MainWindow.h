#pragma once
// frmMain: the one window. It owns the image, the flags IsConnected and ImageLoaded, the
// current file and the link thread; the form's controls are the configuration record.
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QThread>
#include <memory>

#include "CompareDialog.h"
#include "ConfigurationRecord.h"
#include "Decode.h"
#include "EepromImage.h"
#include "FieldCatalogue.h"
#include "FormBehaviour.h"
#include "FormControls.h"
#include "LinkWorker.h"
#include "PortSelection.h"
#include "Prompts.h"
#include "Transport.h"

class QAction;
class QCloseEvent;
class QLabel;
class QMenu;

namespace kivo::editor {

class FieldGuard;
class ProvisionDialog;
class FormHistory;

struct WindowOptions {
    bool engineering = false; // start untrimmed: every tab and command in reach
    // The link's byte pipe; the serial port when empty.
    std::function<std::unique_ptr<Transport>()> makeTransport;
    // Every byte to and from the unit is traced to this file (appended) when it is set.
    QString traceFile;
    // Prompts from the very start (tests answer them); message boxes and file dialogs when empty.
    MessageFn showMessage;
    FileDialogFn chooseFile;
    AskSaveFn askSave;
    // A configuration file opened as soon as the window runs, with the checks of Open.
    QString startFile;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(WindowOptions options = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    FormControls& controls() { return c_; }
    void setRecord(const ConfigurationRecord& record);
    ConfigurationRecord record() const;
    const EepromImage& image() const { return image_; }
    bool isConnected() const { return IsConnected_; }
    bool imageLoaded() const { return ImageLoaded_; }
    bool exchangeRunning() const { return exchangeRunning_; }
    QString currentPath() const { return CurrentPath_; }
    QString currentFile() const { return CurrentFile_; }
    FieldGuard& fieldGuard() { return *guard_; }
    QAction* fileAction(const char* objectName) const;
    // The Tools menu, made when the first command asks for it (after File and Edit).
    QMenu* toolsMenu();
    FormHistory& history() { return *history_; }

    // Whether the form holds edits made since the last New, Open, Save, Read or Write.
    bool isEdited() const;
    // The current file's name as the user knows it: txtFileName, or "Untitled".
    QString documentName() const;
    // Loads a configuration file into the window as Open does after its dialog; false (and
    // told) when the file was refused.
    bool openFile(const QString& path);
    // Opens a file chosen outside the dialog (Open Recent, a drop): asks first when edits
    // would be lost; a file that has gone leaves the recent list.
    void openChosenFile(const QString& path);
    // The recent files as File, Open Recent lists them, most recent first.
    QStringList recentFiles() const;
    // The last comparison with the unit, while it is shown.
    CompareDialog* compareDialog() const { return compareDialog_; }

    // The prompts go through these; tests replace them.
    void setMessageFunction(MessageFn show) { showMessage_ = std::move(show); }
    void setFileDialogFunction(FileDialogFn choose) { chooseFile_ = std::move(choose); }
    void setAskSaveFunction(AskSaveFn ask) { askSave_ = std::move(ask); }

    // File menu.
    void MenuFileNew_Click();
    void MenuFileOpen_Click();
    void MenuFileSave_Click();
    void MenuFileSaveAs_Click();
    void MenuFileExit_Click();

    // Tools (engineering layout).
    void MenuToolsProvision_Click();
    // Edit menu: undo and redo of the form's changes.
    void MenuEditUndo_Click();
    void MenuEditRedo_Click();

    // Tools menu.
    void MenuToolsReport_Click();

    // Editing aids.
    void cmdSetRates_Click();
    void cmdMACincrement_Click();

    // Unit commands: each runs on the link thread; the window stays live but locked.
    void startUnitCommand(UnitCommand command, int mode = 0);
    void tmrConnect_Timer();

  signals:
    // A unit command has finished (the window is unlocked again).
    void unitCommandFinished(kivo::editor::UnitCommand command);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void Form_Load();
    void Form_Unload();
    void buildMenu();
    void buildToolsMenu();
    void buildEditMenu();
    // The undo history: every change of the form is a step.
    void setUpHistory();
    void showStep(const ConfigurationRecord& target, const ConfigurationRecord& from);
    // Checks the field being typed in before a step is undone or redone, as leaving it would;
    // false (and told) when it holds an invalid value. Undoing that field's own typing needs
    // no check: it takes the value away.
    bool mayLeaveFieldForStep(bool undo);
    void updateUndoActions();
    // File, Open Recent and dropped files.
    void setUpRecentFiles();
    void showRecentFiles(const QStringList& files);
    void rememberFile(const QString& path);
    void setUpReport();
    // Tools, Compare with Unit.
    void setUpCompare();
    void updateToolActions();
    void showComparison(const EepromImage& unitImage);
    void takeUnitValues(const ConfigurationRecord& unit,
                        const std::vector<const FieldInfo*>& fields);
    void wireCommands();
    void startLink(const WindowOptions& options);
    void stopLink();

    void say(const QString& text, MessageIcon icon = MessageIcon::None,
             const QString& caption = kTitle);
    void showDecodeProblems(const DecodeResult& decode);
    void ConnectEnable();
    void ConnectDisable();
    void setExchangeRunning(bool running);
    PortSelection portSelection() const;
    void showStatusLine(const QString& line);
    void linkImageChanged(const EepromImage& image, const ConfigurationRecord& record, bool decoded,
                          const DecodeResult& decode);
    QString chooseFile(FileDialogKind kind, const QString& title);
    // Saves the window to the file; false (and told) when it could not.
    bool WriteProfile(const QString& fullPath);
    // Save and Save As; false when nothing was saved (cancelled, refused or failed).
    bool saveToCurrentFile();
    bool saveAs();

    // The edit state: the form as last loaded or saved, and the labels that show it.
    void setUpEditState();
    void markUnedited();
    void showFileState();
    // A status message too long for the line (a backup's path) is shortened in the middle,
    // with the whole message in the line's tool tip.
    void fitStatusMessage(const QString& message);
    // Asks before edits would be dropped; true when the command may go on (nothing to lose,
    // saved, or discarded on purpose).
    bool mayDropEdits();
    FormControls c_;
    FormNumbers numbers_;
    FieldGuard* guard_ = nullptr;
    EepromImage image_{};
    bool IsConnected_ = false;
    bool ImageLoaded_ = false;
    bool exchangeRunning_ = false;
    bool closeWhenIdle_ = false;
    bool engineering_ = false;
    bool unloaded_ = false;
    QString CurrentPath_;
    QString CurrentFile_;
    QWidget* commandBar_ = nullptr;
    QList<QAction*> fileActions_;
    QMenu* toolsMenu_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QAction* compareAction_ = nullptr;
    QPointer<CompareDialog> compareDialog_;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    FormHistory* history_ = nullptr;
    MessageFn showMessage_;
    FileDialogFn chooseFile_;
    AskSaveFn askSave_;
    ConfigurationRecord unedited_;
    bool editCheckPending_ = false;
    bool elidingStatus_ = false;
    QLabel* lblCurrentFile_ = nullptr;
    QLabel* lblEdited_ = nullptr;

    QThread linkThread_;
    LinkWorker* worker_ = nullptr;
    std::function<std::unique_ptr<Transport>()> makeTransport_;
    QAction* provisionAction_ = nullptr;
    ProvisionDialog* provisionDialog_ = nullptr;
};

} // namespace kivo::editor
