// SPDX-License-Identifier: GPL-3.0-or-later
// The window after start-up: names, kinds, captions, lists with their codes, selections, tool
// tips, and the trim of this release (and its absence with --engineering).
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextFragment>
#include <QTimer>

#include "EditorFixture.h"
#include "Encode.h"
#include "ListTables.h"

namespace kivo::editor::test {
namespace {

using StartupTest = EditorTest;

// Every named control: base name, number of elements (0 for a single control), class.
struct Named {
    const char* name;
    // 0 means a single control named by the base name alone. A count n means n controls named
    // base_0 to base_(n-1); for example, txtRIC with 35 gives txtRIC_0 to txtRIC_34.
    int count;
    // Compared with the exact class name from the meta-object, so a subclass of the listed class
    // does not match.
    const char* className;
};
// Only presence and class are checked against this table; captions, items and tips are checked by
// the later tests.
const Named kNamed[] = {
    {"cmdConnect", 0, "QPushButton"},
    {"cmdGet", 0, "QPushButton"},
    {"cmdPut", 0, "QPushButton"},
    {"cmdReset", 0, "QPushButton"},
    {"lblConnected", 0, "QLabel"},
    {"lblBusy", 0, "QLabel"},
    {"lblVersion", 0, "QLabel"},
    {"lblDated", 0, "QLabel"},
    {"pb100", 0, "QProgressBar"},
    {"SSTab1", 0, "QTabWidget"},
    {"SSTab2", 0, "QTabWidget"},
    {"SSTab3", 0, "QTabWidget"},
    {"txtRIC", 35, "QLineEdit"},
    {"lstFunc", 35, "QComboBox"},
    {"txtMsg", 35, "QLineEdit"},
    {"lstType", 35, "QComboBox"},
    {"lstBaud", 35, "QComboBox"},
    {"txtRepTimeOpen", 14, "QLineEdit"},
    {"txtRepTimeClose", 8, "QLineEdit"},
    {"txtFilterTimeConstant", 8, "QLineEdit"},
    {"Label58", 8, "QLabel"},
    {"Label59", 8, "QLabel"},
    {"frmOpen", 14, "QGroupBox"},
    {"frmClose", 8, "QGroupBox"},
    {"frmToggle", 8, "QGroupBox"},
    {"frmVersion", 0, "QGroupBox"},
    {"lblFirmware", 0, "QLabel"},
    {"txtDebugStatement", 0, "QLineEdit"},
    {"txtVer", 3, "QLineEdit"},
    {"txtFileName", 0, "QLineEdit"},
    {"Label16", 0, "QLabel"},
    {"cmdSetRates", 0, "QPushButton"},
    {"lstPortProtocol", 6, "QComboBox"},
    {"txtComp2", 4, "QLineEdit"},
    {"lblComp2Overlap", 0, "QLabel"},
    {"lstComPort", 0, "QComboBox"},
    {"lstBaudPC", 0, "QComboBox"},
    {"lstPCFormat", 0, "QComboBox"},
    {"cmdAutoBaud", 0, "QPushButton"},
    {"lstBaudKivo9", 4, "QComboBox"},
    {"lstPortFormat", 4, "QComboBox"},
    {"chkCommsMonitor", 0, "QCheckBox"},
    {"rtbPCcommsNote", 0, "QTextBrowser"},
    {"txtMAC", 6, "QLineEdit"},
    {"txtIP", 4, "QLineEdit"},
    {"cmdMACincrement", 0, "QPushButton"},
    {"cmdMACwrite", 0, "QPushButton"},
    {"rtbPMACnote", 0, "QTextBrowser"},
    {"rtbPIPNote", 0, "QTextBrowser"},
    {"chkMsgSuppress", 0, "QCheckBox"},
    {"chkPocsInv", 0, "QCheckBox"},
    {"txtInServiceTime", 0, "QLineEdit"},
    {"cmdPreamble", 6, "QPushButton"},
    {"txtPreTxDelay", 0, "QLineEdit"},
    {"txtPreTxHopCnt", 0, "QLineEdit"},
    {"txtPostTxDelay", 0, "QLineEdit"},
    {"txtPostTxHopCnt", 0, "QLineEdit"},
    {"chkTxTemperature", 0, "QCheckBox"},
    {"optSynth", 0, "QRadioButton"},
    {"optECTX", 0, "QRadioButton"},
    {"frmSynthTxFreq", 0, "QGroupBox"},
    {"txtFreq", 0, "QLineEdit"},
    {"txtNCnt", 0, "QLineEdit"},
    {"txtRCnt", 0, "QLineEdit"},
    {"optChanSpace", 2, "QRadioButton"},
    {"cmdFSub4", 0, "QPushButton"},
    {"cmdFSub3", 0, "QPushButton"},
    {"cmdFSub2", 0, "QPushButton"},
    {"cmdFSub", 0, "QPushButton"},
    {"cmdFAdd", 0, "QPushButton"},
    {"cmdFAdd2", 0, "QPushButton"},
    {"cmdFAdd3", 0, "QPushButton"},
    {"cmdFAdd4", 0, "QPushButton"},
};

// Returned as a QStringList so the result compares directly with QStringList literals.
QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// As plain strings, so a failure prints the texts.
std::vector<std::string> ItemTexts(const QComboBox* list) {
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i)
        items.push_back(list->itemText(i).toStdString());
    return items;
}

// Each entry's item data read as an int. An entry added without data reads as 0, since
// QVariant::toInt gives 0 for an invalid variant.
std::vector<int> Codes(const QComboBox* list) {
    std::vector<int> codes;
    for (int i = 0; i < list->count(); ++i)
        codes.push_back(list->itemData(i).toInt());
    return codes;
}

// The PC's format list and the four ports'.
std::vector<QComboBox*> FormatLists(const FormControls& c) {
    std::vector<QComboBox*> lists{c.lstPCFormat};
    lists.insert(lists.end(), std::begin(c.lstPortFormat), std::end(c.lstPortFormat));
    return lists;
}

// The tab page of SSTab1 that holds `widget`.
int Sstab1PageOf(const FormControls& c, const QWidget* widget) {
    // isAncestorOf searches at any depth, so a control nested in group boxes on a page still
    // counts. The result is -1 when the widget sits on no page of SSTab1, and then no comparison
    // with a Tab constant can pass.
    for (int i = 0; i < c.SSTab1->count(); ++i)
        if (c.SSTab1->widget(i)->isAncestorOf(widget)) return i;
    return -1;
}

TEST_F(StartupTest, EveryNamedControlExistsWithItsKind) {
    Open(true);
    EXPECT_EQ(window->objectName(), "frmMain");
    for (const Named& n : kNamed) {
        // A single control (count 0) is looked up once by its plain name; an array is looked up as
        // base_i for each i.
        const int count = std::max(n.count, 1);
        for (int i = 0; i < count; ++i) {
            const QString name = n.count ? QStringLiteral("%1_%2").arg(n.name).arg(i) : n.name;
            auto* widget = window->findChild<QWidget*>(name);
            // ASSERT stops at the first missing control, because the class check below would
            // otherwise dereference null.
            ASSERT_NE(widget, nullptr) << name.toStdString();
            EXPECT_STREQ(widget->metaObject()->className(), n.className) << name.toStdString();
        }
    }
    // The connect timer exists with its 1.5 s interval and is not running after start-up.
    auto* timer = window->findChild<QTimer*>("tmrConnect");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 1500);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(StartupTest, TitleVersionAndSize) {
    Open(true);
    EXPECT_EQ(window->windowTitle(), "Kivo-Dovi 3.0");
    EXPECT_EQ(c().lblVersion->text(), "Version: 3.0.0");
    // The date in the Dated label is not fixed here; only its prefix is.
    EXPECT_TRUE(c().lblDated->text().startsWith("Dated: ")) << c().lblDated->text().toStdString();
    EXPECT_EQ(window->size(), QSize(800, 600));
    // The fixed start-up size must be at least the layout's minimum size hint, so no part of the
    // window is squeezed below what its layout asks for.
    EXPECT_GE(800, window->minimumSizeHint().width());
    EXPECT_GE(600, window->minimumSizeHint().height());
    EXPECT_TRUE(messages.empty());
}

TEST_F(StartupTest, WithoutAnErrorHandlerStartUpEndsWithItsMessage) {
    // The handler's folder cannot be made under a file.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/dev/null/kivo");
    Open(true);
    // Restored straight after start-up so only this Open sees the unusable path.
    qputenv("XDG_DATA_HOME", saved);
    // Exactly one critical message is shown, and start-up stops before setting the title and the
    // labels.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Could not initialise error handler.");
    EXPECT_EQ(messages[0].icon, MessageIcon::Critical);
    // The window stays in its design state.
    EXPECT_NE(window->windowTitle(), "Kivo-Dovi 3.0");
    // "Label9" and "Label10" are the design-time texts that a completed start-up replaces.
    EXPECT_EQ(c().lblVersion->text(), "Label9");
    EXPECT_EQ(c().lblDated->text(), "Label10");
}

TEST_F(StartupTest, FileMenuInOrderWithShortcuts) {
    Open(true);
    // Each entry gives the object name, then the caption with its & mnemonic, then the shortcut it
    // must carry.
    const std::pair<const char*, std::pair<const char*, const char*>> expected[] = {
        {"MenuFileNew", {"&New", "Ctrl+N"}},   {"MenuFileOpen", {"&Open", "Ctrl+O"}},
        {"MenuFileSave", {"&Save", "Ctrl+S"}}, {"MenuFileSaveAs", {"Save &As", "Ctrl+A"}},
        {"MenuFileExit", {"E&xit", "Ctrl+X"}},
    };
    for (const auto& [name, caption] : expected) {
        QAction* action = window->fileAction(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->text(), caption.first);
        // Compared as QKeySequence, so the shortcut is matched as a key combination rather than as
        // text.
        EXPECT_EQ(action->shortcut(), QKeySequence(caption.second));
    }
    auto* menu = window->findChild<QMenu*>("MenuFile");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "&File");
    // The File menu's own entries in their order; the recent files' submenu follows Open.
    QStringList names;
    // A separator reads "-" and a submenu reads as its menu's object name, so the recent-files
    // submenu shows as MenuFileRecent. Any other entry reads as its action's object name.
    for (const QAction* action : menu->actions())
        names << (action->isSeparator() ? "-"
                  : action->menu()      ? action->menu()->objectName()
                                        : action->objectName());
    EXPECT_EQ(names, QStringList({"MenuFileNew", "MenuFileOpen", "MenuFileRecent", "MenuFileSave",
                                  "MenuFileSaveAs", "-", "MenuFileExit"}));
}

