// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu on real files: New, Open, Save and Save As with a scripted file dialog; files
// the core refuses change nothing; failed saves are told.
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ConfigurationFile.h"
#include "EditorFixture.h"
#include "Encode.h"
#include "RecordDefaults.h"

namespace kivo::editor::test {
namespace {

// Fixture for the File menu tests: every file lives in a private temporary folder and is made
// either through the core's writer or byte by byte, so a test can compare what the window shows
// and writes with contents it knows.
class FileMenuTest : public EditorTest {
  protected:
    // Runs the base set-up first, which clears the stored settings, then stops the test if the
    // temporary folder could not be made, since every path used below lies inside it.
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    // Joins with a forward slash; the window reports folders with a trailing "/", which is why
    // tests compare against folder.path() + "/".
    QString PathOf(const QString& name) const { return folder.path() + "/" + name; }

    // A configuration file holding `record` packed onto `image`.
    QString MakeFile(const QString& name, ConfigurationRecord record, EepromImage image = {}) {
        const QString path = PathOf(name);
        // A failed write is recorded as a test failure, but the path is still returned, so the
        // test goes on and fails again on what it reads.
        EXPECT_TRUE(WriteProfile(path.toStdString(), record, image).ok);
        return path;
    }
    // A configuration file holding exactly these image bytes.
    QString MakeRawFile(const QString& name, const EepromImage& image) {
        // Skips packing, so a test can store bytes the packer would never produce, such as a
        // function letter no list holds.
        const QString path = PathOf(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The two version texts are the ones SiteRecord puts in txtVer[0] and txtVer[1], so a raw
        // file reads back with the same version boxes.
        file.write(QByteArray::fromStdString(ConfigurationFileText(
            "", image, "Trelliwave Mk9 Version 3.10", "Compiled on May 1 2024")));
        return path;
    }
    QByteArray Bytes(const QString& path) {
        QFile file(path);
        // Gives an empty array when the file cannot be opened, so a comparison with a missing file
        // fails instead of stopping the test.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static ConfigurationRecord SiteRecord() {
        // Starts from the startup record and changes a message, a RIC, a function choice, a time,
        // the IP address and the version texts, so one Open checks several kinds of control at
        // once; list index 2 is shown as "C".
        ConfigurationRecord r = StartupRecord();
        r.txtRIC[3] = "1234567";
        r.txtMsg[3] = "Door 1 open";
        r.lstFunc[3] = 2;
        r.txtRepTimeOpen[0] = "60";
        r.txtIP = {"192", "168", "1", "20"};
        r.txtVer[0] = "Trelliwave Mk9 Version 3.10";
        r.txtVer[1] = "Compiled on May 1 2024";
        return r;
    }

    // Removed with its files when the fixture is destroyed, so no test sees another's files.
    QTemporaryDir folder;
};

TEST_F(FileMenuTest, OpenShowsTheFileAndMakesItCurrent) {
    Open(true);
    const QString path = MakeFile("site.Kivo9", SiteRecord());
    answers.push_back(path);
    window->MenuFileOpen_Click();

    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, FileDialogKind::Open);
    EXPECT_EQ(dialogs[0].title, "Open Configuration File");
    // Settings are cleared in SetUp, so with nothing remembered the first dialog starts in the
    // Documents folder, given with a trailing slash.
    EXPECT_EQ(dialogs[0].directory,
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/");
    EXPECT_EQ(dialogs[0].fileName, "");
    EXPECT_EQ(dialogs[0].filter, "Kivo9 (*.Kivo9)|*.Kivo9|All Files (*.*)|*");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(c().txtRIC[3]->text(), "1234567");
    EXPECT_EQ(c().txtMsg[3]->text(), "Door 1 open");
    EXPECT_EQ(c().lstFunc[3]->currentText(), "C");
    EXPECT_EQ(c().txtIP[1]->text(), "168");
    EXPECT_EQ(c().txtVer[0]->text(), "Trelliwave Mk9 Version 3.10");
    // The record sets no third version text; the window fills it from the image's layout, here
    // layout 2.
    EXPECT_EQ(c().txtVer[2]->text(), "EEprom Layout Version 2");
    EXPECT_EQ(c().txtFileName->text(), "site.Kivo9");
    EXPECT_EQ(window->document().currentFile(), "site.Kivo9");
    EXPECT_EQ(window->document().currentPath(), folder.path() + "/");
    EXPECT_TRUE(window->document().imageLoaded());
    EXPECT_FALSE(c().cmdPut->isEnabled()); // not connected

    // The next dialog starts at the current file.
    window->MenuFileOpen_Click();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].directory, folder.path() + "/");
    EXPECT_EQ(dialogs[1].fileName, "site.Kivo9");
}

TEST_F(FileMenuTest, OpenThenSaveWritesTheSameFileBack) {
    Open(true);
    const QString path = MakeFile("same.Kivo9", SiteRecord());
    const QByteArray before = Bytes(path);
    answers.push_back(path);
    window->MenuFileOpen_Click();
    window->MenuFileSave_Click();
    EXPECT_EQ(dialogs.size(), 1u); // Save needs no dialog with a current file
    // Saving an unchanged record gives the very bytes that were read, so reading and packing this
    // file loses nothing.
    EXPECT_EQ(Bytes(path), before);
    EXPECT_TRUE(messages.empty());

    // An edit is saved and shown as the image holds it (times in steps of 10).
    c().txtRepTimeOpen[0]->setText("125");
    window->MenuFileSave_Click();
    EXPECT_NE(Bytes(path), before);
    // After Save the box is refreshed from the saved image, which is how 125 comes back as 120.
    EXPECT_EQ(c().txtRepTimeOpen[0]->text(), "120");
}

TEST_F(FileMenuTest, SaveAsUsesTheNameAsTypedAndMakesItCurrent) {
    Open(true);
    window->MenuFileSave_Click(); // no file name shown yet: Save asks like Save As
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, FileDialogKind::Save);
    EXPECT_EQ(dialogs[0].title, "Save Configuration File");
    EXPECT_EQ(window->document().currentFile(), ""); // cancelled: nothing changed

