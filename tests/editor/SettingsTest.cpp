// SPDX-License-Identifier: GPL-3.0-or-later
// The nine per-user settings: first-run defaults, values restored at start-up, values that are
// not numbers, and what shut-down writes.
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include "GlobalErrorHandler.h"

#include "EditorFixture.h"

namespace kivo::editor::test {
namespace {

using SettingsTest = EditorTest;

void Store(const std::map<QString, QString>& values) {
    QSettings store("Kivo-Dovi", "Kivo-Dovi");
    for (const auto& [key, value] : values)
        store.setValue("Settings/" + key, value);
    store.sync();
}

QString Stored(const char* key) {
    QSettings store("Kivo-Dovi", "Kivo-Dovi");
    return store.value(QStringLiteral("Settings/%1").arg(key)).toString();
}

TEST_F(SettingsTest, FirstRunUsesTheDefaults) {
    Open(true);
    EXPECT_EQ(window->pos(), QPoint(0, 0));
    EXPECT_EQ(window->size(), QSize(800, 600));
    EXPECT_EQ(c().lstComPort->currentText(), "COM1");
    EXPECT_EQ(c().lstBaudPC->currentText(), "2400");
    EXPECT_EQ(c().lstPCFormat->currentText(), "N,8,1");
    EXPECT_EQ(window->document().currentPath(),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/");
    EXPECT_EQ(window->document().currentFile(), "");
}

TEST_F(SettingsTest, StoredChoicesAreRestored) {
    struct Case {
        const char* comRate;
        const char* rate;
    };
    const Case cases[] = {{"2", "1200"}, {"9", "115200"}, {"5", "9600"}};
    for (const Case& k : cases) {
        Store({{"MainLeft", "1500"},
               {"MainTop", "3000"},
               {"MainWidth", "30000"},
               {"MainHeight", "20000"},
               {"Path", "/srv/configs/"},
               {"FileName", "unit.Kivo9"},
               {"ComPort", "3"},
               {"ComRate", k.comRate},
               {"ComFormat", "14"}});
        Open(true);
        EXPECT_EQ(window->pos(), QPoint(100, 200));
        EXPECT_EQ(window->size(), QSize(800, 600)); // always, whatever was stored
        EXPECT_EQ(c().lstComPort->currentText(), "COM4");
        EXPECT_EQ(c().lstBaudPC->currentText(), k.rate);
        EXPECT_EQ(c().lstPCFormat->currentText(), "E,7,1");
        EXPECT_EQ(window->document().currentPath(), "/srv/configs/");
        EXPECT_EQ(window->document().currentFile(), "unit.Kivo9");
        EXPECT_EQ(c().txtFileName->text(), "");
        EXPECT_TRUE(messages.empty());
        window.reset();
    }
}

TEST_F(SettingsTest, ValuesThatAreNotNumbersOrOffTheListsFallBackToDefaults) {
    Store({{"MainLeft", "left"},
           {"MainTop", "12.5"},
           {"ComPort", "99"},
           {"ComRate", "x"},
           {"ComFormat", "-1"}});
    Open(true);
    EXPECT_EQ(window->pos(), QPoint(0, 0));
    EXPECT_EQ(c().lstComPort->currentText(), "COM1");
    EXPECT_EQ(c().lstBaudPC->currentText(), "2400");
    EXPECT_EQ(c().lstPCFormat->currentText(), "N,8,1");
    // Start-up went on to the end: the form is reset.
    EXPECT_EQ(c().txtFreq->text(), "459.050 000");
}

TEST_F(SettingsTest, ValuesThatCannotBeUsedAreReportedAndWrittenToTheDebugFile) {
    Store({{"MainLeft", "left"},
           {"MainTop", "12.5"},
           {"ComPort", "99"},
           {"ComRate", "x"},
           {"ComFormat", "-1"}});
    Open(true);
    // "12.5" is a number: it rounds to 12 twips.
    const std::vector<QString> expected = {
        "Error in frmMain.Form_Load: The stored setting MainLeft \"left\" is not a number; the "
        "default 0 is used instead",
        "Error in frmMain.Form_Load: The stored setting ComPort \"99\" selects no entry (0 to 15 "
        "for COM1 to COM16); the default 0 is used instead",
        "Error in frmMain.Form_Load: The stored setting ComRate \"x\" is not a number; the "
        "default 3 is used instead",
        "Error in frmMain.Form_Load: The stored setting ComFormat \"-1\" selects no entry (0 to "
        "23 for the serial formats); the default 18 is used instead",
    };
    EXPECT_EQ(TakeMessages(), expected);
    QFile debug(QString::fromStdString(DefaultDebugFilePath()));
    ASSERT_TRUE(debug.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(debug.readAll());
    EXPECT_TRUE(
        log.contains("frmMain\tForm_Load\tThe stored setting ComRate \"x\" is not a number"))
        << log.toStdString();

    // Missing settings are no problem.
    ClearSettings();
    Open(true);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsTest, ShutDownWritesTheNineSettings) {
    Open(true);
    window->move(30, 40);
    window->resize(900, 700);
    c().lstComPort->setCurrentIndex(15);
    c().lstBaudPC->setCurrentIndex(7);
    c().lstPCFormat->setCurrentIndex(23);
    window->close();
    EXPECT_EQ(Stored("MainLeft"), "450");
    EXPECT_EQ(Stored("MainTop"), "600");
    EXPECT_EQ(Stored("MainWidth"), "13500");
    EXPECT_EQ(Stored("MainHeight"), "10500");
    EXPECT_EQ(Stored("Path"),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/");
    EXPECT_EQ(Stored("FileName"), "");
    EXPECT_EQ(Stored("ComPort"), "15");
    EXPECT_EQ(Stored("ComRate"), "9");
    EXPECT_EQ(Stored("ComFormat"), "23");

    // The next run opens at the stored place, 800 x 600, with the stored choices.
    Open(true);
    EXPECT_EQ(window->pos(), QPoint(30, 40));
    EXPECT_EQ(window->size(), QSize(800, 600));
    EXPECT_EQ(c().lstBaudPC->currentText(), "115200");
    EXPECT_EQ(c().lstComPort->currentText(), "COM16");
}

TEST_F(SettingsTest, ClosingWhileMinimisedKeepsTheStoredPosition) {
    Store({{"MainLeft", "750"}, {"MainTop", "1500"}});
    Open(true);
    window->show();
    window->showMinimized();
    if (!window->isMinimized()) GTEST_SKIP() << "the platform does not minimise windows";
    window->move(5, 5);
    window->close();
    EXPECT_EQ(Stored("MainLeft"), "750");
    EXPECT_EQ(Stored("MainTop"), "1500");
    EXPECT_EQ(Stored("ComRate"), "3");
}

// The port choices kivo takes from the store when no option names them, as its unit commands
// tell them on stderr ("using COM4 (...) at 9600,E,7,1"), and whether it warned of a stored
// value it could not use. Every COMn leads nowhere, so the command ends at once.
struct KivoChoices {
    QString port, rate, format;
    bool warned = false;
    QString err;
};

KivoChoices KivoSavedChoices() {
    QSettings store("Kivo-Dovi", "Kivo-Dovi");
    for (int n = 1; n <= 16; ++n)
        store.setValue(QStringLiteral("Ports/COM%1").arg(n), "/nonexistent/kivo-port");
    store.sync();
    QProcess kivo;
    kivo.start(KIVO_PATH, {"info"});
    EXPECT_TRUE(kivo.waitForFinished(20000));
    KivoChoices choices;
    choices.err = QString::fromLocal8Bit(kivo.readAllStandardError());
    static const QRegularExpression using_("using (COM\\d+) \\(.*\\) at (\\d+),(\\S,\\d,\\d)");
    const QRegularExpressionMatch m = using_.match(choices.err);
    EXPECT_TRUE(m.hasMatch()) << choices.err.toStdString();
    choices.port = m.captured(1);
    choices.rate = m.captured(2);
    choices.format = m.captured(3);
    choices.warned = choices.err.contains("warning: The stored setting");
    return choices;
}

// One stored text per case, for one key with the others missing: the window and kivo read the
// store through the same rule, so they choose the same entry and both tell of a value they
// cannot use.
TEST_F(SettingsTest, TheWindowAndKivoTakeTheSameStoredPortChoices) {
    struct Case {
        const char* key;
        const char* stored; // nullptr: the key is missing
        const char* chosen; // the entry both choose
        bool problem;       // the stored value can't be used: the default is, and both tell
    };
    const Case cases[] = {
        {"ComPort", nullptr, "COM1", false},   {"ComPort", "3", "COM4", false},
        {"ComPort", "15", "COM16", false},     {"ComPort", " 3 ", "COM4", false},
        {"ComPort", "2.5", "COM3", false}, // a fraction rounds, halves to even
        {"ComPort", "3.5", "COM5", false},     {"ComPort", "16", "COM1", true},
        {"ComPort", "-1", "COM1", true},       {"ComPort", "COM4", "COM1", true},
        {"ComPort", "", "COM1", true},         {"ComPort", "nan", "COM1", true},
        {"ComRate", nullptr, "2400", false},   {"ComRate", "2", "1200", false},
        {"ComRate", "9", "115200", false},     {"ComRate", "5", "9600", false},
        {"ComRate", "1", "2400", true},        {"ComRate", "10", "2400", true},
        {"ComRate", "9600", "2400", true},     {"ComRate", "fast", "2400", true},
        {"ComRate", "inf", "2400", true},      {"ComFormat", nullptr, "N,8,1", false},
        {"ComFormat", "14", "E,7,1", false},   {"ComFormat", "0", "N,5,1", false},
        {"ComFormat", "23", "O,8,2", false},   {"ComFormat", "24", "N,8,1", true},
        {"ComFormat", "N,8,1", "N,8,1", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.key) + " = " + (k.stored ? k.stored : "(missing)"));
        ClearSettings();
        if (k.stored) Store({{k.key, k.stored}});
        const KivoChoices kivo = KivoSavedChoices();

        Open(true);
        const QComboBox* list = QLatin1String(k.key) == "ComPort"   ? c().lstComPort
                                : QLatin1String(k.key) == "ComRate" ? c().lstBaudPC
                                                                    : c().lstPCFormat;
        const QString inKivo = list == c().lstComPort  ? kivo.port
                               : list == c().lstBaudPC ? kivo.rate
                                                       : kivo.format;
        EXPECT_EQ(list->currentText(), k.chosen);
        EXPECT_EQ(inKivo, k.chosen) << kivo.err.toStdString();
        EXPECT_EQ(!TakeMessages().empty(), k.problem);
        EXPECT_EQ(kivo.warned, k.problem) << kivo.err.toStdString();
        window.reset();
    }
}

} // namespace
} // namespace kivo::editor::test
