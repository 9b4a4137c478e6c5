// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialogs' filters: "Kivo9 (*.Kivo9)" and "All Files (*.*)", the second listing every
// file, also one without an extension.
#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>

#include "EditorFixture.h"

namespace kivo::editor::test {
namespace {

using FileDialogTest = EditorTest;

// The names the dialog's list shows, once its folder has been read.
QStringList Listed(QFileDialog& dialog) {
    auto* view = dialog.findChild<QAbstractItemView*>("listView");
    EXPECT_TRUE(view);
    QStringList names;
    QTest::qWait(300);
    QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row)
        names << model->index(row, 0, root).data().toString();
    names.sort();
    return names;
}

TEST_F(FileDialogTest, AllFilesCaptionedAsGivenAndMatchingEveryFile) {
    QTemporaryDir dir;
    for (const char* name : {"site.Kivo9", "noextension", "notes.txt"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Open(true);
    const FileDialogRequest request{FileDialogKind::Open, "Open Configuration File", dir.path(), "",
                                    "Kivo9 (*.Kivo9)|*.Kivo9|All Files (*.*)|*"};
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(window.get(), request);
    dialog->show();
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_TRUE(types);
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->itemText(0), "Kivo9 (*.Kivo9)");
    EXPECT_EQ(types->itemText(1), "All Files (*.*)");
    EXPECT_EQ(Listed(*dialog), QStringList{"site.Kivo9"});

    types->setCurrentIndex(1);
    types->activated(1);
    EXPECT_EQ(Listed(*dialog), (QStringList{"noextension", "notes.txt", "site.Kivo9"}));
}

} // namespace
} // namespace kivo::editor::test
