// SPDX-License-Identifier: GPL-3.0-or-later
// Tools, Export Report: the report of what the window holds, as a save would store it; a form
// that does not pack makes no report.
#include <QAction>
#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>

#include "EditorFixture.h"
#include "PdfText.h"
#include "ProblemReport.h"

namespace kivo::editor::test {
namespace {

class ReportExportTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        Open(true);
    }
    void Export() { window->findChild<QAction*>("MenuToolsReport")->trigger(); }
    QTemporaryDir folder;
};

TEST_F(ReportExportTest, WritesThePdfOfTheForm) {
    c().txtRIC[6]->setText("0001240");
    c().txtMsg[6]->setText("Loading bay door");
    answers.push_back(folder.filePath("bay")); // typed without its extension
    Export();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, FileDialogKind::Save);
    EXPECT_EQ(dialogs[0].fileName, "Untitled.pdf");
    EXPECT_TRUE(messages.empty());
    const QString text = report::test::PdfText(folder.filePath("bay.pdf"));
    EXPECT_TRUE(text.contains("0001240"));
    EXPECT_TRUE(text.contains("Loading bay door"));
    EXPECT_TRUE(text.contains("Page 1 of"));
    EXPECT_EQ(window->statusBar()->currentMessage(),
              "Report saved to " + folder.filePath("bay.pdf"));
    EXPECT_TRUE(window->document().isEdited()); // a report is no save
}

TEST_F(ReportExportTest, AFormThatDoesNotPackMakesNoReport) {
    c().txtComp2[1]->setText("70000"); // more than the two bytes the image has for it
    answers.push_back(folder.filePath("bay.pdf"));
    Export();
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_TRUE(messages[0].problems);
    EXPECT_EQ(messages[0].problems->summary,
              "No report made: 1 field holds a value that cannot be stored");
    EXPECT_TRUE(dialogs.empty());
    EXPECT_FALSE(QFile::exists(folder.filePath("bay.pdf")));
}

} // namespace
} // namespace kivo::editor::test
