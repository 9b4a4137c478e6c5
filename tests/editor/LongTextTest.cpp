// SPDX-License-Identifier: GPL-3.0-or-later
// A message longer than its box is shown from its start after Open, Read and typing elsewhere.
#include <QTemporaryDir>

#include "ConfigurationFile.h"
#include "EditorFixture.h"
#include "RecordDefaults.h"

namespace kivo::editor::test {
namespace {

using LongTextTest = EditorTest;

// Longer than the message box is wide, so the cursor position tells whether the box shows the
// start or the end of the text.
const std::string kLong = "Fire alarm in the east wing, second floor, call the duty engineer now";

TEST_F(LongTextTest, OpenShowsLongMessagesFromTheirStart) {
    QTemporaryDir dir;
    ConfigurationRecord r = StartupRecord();
    r.txtMsg[3] = kLong;
    r.txtMsg[5] = kLong;
    EepromImage image{};
    const QString path = dir.filePath("long.Kivo9");
    ASSERT_TRUE(WriteProfile(path.toStdString(), r, image).ok);
    Open(true);
    Activate();
    // Opens the file directly with no dialog; each filled message box is left with its cursor at
    // 0, so its beginning is visible.
    ASSERT_TRUE(window->document().openFile(path));
    EXPECT_EQ(c().txtMsg[3]->text().toStdString(), kLong);
    EXPECT_EQ(c().txtMsg[3]->cursorPosition(), 0);
    EXPECT_EQ(c().txtMsg[5]->cursorPosition(), 0);
}

TEST_F(LongTextTest, TypingElsewhereShowsTheMessageFromItsStart) {
    Open(true);
    Activate();
    TypeInto(c().txtMsg[3], QString::fromStdString(kLong));
    // While typing, the cursor follows the text to its end.
    EXPECT_EQ(c().txtMsg[3]->cursorPosition(), static_cast<int>(kLong.size()));
    TypeInto(c().txtRIC[3], "1234");
    // Moving the focus to another field puts the message box's cursor back at its start without
    // changing its text.
    EXPECT_EQ(c().txtMsg[3]->cursorPosition(), 0);
    EXPECT_EQ(c().txtMsg[3]->text().toStdString(), kLong);
}

} // namespace
} // namespace kivo::editor::test
