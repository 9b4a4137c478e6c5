// SPDX-License-Identifier: GPL-3.0-or-later
// The form reset (New), "Copy" of the default type and baud rate, and the MAC "Increment".
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "EditorFixture.h"

namespace kivo::editor::test {
namespace {

// Each test opens the full form afresh. messages collects any box the form shows, and the tests
// expect it to stay empty except on bad input.
class EditingAidsTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        Open(false); // the LAN and Tx tabs in reach
    }
};

TEST_F(EditingAidsTest, NewResetsItsFieldsAndLeavesTheOthers) {
    // Every field is first moved away from its default, including fields New must not touch, so
    // each check below can tell a reset field from a kept one.
    FormControls& f = c();
    for (std::size_t k = 0; k < kSlots; ++k) {
        f.txtRIC[k]->setText("1234567");
        f.lstFunc[k]->setCurrentIndex(2);
        f.txtMsg[k]->setText("call");
        f.lstType[k]->setCurrentIndex(1);
        f.lstBaud[k]->setCurrentIndex(2);
    }
    for (QLineEdit* box : f.txtRepTimeOpen)
        box->setText("30");
    for (QLineEdit* box : f.txtRepTimeClose)
        box->setText("40");
    for (QLineEdit* box : f.txtFilterTimeConstant)
        box->setText("50");
    for (QLineEdit* box : f.txtComp2)
        box->setText("9");
    for (QLineEdit* box : {f.txtInServiceTime, f.txtPreTxDelay, f.txtPreTxHopCnt, f.txtPostTxDelay,
                           f.txtPostTxHopCnt})
        box->setText("6");
    for (QLineEdit* box : f.txtVer)
        box->setText("version");
    f.txtFileName->setText("site.Kivo9");
    f.txtIP[0]->setText("192");
    f.txtMAC[5]->setText("7F");
    f.lstPortFormat[2]->setCurrentIndex(3);
    f.lstBaudKivo9[1]->setCurrentIndex(7);
    f.lstPortProtocol[4]->setCurrentIndex(9);
    f.chkPocsInv->setChecked(true);
    f.chkMsgSuppress->setChecked(true);
    f.chkTxTemperature->setChecked(true);
    f.optSynth->setChecked(true);
    // Together with optSynth and optChanSpace[0], this moves the frequency part of the form away
    // from its defaults, which New restores below.
    f.cmdFAdd->click();
    f.optChanSpace[0]->setChecked(true);

    window->MenuFileNew_Click();

    for (std::size_t k = 0; k < kSlots; ++k) {
        EXPECT_EQ(f.txtRIC[k]->text(), "0000000");
        EXPECT_EQ(f.lstFunc[k]->currentText(), "A");
        EXPECT_EQ(f.txtMsg[k]->text(), "");
        EXPECT_EQ(f.lstType[k]->currentText(), "Num.");
        EXPECT_EQ(f.lstBaud[k]->currentText(), "2400");
    }
    for (QLineEdit* box : f.txtRepTimeOpen)
        EXPECT_EQ(box->text(), "0");
    for (QLineEdit* box : f.txtRepTimeClose)
        EXPECT_EQ(box->text(), "0");
    for (QLineEdit* box : f.txtFilterTimeConstant)
        EXPECT_EQ(box->text(), "0");
    for (QLineEdit* box : f.txtComp2)
        EXPECT_EQ(box->text(), "0");
    for (QLineEdit* box : {f.txtInServiceTime, f.txtPreTxDelay, f.txtPreTxHopCnt, f.txtPostTxDelay,
                           f.txtPostTxHopCnt})
        EXPECT_EQ(box->text(), "0");
    for (QLineEdit* box : f.txtVer)
        EXPECT_EQ(box->text(), "");
    EXPECT_EQ(f.txtFileName->text(), "");
    EXPECT_TRUE(f.lblComp2Overlap->isHidden());
    // The IP, MAC, port format, port baud and protocol keep the values set above, so New leaves
    // the LAN and port settings alone.
    EXPECT_EQ(f.txtIP[0]->text(), "192");
    EXPECT_EQ(f.txtMAC[5]->text(), "7F");
    EXPECT_EQ(f.lstPortFormat[2]->currentIndex(), 3);
    EXPECT_EQ(f.lstBaudKivo9[1]->currentIndex(), 7);
    EXPECT_EQ(f.lstPortProtocol[4]->currentText(), "Orbel");
    // chkPocsInv and chkTxTemperature are reset while chkMsgSuppress keeps its tick.
    EXPECT_FALSE(f.chkPocsInv->isChecked());
    EXPECT_TRUE(f.chkMsgSuppress->isChecked());
    EXPECT_FALSE(f.chkTxTemperature->isChecked());
    EXPECT_TRUE(f.optECTX->isChecked());
    EXPECT_TRUE(f.optChanSpace[1]->isChecked());
    // Compared as exact strings, so the frequency's grouping space is part of the expected text.
    EXPECT_EQ(f.txtFreq->text(), "459.050 000");
    EXPECT_EQ(f.txtRCnt->text(), "2016");
    EXPECT_EQ(f.txtNCnt->text(), "73448");
    EXPECT_TRUE(f.frmSynthTxFreq->isHidden());
    EXPECT_TRUE(messages.empty());
}

