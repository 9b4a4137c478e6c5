#pragma once
// The window's two kinds of prompt: message boxes and the file dialog. Both go through
// replaceable functions so that tests can answer them.
#include <QString>
#include <functional>

#include "LinkReporter.h" // MessageIcon

class QWidget;

namespace kivo::editor {

inline const QString kTitle = QStringLiteral("Kivo-Dovi");

struct Message {
    QString text;
    MessageIcon icon = MessageIcon::None;
    QString caption = kTitle;
};
using MessageFn = std::function<void(const Message&)>;

// A message box with an OK button.
void ShowMessageBox(QWidget* parent, const Message& message);

// Append: a new file or an existing one to add to (a log), without the replace question.
enum class FileDialogKind { Open, Save, Append };
struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QString title;
    QString directory;
    QString fileName;
    QString filter;
};
// The chosen full path, or an empty text when the user cancelled.
using FileDialogFn = std::function<QString(const FileDialogRequest&)>;

// The platform's open or save dialog: the file must exist to be opened, an existing file is
// only replaced after the user agreed, and a name typed without extension is kept as typed.
QString RunFileDialog(QWidget* parent, const FileDialogRequest& request);

} // namespace kivo::editor