TEST_F(StartupTest, ReleaseTrim) {
    Open(true);
    const FormControls& f = c();
    EXPECT_TRUE(f.chkCommsMonitor->isHidden());
    EXPECT_TRUE(f.cmdReset->isHidden());
    const QStringList tabs = {"Info", "General", "Protocols", "Contacts", "Comms",
                              "LAN",  "Eng",     "Tx",        "UI"};
    // Asserted because the tab names below are matched by position.
    ASSERT_EQ(f.SSTab1->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(f.SSTab1->tabText(i), tabs[i]);
        // The four out-of-use tabs stay in the bar, disabled rather than removed, so the count
        // remains nine and the Tab constants keep their positions.
        const bool outOfUse = i == TabProtocols || i == TabLan || i == TabEng || i == TabTx;
        EXPECT_EQ(f.SSTab1->isTabEnabled(i), !outOfUse) << tabs[i].toStdString();
    }
    for (std::size_t k = 0; k < kSlots; ++k)
        EXPECT_EQ(!f.lstBaud[k]->testAttribute(Qt::WA_ForceDisabled), k == 0 || k >= 28) << k;
    // The default baud rate and "Copy" sit on the General tab beside Label16.
    EXPECT_EQ(Sstab1PageOf(f, f.lstBaud[28]), TabGeneral);
    // In this layout the default rate and Copy live on General, next to the shown Label16. With
    // --engineering they sit on Protocols and Label16 is hidden.
    EXPECT_EQ(Sstab1PageOf(f, f.cmdSetRates), TabGeneral);
    EXPECT_EQ(Sstab1PageOf(f, f.Label16), TabGeneral);
    EXPECT_FALSE(f.Label16->isHidden());
    EXPECT_EQ(f.Label16->text(), "Default POCSAG Baud Rate");
    // Each of the three tab widgets starts on its first page.
    EXPECT_EQ(f.SSTab1->currentIndex(), 0);
    EXPECT_EQ(f.SSTab2->currentIndex(), 0);
    EXPECT_EQ(f.SSTab3->currentIndex(), 0);
}

