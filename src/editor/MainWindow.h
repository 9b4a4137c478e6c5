// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// frmMain: the one window. It composes the form, the document, the unit session and the tools,
// and keeps what is the window's own: its menus, the status line, its prompts, start-up,
// shut-down and the close.
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

#include "LinkWorker.h"
#include "Prompts.h"
#include "Transport.h"

class QAction;
class QCloseEvent;
class QLabel;
class QMenu;

namespace kivo::editor {

class CompareTool;
class UnitHistoryTool;
class ConfigurationDocument;
class ConfigurationForm;
class ProvisionTool;
class ReportTool;
class UnitSession;
class WriteChangesTool;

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
    ConfirmProblemsFn confirmProblems;
    // A configuration file opened as soon as the window runs, with the checks of Open.
    QString startFile;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(WindowOptions options = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    ConfigurationForm& form() { return *form_; }
    ConfigurationDocument& document() { return *document_; }
    UnitSession& unit() { return *unit_; }
    CompareTool& compareTool() { return *compare_; }
    UnitHistoryTool& historyTool() { return *history_; }
    ProvisionTool* provisionTool() { return provision_; } // engineering layout only
    QAction* fileAction(const char* objectName) const;
    // The prompts every part asks through; tests replace them.
    WindowPrompts& prompts() { return prompts_; }

    // File and Edit menus: each checks the field being typed first, as every command does.
    void MenuFileNew_Click();
    void MenuFileOpen_Click();
    void MenuFileSave_Click();
    void MenuFileSaveAs_Click();
    void MenuFileExit_Click();
    void MenuEditUndo_Click();
    void MenuEditRedo_Click();
    // A unit command, as its button starts it: the field being typed is checked, and a
    // configuration that breaks a rule is sent only on purpose.
    void startUnitCommand(UnitCommand command, int mode = 0);

  signals:
    // A unit command has finished (the window is unlocked again).
    void unitCommandFinished(kivo::editor::UnitCommand command);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void Form_Load();
    void Form_Unload();
    void buildMenus();
    void buildStatusLine();
    void wireUnitCommands();
    bool maySend(UnitCommand command);
    void showBusy(bool busy);
    void showState();
    void showRecentFiles(const QStringList& files);
    // A status message too long for the line (a backup's path) is shortened in the middle,
    // with the whole message in the line's tool tip.
    void fitStatusMessage(const QString& message);

    WindowPrompts prompts_;
    bool engineering_ = false;
    bool unloaded_ = false;
    bool closeWhenIdle_ = false;
    bool elidingStatus_ = false;
    ConfigurationForm* form_ = nullptr;
    ConfigurationDocument* document_ = nullptr;
    UnitSession* unit_ = nullptr;
    CompareTool* compare_ = nullptr;
    UnitHistoryTool* history_ = nullptr;
    ReportTool* report_ = nullptr;
    WriteChangesTool* writeChanges_ = nullptr;
    ProvisionTool* provision_ = nullptr;
    QList<QAction*> fileActions_;
    QMenu* recentMenu_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QLabel* lblUnitState_ = nullptr;
    QLabel* lblCurrentFile_ = nullptr;
    QLabel* lblEdited_ = nullptr;
};

} // namespace kivo::editor