TEST_F(EditingAidsTest, CopySpreadsTheDefaultTypeAndBaudToEverySlot) {
    FormControls& f = c();
    for (std::size_t k = 0; k < kSlots; ++k)
        f.lstFunc[k]->setCurrentIndex(int(k % 4));
    // Slot 28 is set away from the default, yet afterwards it too shows Num. and 2400, so Copy
    // spreads the default rather than this slot's choice.
    f.lstType[28]->setCurrentIndex(1);
    f.lstBaud[28]->setCurrentIndex(2);
    f.cmdSetRates->click();
    for (std::size_t k = 0; k < kSlots; ++k) {
        EXPECT_EQ(f.lstType[k]->currentText(), "Num.") << k;
        EXPECT_EQ(f.lstBaud[k]->currentText(), "2400") << k;
        EXPECT_EQ(f.lstFunc[k]->currentIndex(), int(k % 4)) << k;
    }
}

TEST_F(EditingAidsTest, IncrementCountsTheLastThreeMacBytes) {
    struct Case {
        std::array<const char*, 6> before;
        std::array<const char*, 6> after;
    };
    // The cases cover a carry into the fifth byte, a plain step, all three bytes wrapping to 00
    // while the first three stay, lower-case input written back in upper case, and a carry across
    // two bytes.
    const Case cases[] = {
        {{"50", "46", "4A", "00", "00", "FF"}, {"50", "46", "4A", "00", "01", "00"}},
        {{"50", "46", "4A", "12", "34", "09"}, {"50", "46", "4A", "12", "34", "0A"}},
        {{"50", "46", "4A", "FF", "FF", "FF"}, {"50", "46", "4A", "00", "00", "00"}},
        {{"50", "46", "4A", "00", "00", "fe"}, {"50", "46", "4A", "00", "00", "FF"}},
        {{"AA", "BB", "CC", "01", "FF", "FF"}, {"AA", "BB", "CC", "02", "00", "00"}},
    };
    // Each case writes all six fields first, so it starts from its own before values rather than
    // the previous result.
    for (const Case& k : cases) {
        for (std::size_t i = 0; i < 6; ++i)
            c().txtMAC[i]->setText(k.before[i]);
        c().cmdMACincrement->click();
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(c().txtMAC[i]->text().toStdString(), k.after[i]) << k.before[5];
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(EditingAidsTest, IncrementOfATextThatIsNotHexadecimalIsReportedAndChangesNothing) {
    // "zz" in byte 4 is not hexadecimal. Since byte 5 holds FF and would otherwise have rolled
    // over, the unchanged fields show that the increment checks every field before changing any.
    const QStringList before = {"50", "46", "4A", "00", "zz", "FF"};
    for (std::size_t i = 0; i < 6; ++i)
        c().txtMAC[i]->setText(before[int(i)]);
    c().cmdMACincrement->click();
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(c().txtMAC[i]->text(), before[int(i)]);
    ASSERT_EQ(messages.size(), 1u);
    // The message names the click handler and uses the critical icon.
    EXPECT_TRUE(messages[0].text.contains("cmdMACincrement_Click"))
        << messages[0].text.toStdString();
    EXPECT_EQ(messages[0].icon, MessageIcon::Critical);
}

} // namespace
} // namespace kivo::editor::test
