// kivo report as a user runs it, without a display: the PDF's text holds every configured RIC
// and message, the page numbers and the image's SHA-256 on every page, on A4 or Letter; the
// XHTML is well-formed and holds the same; refusals leave no file behind.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "ConfigurationFile.h"
#include "Encode.h"
#include "ListTables.h"
#include "PdfText.h"
#include "RecordDefaults.h"

namespace kivo::report::test {
namespace {

struct Call {
    int slot;
    const char* ric;
    const char* message;
};

// A site with calls on every kind of slot; messages with characters markup must escape.
const Call kCalls[] = {
    {SlotOpen(0), "0123456", "Main door forced"},
    {SlotClose(0), "0123457", "Main door secured"},
    {SlotToggle(1), "0200100", "Fire panel <zone 4> & sprinklers"},
    {SlotOpen(7), "1999999", "Plant room flood"},
    {kSlotComp1, "0001000", ""},
    {kSlotComp2Numeric, "0002000", ""},
    {kSlotInService, "0099999", "Site A in service"},
    {kSlotFirstUi + 5, "0300300", "UI panel six"},
};

struct KivoRun {
    int exitCode = -1;
    QString out, err;
};

KivoRun Kivo(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // As on a machine without a display, which CI is.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    process.setProcessEnvironment(environment);
    process.start(KIVO_PATH, arguments);
    KivoRun run;
    if (!process.waitForFinished(60000)) return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

class ReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ConfigurationRecord r = StartupRecord();
        for (const Call& call : kCalls) {
            r.txtRIC[static_cast<std::size_t>(call.slot)] = call.ric;
            r.txtMsg[static_cast<std::size_t>(call.slot)] = call.message;
        }
        r.txtVer = {"Trelliwave Mk9 Version 3.10", "Compiled on 04/03/2024", ""};
        config = folder.filePath("site-a.Kivo9");
        EepromImage image{};
        ASSERT_TRUE(WriteProfile(config.toStdString(), r, image).ok);
        // The checksum is the image's as the file holds it.
        EepromImage stored{};
        ConfigurationRecord read = StartupRecord();
        ASSERT_TRUE(ReadProfile(config.toStdString(), stored, read).ok);
        checksum = QString::fromLatin1(QCryptographicHash::hash(QByteArrayView(stored.data(), 4096),
                                                                QCryptographicHash::Sha256)
                                           .toHex());
    }

    QTemporaryDir folder;
    QString config;
    QString checksum;
};

TEST_F(ReportTest, ThePdfHoldsEveryCallPageNumbersAndTheChecksum) {
    const QString pdf = folder.filePath("site-a.pdf");
    const KivoRun run = Kivo({"report", config, "-o", pdf, "--paper", "a4"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "");
    const QString text = PdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the report";
    for (const Call& call : kCalls) {
        EXPECT_TRUE(text.contains(call.ric)) << call.ric;
        EXPECT_TRUE(text.contains(call.message)) << call.message;
    }
    EXPECT_TRUE(text.contains("site-a.Kivo9"));
    EXPECT_TRUE(text.contains("Trelliwave Mk9 Version 3.10"));
    EXPECT_TRUE(text.contains("50:46:4A:00:00:00"));
    const int pages = PdfInfo(pdf).section("Pages:", 1).section('\n', 0, 0).trimmed().toInt();
    ASSERT_GE(pages, 1);
    for (int page = 1; page <= pages; ++page)
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << page;
    // The checksum in the footer of every page, and once more on the first.
    EXPECT_EQ(text.count(checksum), pages + 1);
    EXPECT_TRUE(PdfInfo(pdf).contains("(A4)"));
}

TEST_F(ReportTest, LetterPaper) {
    const QString pdf = folder.filePath("site-a.pdf");
    ASSERT_EQ(Kivo({"report", config, "-o", pdf, "--paper", "letter"}).exitCode, 0);
    EXPECT_TRUE(PdfInfo(pdf).contains("(letter)")) << PdfInfo(pdf).toStdString();
}

TEST_F(ReportTest, TheHtmlIsWellFormedAndHoldsTheSame) {
    const QString html = folder.filePath("site-a.html");
    const KivoRun run = Kivo({"report", config, "-o", html});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile file(html);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) text += xml.text();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line "
                                 << xml.lineNumber();
    for (const Call& call : kCalls) {
        EXPECT_TRUE(text.contains(call.ric)) << call.ric;
        EXPECT_TRUE(text.contains(call.message)) << call.message;
    }
    EXPECT_TRUE(text.contains(checksum));
}

TEST_F(ReportTest, RefusalsLeaveNoFile) {
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
    };
    const QString pdf = folder.filePath("out.pdf");
    const Case cases[] = {
        {"no output", {"report", config}, 1},
        {"another extension", {"report", config, "-o", folder.filePath("out.txt")}, 1},
        {"an unknown paper", {"report", config, "-o", pdf, "--paper", "a3"}, 1},
        {"a missing file", {"report", folder.filePath("none.Kivo9"), "-o", pdf}, 2},
        {"an unwritable folder", {"report", config, "-o", folder.filePath("no/out.pdf")}, 3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const KivoRun run = Kivo(test.arguments);
        EXPECT_EQ(run.exitCode, test.exitCode);
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

} // namespace
} // namespace kivo::report::test

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