TEST_F(StartupTest, EngineeringLayoutKeepsEverythingInReach) {
    // Open(false) gives the engineering layout, which has no trim.
    Open(false);
    const FormControls& f = c();
    for (int i = 0; i < f.SSTab1->count(); ++i)
        EXPECT_TRUE(f.SSTab1->isTabEnabled(i)) << i;
    EXPECT_FALSE(f.chkCommsMonitor->isHidden());
    EXPECT_FALSE(f.cmdReset->isHidden());
    // isEnabled is enough here, because with no tab disabled nothing above a list can disable it.
    for (QComboBox* baud : f.lstBaud)
        EXPECT_TRUE(baud->isEnabled());
    EXPECT_EQ(Sstab1PageOf(f, f.lstBaud[28]), TabProtocols);
    EXPECT_EQ(Sstab1PageOf(f, f.cmdSetRates), TabProtocols);
    EXPECT_TRUE(f.Label16->isHidden());
}

TEST_F(StartupTest, ListsHoldTheirItemsAndCodes) {
    Open(true);
    const FormControls& f = c();
    // COM1 to COM16 in order, so index n is COM(n+1).
    QStringList ports;
    for (int p = 1; p <= 16; ++p)
        ports << QStringLiteral("COM%1").arg(p);
    EXPECT_EQ(Items(f.lstComPort), ports);
    const QStringList rates = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
    EXPECT_EQ(Items(f.lstBaudPC), rates);
    // Each of the unit's port-rate lists offers the same eight rates as the PC's list.
    for (QComboBox* list : f.lstBaudKivo9)
        EXPECT_EQ(Items(list), rates);
    // Written out here, not taken from the tables the window is built from, so a changed item
    // shows. A format's code: 2 * (data bits - 5), + 8 for two stop bits, + 32 even, + 48 odd.
    const std::vector<std::string> formats = {"N,5,1", "N,5,2", "E,5,1", "E,5,2", "O,5,1", "O,5,2",
                                              "N,6,1", "N,6,2", "E,6,1", "E,6,2", "O,6,1", "O,6,2",
                                              "N,7,1", "N,7,2", "E,7,1", "E,7,2", "O,7,1", "O,7,2",
                                              "N,8,1", "N,8,2", "E,8,1", "E,8,2", "O,8,1", "O,8,2"};
    // Worked from the rule above: E,7,1 is 2*(7-5)+32 = 36 at index 14, and O,8,2 is 2*(8-5)+8+48
    // = 62 at index 23.
    const std::vector<int> formatCodes = {0, 8,  32, 40, 48, 56, 2, 10, 34, 42, 50, 58,
                                          4, 12, 36, 44, 52, 60, 6, 14, 38, 46, 54, 62};
    for (QComboBox* list : FormatLists(f)) {
        EXPECT_EQ(ItemTexts(list), formats) << list->objectName().toStdString();
        EXPECT_EQ(Codes(list), formatCodes) << list->objectName().toStdString();
    }
    const std::vector<std::string> protocols = {
        "Orbel",       "Comp1",       "Comp2",       "TAP",         "ESPA 444",
        "ESPA 444(A)", "Comms Test",  "Tele Alarm",  "TAP 2",       "UI Module A",
        "UI Module B", "UI Module C", "UI Module D", "UI Module E", "UI Module F"};
    // The codes follow the items, not their order. ESPA 444(A) carries 6 and Comms Test carries 5,
    // and the codes jump to 64 and then 128 for the later groups.
    const std::vector<int> protocolCodes = {0,  1,   2,   3,   4,   6,   5,  64,
                                            65, 128, 129, 130, 131, 132, 133};
    for (QComboBox* list : f.lstPortProtocol) {
        EXPECT_EQ(ItemTexts(list), protocols) << list->objectName().toStdString();
        EXPECT_EQ(Codes(list), protocolCodes) << list->objectName().toStdString();
    }
    for (std::size_t k = 0; k < kSlots; ++k) {
        EXPECT_EQ(Codes(f.lstBaud[k]), (std::vector<int>{78, 70, 86}));
        EXPECT_EQ(Items(f.lstBaud[k]), (QStringList{"512", "1200", "2400"}));
        EXPECT_EQ(Codes(f.lstType[k]), (std::vector<int>{65, 78}));
        EXPECT_EQ(Items(f.lstType[k]), (QStringList{"Alpha", "Num."}));
        // Slots from 29 up offer an extra ALL item; lower slots stop at D.
        const QStringList functions =
            k >= 29 ? QStringList{"A", "B", "C", "D", "ALL"} : QStringList{"A", "B", "C", "D"};
        EXPECT_EQ(Items(f.lstFunc[k]), functions) << k;
    }
    // The two protocol codes out of counting order are checked by position as well, so a swap
    // between them is named directly.
    EXPECT_EQ(Codes(f.lstPortProtocol[0])[5], 6);
    EXPECT_EQ(Codes(f.lstPortProtocol[0])[6], 5);
    // Index 18 is N,8,1, the default PC format, whose code is 2*(8-5) = 6.
    EXPECT_EQ(Codes(f.lstPCFormat)[18], 6);
    EXPECT_EQ(Codes(f.lstPCFormat)[23], 62);
}