    c().txtRIC[4]->setText("7654321");
    // The answer carries no extension, and the checks below show that none is added to it.
    answers.push_back(PathOf("site"));
    window->MenuFileSaveAs_Click();
    EXPECT_TRUE(QFile::exists(PathOf("site")));
    EXPECT_FALSE(QFile::exists(PathOf("site.Kivo9")));
    EXPECT_EQ(window->document().currentFile(), "site");
    EXPECT_EQ(c().txtFileName->text(), "site");
    EXPECT_FALSE(window->document().imageLoaded()); // Save As does not load an image
    EepromImage image{};
    ConfigurationRecord read = StartupRecord();
    // Reading the file back confirms that the edit made before Save As reached the file.
    ASSERT_TRUE(ReadProfile(PathOf("site").toStdString(), image, read).ok);
    EXPECT_EQ(read.txtRIC[4], "7654321");

    // New keeps the current file but empties the name box, so Save asks again.
    window->MenuFileNew_Click();
    EXPECT_EQ(c().txtFileName->text(), "");
    window->MenuFileSave_Click();
    // Three dialogs: the cancelled Save at the start, the Save As, and this Save after New.
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[2].fileName, "site");
    EXPECT_EQ(dialogs[2].directory, folder.path() + "/");
}

TEST_F(FileMenuTest, SaveRightAfterStartUpAsksWithTheRememberedFile) {
    {
        QSettings store("Kivo-Dovi", "Kivo-Dovi");
        // The same keys and the same trailing-slash form the window uses, so the window starts as
        // if it had been closed on this file.
        store.setValue("Settings/Path", folder.path() + "/");
        store.setValue("Settings/FileName", "remembered.Kivo9");
    }
    Open(true);
    // The remembered file seeds only the dialog; the name box stays empty, so Save must ask
    // instead of writing silently.
    EXPECT_EQ(c().txtFileName->text(), "");
    window->MenuFileSave_Click();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, FileDialogKind::Save);
    EXPECT_EQ(dialogs[0].directory, folder.path() + "/");
    EXPECT_EQ(dialogs[0].fileName, "remembered.Kivo9");
}

