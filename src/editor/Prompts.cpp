// SPDX-License-Identifier: GPL-3.0-or-later
#include "Prompts.h"

#include <QDialog>

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "ProblemDialog.h"

namespace kivo::editor {

// A message that carries a problem list goes to the problem dialog and returns there, so its icon
// is not mapped; any other message becomes a plain box with one OK button, shown modally.
void ShowMessageBox(QWidget* parent, const Message& message) {
    if (message.problems) {
        // The unique_ptr deletes the dialog as soon as exec() has returned and this function ends.
        std::unique_ptr<QDialog> dialog(MakeProblemDialog(parent, message, *message.problems));
        dialog->exec();
        return;
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Exclamation maps to Qt's Warning icon; None keeps NoIcon, so the box shows no icon at all.
    switch (message.icon) {
    case MessageIcon::None:
        break;
    case MessageIcon::Critical:
        icon = QMessageBox::Critical;
        break;
    case MessageIcon::Information:
        icon = QMessageBox::Information;
        break;
    case MessageIcon::Exclamation:
        icon = QMessageBox::Warning;
        break;
    }
    QMessageBox box(icon, message.caption, message.text, QMessageBox::Ok, parent);
    box.exec();
}

bool ConfirmProblems(QWidget* parent, const Message& message, const QString& proceed) {
    // Without a problem list there is nothing to confirm, so the answer is the same as Cancel.
    if (!message.problems) return false;
    std::unique_ptr<QDialog> dialog(
        MakeProblemDialog(parent, message, *message.problems, {}, proceed));
    // Only an accepted dialog (the `proceed` button) counts as going on; closing it or Cancel
    // gives false.
    return dialog->exec() == QDialog::Accepted;
}

SaveAnswer AskSaveChanges(QWidget* parent, const QString& name) {
    QMessageBox box(QMessageBox::Warning, kTitle, QStringLiteral("Save changes to %1?").arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setObjectName("SaveChangesQuestion");
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    // Save and Discard map directly; every other result, including Escape (set to Cancel above),
    // is Cancel.
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveAnswer::Save;
    case QMessageBox::Discard:
        return SaveAnswer::Discard;
    default:
        return SaveAnswer::Cancel;
    }
}

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const FileDialogRequest& request) {
    // Qt takes the last bracketed part of a filter as its patterns and, with the details
    // hidden, shows what comes before it: "All Files (*.*) (*)" shows "All Files (*.*)" and
    // matches every file, names without an extension included.
    QStringList filters;
    // The filter "Kivo9 (*.Kivo9)|*.Kivo9|All Files (*.*)|*" splits into four parts and gives
    // "Kivo9 (*.Kivo9) (*.Kivo9)" and "All Files (*.*) (*)"; a last caption without a pattern is
    // dropped, since i + 1 must stay below the count.
    const QStringList parts = request.filter.split('|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
    auto dialog = std::make_unique<QFileDialog>(parent, request.title, request.directory);
    // Qt's own dialog is used, and the options below are set on it.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::HideNameFilterDetails, true);
    dialog->setNameFilters(filters);
    dialog->setOption(QFileDialog::ReadOnly, false);
    if (request.kind == FileDialogKind::Open) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        // Open accepts only a file that exists; Save and Append accept any name.
        dialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // A log that runs on is chosen to be added to, not replaced.
        dialog->setOption(QFileDialog::DontConfirmOverwrite,
                          request.kind == FileDialogKind::Append);
    }
    // An empty default suffix means a name typed without an extension is not given one.
    dialog->setDefaultSuffix(QString());
    // The remembered file name is preselected, so Save offers the last name again.
    if (!request.fileName.isEmpty()) dialog->selectFile(request.fileName);
    return dialog;
}

QString RunFileDialog(QWidget* parent, const FileDialogRequest& request) {
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(parent, request);
    // A cancelled dialog and an accepted one with no selection both give an empty text, which
    // callers read as cancelled.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return dialog->selectedFiles().constFirst();
}

} // namespace kivo::editor