TEST_F(StartupTest, SelectionsAndTextsAfterStartUp) {
    Open(true);
    const FormControls& f = c();
    // With no stored settings the PC's port choices start at COM1, 2400 and N,8,1.
    EXPECT_EQ(f.lstComPort->currentText(), "COM1");
    EXPECT_EQ(f.lstBaudPC->currentText(), "2400");
    EXPECT_EQ(f.lstPCFormat->currentText(), "N,8,1");
    for (QComboBox* list : f.lstBaudKivo9)
        EXPECT_EQ(list->currentText(), "9600");
    for (QComboBox* list : f.lstPortFormat)
        EXPECT_EQ(list->currentText(), "N,8,1");
    for (QComboBox* list : f.lstPortProtocol)
        EXPECT_EQ(list->currentText(), "Orbel");
    // Every slot starts at 1200 baud, Alpha, function A, a RIC of seven zeros and an empty
    // message.
    for (std::size_t k = 0; k < kSlots; ++k) {
        EXPECT_EQ(f.lstBaud[k]->currentText(), "1200");
        EXPECT_EQ(f.lstType[k]->currentText(), "Alpha");
        EXPECT_EQ(f.lstFunc[k]->currentText(), "A");
        EXPECT_EQ(f.txtRIC[k]->text(), "0000000");
        EXPECT_EQ(f.txtMsg[k]->text(), "");
    }
    for (QLineEdit* ip : f.txtIP)
        EXPECT_EQ(ip->text(), "0");
    const QStringList mac = {"50", "46", "4A", "00", "00", "00"};
    for (std::size_t i = 0; i < f.txtMAC.size(); ++i)
        EXPECT_EQ(f.txtMAC[i]->text(), mac[int(i)]);
    for (QLineEdit* time : f.txtRepTimeOpen)
        EXPECT_EQ(time->text(), "0");
    for (QLineEdit* comp2 : f.txtComp2)
        EXPECT_EQ(comp2->text(), "0");
    // With every Comp 2 value at 0 the overlap warning stays hidden.
    EXPECT_TRUE(f.lblComp2Overlap->isHidden());
    // The frequency text groups its decimals in threes with a space.
    EXPECT_EQ(f.txtFreq->text(), "459.050 000");
    EXPECT_EQ(f.txtRCnt->text(), "2016");
    EXPECT_EQ(f.txtNCnt->text(), "73448");
    // Start-up selects ECTX with 6.25 kHz spacing, so the synthesiser frame is hidden and the
    // temperature check is shown.
    EXPECT_TRUE(f.optECTX->isChecked());
    EXPECT_TRUE(f.optChanSpace[1]->isChecked());
    EXPECT_TRUE(f.frmSynthTxFreq->isHidden());
    EXPECT_FALSE(f.chkTxTemperature->isHidden());
    EXPECT_EQ(f.txtFileName->text(), "");
    for (QLineEdit* ver : f.txtVer)
        EXPECT_EQ(ver->text(), "");
    EXPECT_EQ(f.lblConnected->text(), "Disconnected");
    EXPECT_EQ(f.cmdConnect->text(), "&Connect");
    // Read and Write stay disabled while no unit is connected.
    EXPECT_FALSE(f.cmdGet->isEnabled());
    EXPECT_FALSE(f.cmdPut->isEnabled());
    EXPECT_TRUE(f.lblBusy->isHidden());
    EXPECT_TRUE(f.pb100->isHidden());
    EXPECT_EQ(f.txtDebugStatement->text(), "DEBUG VERSION");
    // Start-up neither connects to the unit nor marks an image as loaded.
    EXPECT_FALSE(window->unit().isConnected());
    EXPECT_FALSE(window->document().imageLoaded());
}

