// SPDX-License-Identifier: GPL-3.0-or-later
// Problems with a configuration are shown in a dialog that fits the screen, in the technician's
// words with the engineer's details behind a button, and are written to Kivo.dbg under the
// procedure that found them.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>

#include "ConfigurationFile.h"
#include "EditorFixture.h"
#include "Encode.h"
#include "GlobalErrorHandler.h"
#include "ProblemDialog.h"
#include "RecordDefaults.h"

namespace kivo::editor::test {
namespace {

// Fixture helpers: decode an image, make an erased image, check that one rectangle lies inside
// another, and read the debug file.
class ProblemDialogTest : public EditorTest {
  protected:
    static DecodeResult Decoded(const EepromImage& image) {
        // Decodes into a fresh startup record and returns only the result with its problem list;
        // the record itself is dropped.
        ConfigurationRecord r = StartupRecord();
        return InterpretEEprom(image, r);
    }
    static EepromImage Erased() {
        EepromImage image;
        // Every byte 0xFF, as on an erased unit; decoding it gives more than 30 problems, enough
        // to need scrolling.
        image.fill(0xFF);
        return image;
    }
    static void ExpectInside(const QRect& inner, const QRect& outer, const char* what) {
        // On failure prints the inner rectangle's position and size, to show how far it overflows.
        EXPECT_TRUE(outer.contains(inner)) << what << ": " << inner.x() << "," << inner.y() << " "
                                           << inner.width() << "x" << inner.height();
    }
    QString DebugFile() {
        // Gives an empty string when the debug file cannot be read, so the contains checks fail
        // instead of stopping the test.
        QFile file(QString::fromStdString(DefaultDebugFilePath()));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(ProblemDialogTest, AnErasedUnitsReportFitsTheScreen) {
    Open(true);
    const DecodeResult decode = Decoded(Erased());
    ASSERT_GT(decode.problems.size(), 30u);
    const ProblemReport report = DecodeProblemReport(decode.problems);
    EXPECT_EQ(report.summary, QStringLiteral("%1 stored values were not valid and were replaced")
                                  .arg(decode.problems.size()));

    // A 1024 x 768 screen, and the test platform's own screen.
    for (const QRect screen : {QRect(0, 0, 1024, 768), window->screen()->availableGeometry()}) {
        std::unique_ptr<QDialog> dialog(
            MakeProblemDialog(window.get(), Message{"", MessageIcon::Exclamation}, report, screen));
        dialog->show();
        QApplication::processEvents();
        EXPECT_LE(dialog->frameGeometry().width(), screen.width());
        EXPECT_LE(dialog->frameGeometry().height(), screen.height());
        const QPushButton* ok =
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        ASSERT_TRUE(ok->isVisible());
        // Maps OK's top-left into dialog coordinates so it can be compared with the dialog's own
        // rectangle.
        ExpectInside(QRect(ok->mapTo(dialog.get(), QPoint(0, 0)), ok->size()), dialog->rect(),
                     "OK");
    }
    std::unique_ptr<QDialog> dialog(MakeProblemDialog(
        window.get(), Message{"", MessageIcon::Exclamation}, report, QRect(0, 0, 1024, 768)));
    dialog->show();
    QApplication::processEvents();
    const QRect screen(0, 0, 1024, 768);
    auto* table = dialog->findChild<QTableWidget*>("problemList");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rowCount(), static_cast<int>(decode.problems.size()));
    // With every problem listed, the table scrolls instead of growing past the screen.
    EXPECT_TRUE(table->verticalScrollBar()->isVisible());
    const QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ASSERT_TRUE(ok->isVisible());
    ExpectInside(QRect(ok->mapTo(dialog.get(), QPoint(0, 0)), ok->size()), dialog->rect(), "OK");

    // The details open inside the same bounds.
    auto* details = dialog->findChild<QPlainTextEdit*>("problemDetails");
    EXPECT_TRUE(details->isHidden());
    // The details are hidden until the button is pressed; once shown, the dialog must still fit
    // and OK must stay inside it.
    dialog->findChild<QPushButton*>("problemDetailsButton")->click();
    QApplication::processEvents();
    EXPECT_TRUE(details->isVisible());
    EXPECT_LE(dialog->frameGeometry().width(), screen.width());
    EXPECT_LE(dialog->frameGeometry().height(), screen.height());
    ExpectInside(QRect(ok->mapTo(dialog.get(), QPoint(0, 0)), ok->size()), dialog->rect(),
                 "OK with details");
    // An engineer's line gives the control, the decimal offset, the same offset in hex (649 is
    // 0x289) and the stored byte in brackets.
    EXPECT_TRUE(details->toPlainText().contains("lstFunc[3] at 649 (0x289) [FF]"));
}

TEST_F(ProblemDialogTest, RowsSpeakTheTechniciansWords) {
    EepromImage image{};
    ASSERT_TRUE(PackEEprom(StartupRecord(), image).empty());
    image[649] = 0x50; // Input 1 Open function letter "P"
    const ProblemReport report = DecodeProblemReport(Decoded(image).problems);
    // One bad byte gives one row: the technician's field name, the stored value in hex, the reset
    // value "A" as the outcome, and the engineer's detail starting with the control and its
    // offset.
    EXPECT_EQ(report.summary, "1 stored value was not valid and was replaced");
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].field, "Input 1 Open function");
    EXPECT_TRUE(report.rows[0].value.contains("0x50")) << report.rows[0].value.toStdString();
    EXPECT_EQ(report.rows[0].outcome, "A");
    EXPECT_TRUE(report.rows[0].engineer.startsWith("lstFunc[3] at 649"));
}

TEST_F(ProblemDialogTest, CountersKeptAsStoredAreNotCalledReplaced) {
    ConfigurationRecord r = StartupRecord();
    r.txtRCnt = "3000"; // 4200 Hz: neither spacing
    EepromImage image{};
    ASSERT_TRUE(PackEEprom(r, image).empty());
    const ProblemReport kept = DecodeProblemReport(Decoded(image).problems);
    // A counter that is kept changes the summary's wording from "replaced" to "kept as stored",
    // and its outcome starts with the kept value.
    EXPECT_EQ(kept.summary, "1 stored value was not valid and is kept as stored");
    ASSERT_EQ(kept.rows.size(), 1u);
    EXPECT_TRUE(kept.rows[0].outcome.startsWith("Kept: 3000"))
        << kept.rows[0].outcome.toStdString();

    image[649] = 0x50;
    // Adding a bad function byte mixes the two kinds, and the summary counts each.
    const ProblemReport mixed = DecodeProblemReport(Decoded(image).problems);
    EXPECT_EQ(mixed.summary, "2 stored values were not valid: 1 replaced, 1 kept as stored");
}

TEST_F(ProblemDialogTest, OpenShowsTheListAndWritesTheDebugFile) {
    QTemporaryDir dir;
    EepromImage image{};
    ASSERT_TRUE(PackEEprom(StartupRecord(), image).empty());
    image[649] = 0x50;
    image[2590 + 3] = 0x80; // R counter above 2^31
    const QString path = dir.filePath("odd.Kivo9");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(ConfigurationFileText("", image, "a", "b")));
    }
    Open(true);
    // The debug lines are tab-separated: form, the procedure that found the problem, and the
    // engineer's detail, so the two problems are filed under InterpretEEprom and GetEEpromLong.
    ASSERT_TRUE(window->document().openFile(path));
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_TRUE(messages[0].problems);
    EXPECT_EQ(messages[0].problems->rows.size(), 2u);
    EXPECT_EQ(messages[0].problems->summary, "2 stored values were not valid and were replaced");
    const QString debug = DebugFile();
    EXPECT_TRUE(debug.contains("frmMain\tInterpretEEprom\tlstFunc[3] at 649"))
        << debug.toStdString();
    EXPECT_TRUE(debug.contains("frmMain\tGetEEpromLong\ttxtRCnt at 2590")) << debug.toStdString();
}

// Both bad fields are gathered before saving; the debug file shows that PutEEpromWord refused the
// 70000 and PackEEprom refused the empty IP part.
TEST_F(ProblemDialogTest, RefusedSaveShowsTheListAndWritesTheDebugFile) {
    QTemporaryDir dir;
    Open(true);
    c().txtComp2[1]->setText("70000");
    c().txtIP[2]->setText("");
    answers.push_back(dir.filePath("site.Kivo9"));
    window->MenuFileSaveAs_Click();
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_TRUE(messages[0].problems);
    EXPECT_EQ(messages[0].problems->summary,
              "Not saved: 2 fields hold a value that cannot be stored");
    EXPECT_TRUE(messages[0].text.contains("txtIP[2]"));
    // A refused save creates no file at all.
    EXPECT_FALSE(QFile::exists(dir.filePath("site.Kivo9")));
    const QString debug = DebugFile();
    EXPECT_TRUE(debug.contains("frmMain\tPutEEpromWord\ttxtComp2[1]")) << debug.toStdString();
    EXPECT_TRUE(debug.contains("frmMain\tPackEEprom\ttxtIP[2]")) << debug.toStdString();
}

} // namespace
} // namespace kivo::editor::test
