// SPDX-License-Identifier: GPL-3.0-or-later
// The window keeps a list with nothing chosen as it was read: an empty choice, no message, and
// the same bytes when saved again.
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include "ConfigurationFile.h"
#include "EditorFixture.h"
#include "Encode.h"
#include "Layout.h"
#include "RecordDefaults.h"

namespace kivo::editor::test {
namespace {

using NoSelectionWindowTest = EditorTest;

TEST_F(NoSelectionWindowTest, OpenShowsNoChoiceAndSaveKeepsTheBytes) {
    QTemporaryDir dir;
    EepromImage image{};
    ASSERT_TRUE(PackEEprom(StartupRecord(), image).empty());
    image[640 + 9] = 0x40;     // Input 1 Open function
    image[1922] = kNoRateCode; // Port 3 rate
    const QString path = dir.filePath("site.Kivo9");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(ConfigurationFileText("", image, "Banner", "Date")));
    }
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();

    Open(true);
    ASSERT_TRUE(window->document().openFile(path));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(c().lstFunc[3]->currentIndex(), -1);
    EXPECT_EQ(c().lstFunc[3]->currentText(), "");
    EXPECT_EQ(c().lstBaudKivo9[2]->currentIndex(), -1);
    EXPECT_FALSE(window->document().isEdited());

    window->MenuFileSave_Click();
    EXPECT_TRUE(messages.empty());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);

    c().lstFunc[3]->setCurrentIndex(1); // the user picks "B"
    window->MenuFileSave_Click();
    EepromImage stored{};
    ConfigurationRecord r = StartupRecord();
    ASSERT_TRUE(ReadProfile(path.toStdString(), stored, r).ok);
    EXPECT_EQ(stored[640 + 9], 'B');
    EXPECT_EQ(stored[1922], kNoRateCode);
}

} // namespace
} // namespace kivo::editor::test