TEST_F(FileMenuTest, CancelledOrRefusedOpenChangesNothing) {
    Open(true);
    const QString good = MakeFile("good.Kivo9", SiteRecord());
    answers.push_back(good);
    window->MenuFileOpen_Click();
    c().txtMsg[5]->setText("unsaved edit");
    // Taken after the unsaved edit, so each refused open must leave the edit in place as well as
    // the image.
    const ConfigurationRecord shown = window->form().record();
    const EepromImage image = window->document().image();

    // A file one digit short, one with a letter that is no digit, and no file at all.
    QFile::copy(good, PathOf("short.Kivo9"));
    {
        QByteArray text = Bytes(good);
        QFile shortFile(PathOf("short.Kivo9"));
        ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
        // 9 is the length of "Contents=", so `at` is the first character of the stored contents;
        // removing it leaves the contents one character short.
        const qsizetype at = text.indexOf("Contents=") + 9;
        text.remove(at, 1);
        shortFile.write(text);
        text = Bytes(good);
        // 20 places from the start of "Contents=" is 11 characters into the contents; that
        // character becomes a letter the reader does not take as a digit.
        text[text.indexOf("Contents=") + 20] = 'G';
        QFile bad(PathOf("bad.Kivo9"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write(text);
    }
    struct Case {
        QString answer;
        bool told;
    };
    // A cancelled dialog (empty answer) is quiet; the short file, the bad file and the missing
    // file are each reported with one message.
    const Case cases[] = {{QString(), false},
                          {PathOf("short.Kivo9"), true},
                          {PathOf("bad.Kivo9"), true},
                          {PathOf("missing.Kivo9"), true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.answer.toStdString());
        answers.push_back(k.answer);
        window->MenuFileOpen_Click();
        // TakeMessages also empties the list, so each case counts only its own messages.
        EXPECT_EQ(TakeMessages().size(), k.told ? 1u : 0u);
        EXPECT_EQ(window->form().record(), shown);
        EXPECT_EQ(window->document().image(), image);
        EXPECT_EQ(window->document().currentFile(), "good.Kivo9");
        EXPECT_EQ(c().txtFileName->text(), "good.Kivo9");
    }
}

TEST_F(FileMenuTest, RefusedFileLeavesImageLoadedUnset) {
    Open(true);
    // An empty file, opened and closed at once, is the simplest file the core refuses.
    QFile empty(PathOf("empty.Kivo9"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    answers.push_back(PathOf("empty.Kivo9"));
    window->MenuFileOpen_Click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, MessageIcon::Exclamation);
    // A refused first open leaves the document as it started: no image loaded and no current file.
    EXPECT_FALSE(window->document().imageLoaded());
    EXPECT_EQ(window->document().currentFile(), "");
}

TEST_F(FileMenuTest, AFailedSaveIsToldAndKeepsTheCurrentFile) {
    Open(true);
    const QString good = MakeFile("kept.Kivo9", SiteRecord());
    answers.push_back(good);
    window->MenuFileOpen_Click();
    // The folder does not exist, so the write fails and the message is the only sign of it.
    answers.push_back(PathOf("no-such-folder/site.Kivo9"));
    window->MenuFileSaveAs_Click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(window->document().currentFile(), "kept.Kivo9");
    EXPECT_EQ(c().txtFileName->text(), "kept.Kivo9");

    // A field that does not pack: nothing is written, and the user is told which.
    const QByteArray before = Bytes(good);
    // An empty IP part cannot be packed; Save stops before writing, and the message names the
    // control.
    c().txtIP[2]->setText("");
    window->MenuFileSave_Click();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[1].text.contains("txtIP")) << messages[1].text.toStdString();
    EXPECT_EQ(Bytes(good), before);
}

TEST_F(FileMenuTest, DecodeProblemsAreShownInOneMessageAfterTheWindowIsFilled) {
    Open(true);
    EepromImage image{};
    ConfigurationRecord r = SiteRecord();
    // Packing first gives a valid image, so the only problems come from the two bytes changed
    // after it.
    ASSERT_TRUE(PackEEprom(r, image).empty());
    image[649] = 0x50; // slot 3's function letter: no such function
    image[9] = 0x51;   // slot 4's as well (input 1 Close, record 0)
    answers.push_back(MakeRawFile("odd.Kivo9", image));
    // Decoding goes on past bad bytes; both controls are named in one message, raised only after
    // the other boxes are filled.
    window->MenuFileOpen_Click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains("lstFunc[3]")) << messages[0].text.toStdString();
    EXPECT_TRUE(messages[0].text.contains("lstFunc[4]"));
    EXPECT_EQ(c().txtRIC[3]->text(), "1234567");   // the rest is shown
    EXPECT_EQ(c().lstFunc[3]->currentText(), "A"); // the reset value
    EXPECT_EQ(c().txtIP[0]->text(), "192");

    // Puts back letters the decoder accepts, so the next file differs only in its layout byte.
    image[649] = 0x43;
    image[9] = 0x41;
    image[2599] = 3; // a layout this program does not know
    answers.push_back(MakeRawFile("layout3.Kivo9", image));
    window->MenuFileOpen_Click();
    ASSERT_EQ(messages.size(), 2u);
    // An unknown layout gives one fixed message, and the layout number is still shown in the third
    // version box.
    EXPECT_EQ(messages[1].text, "Invalid EEprom layout ... goodness knows what happened.");
    EXPECT_EQ(c().txtVer[2]->text(), "EEprom Layout Version 3");
}

} // namespace
} // namespace kivo::editor::test
