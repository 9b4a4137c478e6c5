// frmMain: the last configuration files opened or saved (File, Open Recent) and files dropped
// onto the window. Both open a file as Open does, asking first when edits would be lost.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include "FileDrop.h"
#include "MainWindow.h"
#include "RecentFiles.h"
#include "Trap.h"

namespace kivo::editor {

void MainWindow::setUpRecentFiles() {
    QMenu* file = menuBar()->findChild<QMenu*>("MenuFile");
    recentMenu_ = new QMenu("Open &Recent", file);
    recentMenu_->setObjectName("MenuFileRecent");
    QAction* save = fileAction("MenuFileSave");
    file->insertMenu(save, recentMenu_);
    fileActions_.append(recentMenu_->menuAction()); // locked with the others during exchanges
    showRecentFiles(LoadRecentFiles());

    new FileDrop(
        this, [this] { return !exchangeRunning_ && !QApplication::activeModalWidget(); },
        [this](const QString& path) {
            TrapEvent(kModuleMain, "Form_OLEDragDrop", [&] { openChosenFile(path); });
        });
}

void MainWindow::showRecentFiles(const QStringList& files) {
    recentMenu_->clear();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        QAction* entry = recentMenu_->addAction(RecentFileCaption(i, path));
        entry->setObjectName(QStringLiteral("MenuFileRecent_%1").arg(i));
        entry->setData(path);
        entry->setStatusTip(path);
        connect(entry, &QAction::triggered, this, [this, path] {
            TrapEvent(kModuleMain, "MenuFileRecent_Click", [&] { openChosenFile(path); });
        });
    }
    if (!files.isEmpty()) recentMenu_->addSeparator();
    QAction* clear = recentMenu_->addAction("&Clear List");
    clear->setObjectName("MenuFileRecentClear");
    clear->setEnabled(!files.isEmpty());
    connect(clear, &QAction::triggered, this, [this] {
        SaveRecentFiles({});
        showRecentFiles({});
    });
}

QStringList MainWindow::recentFiles() const {
    QStringList files;
    for (const QAction* entry : recentMenu_->actions())
        if (entry->data().isValid()) files << entry->data().toString();
    return files;
}

void MainWindow::rememberFile(const QString& path) {
    // Read again first: another window may have added files since.
    const QStringList files = WithRecentFile(LoadRecentFiles(), path);
    SaveRecentFiles(files);
    showRecentFiles(files);
}

void MainWindow::openChosenFile(const QString& path) {
    if (exchangeRunning_ || !mayDropEdits()) return;
    if (openFile(QFileInfo(path).absoluteFilePath()) || QFileInfo::exists(path)) return;
    // Gone (moved, deleted, a removed stick): it leaves the list.
    QStringList files = LoadRecentFiles();
    files.removeAll(WithRecentFile({}, path).constFirst()); // as the list spells it
    SaveRecentFiles(files);
    showRecentFiles(files);
}

} // namespace kivo::editor
