// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's two kinds of prompt: message boxes and the file dialog. Both go through
// replaceable functions so that tests can answer them.
#include <QString>
#include <functional>
#include <memory>

#include "LinkReporter.h" // MessageIcon

class QFileDialog;
class QWidget;

namespace kivo::editor {

inline const QString kTitle = QStringLiteral("Kivo-Dovi");

struct ProblemReport;

struct Message {
    QString text;
    MessageIcon icon = MessageIcon::None;
    QString caption = kTitle;
    // A list of problems is shown as a scrolling list (the text then holds it as plain text).
    std::shared_ptr<const ProblemReport> problems = nullptr;
};
using MessageFn = std::function<void(const Message&)>;

// A message box with an OK button; a list of problems in the problem dialog.
void ShowMessageBox(QWidget* parent, const Message& message);

// Append: a new file or an existing one to add to (a log), without the replace question.
enum class FileDialogKind { Open, Save, Append };
struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QString title;
    QString directory;
    QString fileName;
    // Pairs of caption and pattern separated by vertical bars: "Kivo9 (*.Kivo9)|*.Kivo9|...".
    QString filter;
};
// The chosen full path, or an empty text when the user cancelled.
using FileDialogFn = std::function<QString(const FileDialogRequest&)>;

// The question before unsaved edits would be dropped: "Save changes to NAME?".
enum class SaveAnswer { Save, Discard, Cancel };
using AskSaveFn = std::function<SaveAnswer(const QString& name)>;

// A message box with Save, Discard and Cancel; closing it is Cancel.
SaveAnswer AskSaveChanges(QWidget* parent, const QString& name);

// A list of problems with a way past them: the problem dialog with `proceed` ("Write anyway",
// "Save anyway") and "Cancel". True when the user chose to go on.
using ConfirmProblemsFn = std::function<bool(const Message& message, const QString& proceed)>;
bool ConfirmProblems(QWidget* parent, const Message& message, const QString& proceed);

// Every prompt of the window, in one place: the parts of the window ask through these, tests
// answer them.
struct WindowPrompts {
    MessageFn showMessage;
    FileDialogFn chooseFile;
    AskSaveFn askSave;
    ConfirmProblemsFn confirmProblems;

    void say(const QString& text, MessageIcon icon = MessageIcon::None,
             const QString& caption = kTitle) const {
        showMessage(Message{text, icon, caption});
    }
};

// The platform's open or save dialog: the file must exist to be opened, an existing file is
// only replaced after the user agreed, and a name typed without extension is kept as typed.
QString RunFileDialog(QWidget* parent, const FileDialogRequest& request);
// The dialog RunFileDialog shows, set up but not shown. Each filter shows its caption as given
// and matches its own pattern.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const FileDialogRequest& request);

} // namespace kivo::editor