TEST_F(StartupTest, CaptionsAndToolTips) {
    Open(true);
    const FormControls& f = c();
    // Tips are compared character for character, so any change of wording shows up here.
    const std::pair<QWidget*, const char*> tips[] = {
        {f.cmdConnect, "Get configuration data from Kivo9 Pro"},
        {f.cmdGet, "Get configuration data from Kivo9 Pro"},
        {f.cmdPut, "Send configuration data to Kivo9 Pro"},
        {f.cmdReset, "Causes the Kivo9 Pro to perform a system reset"},
        {f.lstPortProtocol[0], "Standard RS232 Port fitted to base product"},
        {f.lstPortProtocol[1], "Standard RS232 Port fitted to base product"},
        {f.lstPortProtocol[2], "Standard RS485 Port fitted to base product"},
        {f.lstPortProtocol[3], "Extension RS232 Port fitted to USB/Serial module"},
        {f.lstPortProtocol[4], "Extension USB Port fitted to USB/Serial module"},
        {f.lstPortProtocol[5], "Extension LAN Port fitted to Ethernet module"},
        {f.lstBaudKivo9[2], "RS485 Serial port"},
        {f.lstBaudKivo9[3], "Expansion RS232 port"},
        {f.lstPortFormat[1], "Port format"},
        {f.lstComPort, "Selected PC comms port"},
        {f.lstBaudPC, "Baud Rate"},
        {f.cmdSetRates, "Copy present default values into *all* other message fields"},
        {f.cmdMACincrement, "Bunmp the MAC address up by one"},
        {f.cmdMACwrite, "Send ONLY the MAC address to Kivo"},
        {f.txtInServiceTime,
         "Repeat time for InService Message (0=Disable, 10 s resolution, 655,350 s max)"},
        {f.txtPreTxDelay, "Delay to insert BEFORE transmission (0-65,535 ms)"},
        {f.txtPostTxHopCnt, "Insert this many message time delays AFTER transmission (0-255)"},
        {f.txtFreq, "Tx Frequency aligned with selected channel spacing"},
        {f.txtRCnt, "Synthesizer PLL variable"},
        {f.txtFileName, "File to save/load configuration data to"},
        {f.txtVer[1], "Kivo9 Pro Firmware build/revision number"},
    };
    for (const auto& [widget, tip] : tips)
        EXPECT_EQ(widget->toolTip(), tip) << widget->objectName().toStdString();
    for (std::size_t k = 0; k < kSlots; ++k) {
        EXPECT_EQ(f.txtRIC[k]->toolTip(), "Radio Identity Code (RIC) or CapCode");
        // Slots from 29 up mention ALL in their tip, matching their extra list item.
        EXPECT_EQ(f.lstFunc[k]->toolTip(), k >= 29 ? "Function Code or Beep Type (A-D or ALL)"
                                                   : "Function Code or Beep Type (A-D)");
        EXPECT_EQ(f.txtMsg[k]->toolTip(), "Alpha/Numeric Message (69 Characters MAX)");
        EXPECT_EQ(f.lstBaud[k]->toolTip(), "Baud Rate (512/1200/2400)");
        EXPECT_EQ(f.lstType[k]->toolTip(), "Pager Type (Alpha/Numeric)");
    }
    for (QLineEdit* box : f.txtRepTimeOpen)
        EXPECT_EQ(box->toolTip(),
                  "Repeat Time for Open Message (0=Disable, 10 s resolution, 2,550 s max)");
    for (QLineEdit* box : f.txtRepTimeClose)
        EXPECT_EQ(box->toolTip(),
                  "Repeat Time for Close Message (0=Disable, 10 s resolution, 2,550 s max)");
    for (QLineEdit* box : f.txtFilterTimeConstant)
        EXPECT_EQ(box->toolTip(),
                  "Time constant for digital filter (10 ms resolution, 2,550 ms max)");
    for (QLineEdit* box : f.txtIP)
        EXPECT_EQ(box->toolTip(), "IP Address component (0-255)");
    for (QLineEdit* box : f.txtMAC)
        EXPECT_EQ(box->toolTip(), "MAC Address component (0-FF)");

    // For each input tab n, captioned n+1: the three frame titles, the filter labels, and the
    // check that RIC slot SlotClose(n) lies on that tab.
    for (std::size_t n = 0; n < kInputs; ++n) {
        EXPECT_EQ(f.SSTab2->tabText(int(n)), QString::number(n + 1));
        EXPECT_EQ(f.frmOpen[n]->title(), "Normally Closed - Trigger on Open");
        EXPECT_EQ(f.frmClose[n]->title(), "Normally Open - Trigger on Close");
        EXPECT_EQ(f.frmToggle[n]->title(), "Trigger on Change");
        EXPECT_EQ(f.Label58[n]->text(), "Filter Time Constant");
        EXPECT_EQ(f.Label59[n]->text(), "ms");
        EXPECT_TRUE(
            f.SSTab2->widget(int(n))->isAncestorOf(f.txtRIC[std::size_t(SlotClose(int(n)))]));
    }
    // The frames after the inputs' frames belong to the UI fields, numbered from 1 in their
    // titles.
    for (std::size_t m = 0; m < kUiFields; ++m)
        EXPECT_EQ(f.frmOpen[kInputs + m]->title(),
                  QStringLiteral("UI Field %1 (Interpretation depends on specific UI module "
                                 "installed)")
                      .arg(m + 1));
    EXPECT_EQ(f.SSTab3->count(), 2);
    // SSTab3 has two pages, and the second holds slot 32's RIC.
    EXPECT_TRUE(f.SSTab3->widget(1)->isAncestorOf(f.txtRIC[32]));
    // Captions keep their & mnemonics and are compared exactly as stored.
    const std::pair<QAbstractButton*, const char*> captions[] = {
        {f.cmdConnect, "&Connect"},
        {f.cmdGet, "&Read"},
        {f.cmdPut, "&Write"},
        {f.cmdReset, "&Reset Kivo9"},
        {f.cmdAutoBaud, "&Auto Baud Detect"},
        {f.cmdPreamble[0], "Normal Operation"},
        {f.cmdPreamble[5], "Constant Space"},
        {f.cmdFSub4, "----"},
        {f.cmdFAdd4, "++++"},
        {f.optSynth, "Synth-Tx"},
        {f.optECTX, "ECTX"},
        {f.optChanSpace[0], "5.00 kHz"},
        {f.optChanSpace[1], "6.25 kHz"},
        {f.chkPocsInv, "POCSAG Inverted"},
        {f.chkMsgSuppress, "Suppress Reset Messages"},
        {f.chkTxTemperature, "Inhibit Tx when temperature is too low"},
        {f.chkCommsMonitor, "Monitor Port 2 on Port 1"},
    };
    for (const auto& [button, caption] : captions)
        EXPECT_EQ(button->text(), caption);
    EXPECT_EQ(f.frmVersion->title(), "Note");
    EXPECT_EQ(f.lblFirmware->text(), "3.00 onwards");
    EXPECT_EQ(f.frmSynthTxFreq->title(), "Synth-Tx Frequency");
    EXPECT_EQ(f.lblComp2Overlap->text(), "Incorrect ranges for Comp2 Alpha/Numeric");
}

// The formatted run of `text` in a note box: bold and italic as shown.
struct TextRun {
    // found stays false when no fragment holds the text, and bold and italic are then false as
    // well.
    bool found = false;
    bool bold = false;
    bool italic = false;
};
// Walks each block's fragments and returns the format of the first fragment containing the text. A
// text split across two differently formatted fragments is not found. Bold means a weight of
// QFont::Bold or heavier.
TextRun FindRun(const QTextBrowser* box, const QString& text) {
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.text().contains(text))
                return {true, fragment.charFormat().fontWeight() >= QFont::Bold,
                        fragment.charFormat().fontItalic()};
        }
    return {};
}

TEST_F(StartupTest, NoteBoxesAreReadOnlyWithTheirEmphasis) {
    Open(true);
    const FormControls& f = c();
    struct Case {
        const QTextBrowser* box;
        const char* text;
        bool bold;
        bool italic;
    };
    // Each case gives a piece of a note and how it must look; for example, "Write MAC" is italic
    // only, inside otherwise plain text.
    const Case cases[] = {
        {f.rtbPMACnote, "Note", true, false},
        {f.rtbPMACnote, "MAC addresses should be assigned once only", false, false},
        {f.rtbPMACnote, "Non-unique addresses may cause network failures to occur", true, false},
        {f.rtbPMACnote, "Write MAC", false, true},
        {f.rtbPMACnote, "button must be used to send the MAC address to the Kivo9 board.", false,
         false},
        {f.rtbPIPNote, "The Trelliwave system requires a fixed (permanent) IP address.", false,
         false},
        {f.rtbPIPNote, "Incorrect setting of this address may result in disruption", true, false},
        {f.rtbPCcommsNote, "Note", true, false},
        {f.rtbPCcommsNote, "The PC must be set to the same baud rate as the unit.", false, false},
        {f.rtbPCcommsNote, "to maintain communications.", false, false},
    };
    for (const Case& k : cases) {
        const TextRun run = FindRun(k.box, k.text);
        // ASSERT stops at the first text not found and names it.
        ASSERT_TRUE(run.found) << k.text;
        EXPECT_EQ(run.bold, k.bold) << k.text;
        EXPECT_EQ(run.italic, k.italic) << k.text;
        // The box being read-only is checked once for every case, so every note box listed is
        // covered.
        EXPECT_TRUE(k.box->isReadOnly());
    }
}

} // namespace
} // namespace kivo::editor::test
