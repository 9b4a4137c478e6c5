// SPDX-License-Identifier: GPL-3.0-or-later
// Entry checks: the key filters while typing, the validators when a field is left (message,
// focus kept, normalised text) and the Comp 2 range warning.
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>

#include "EditorFixture.h"
#include "FieldGuard.h"

namespace kivo::editor::test {
namespace {

// Each test starts from the base setup followed by Open(false) and Activate(), in that order, so
// key clicks, focus moves and the recorded message boxes act on a window that is open and active.
class ValidationTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        Open(false);
        Activate();
    }
    // Presses Tab in `field`; true when the focus moved on.
    bool LeaveByTab(QLineEdit* field) {
        // Tab is the ordinary way out of a field, and the field's check runs as the focus tries to
        // leave it.
        QTest::keyClick(field, Qt::Key_Tab);
        // Handles pending events so the focus change, and any check and message box it sets off,
        // have finished before the focus is compared; a field holding a refused value keeps the
        // focus, and the result is then false.
        QApplication::processEvents();
        return QApplication::focusWidget() != field;
    }
};

// Each case gives the filter, the key code, the field's current text length and what FilterKey
// returns: the character to insert, possibly converted, or nothing when the key is refused.
TEST(KeyFilterTable, AcceptsRefusesAndConverts) {
    struct Case {
        KeyFilter keys;
        char32_t key;
        qsizetype length;
        std::optional<char32_t> typed;
    };
    // Worked cases: Hex turns 'f' into 'F' and refuses 'g' and 'G'; Message takes 'x' at length 68
    // but not at 69, while code 8 still passes at 69 and code 22 passes only at length 10; None
    // passes every key unchanged.
    const Case cases[] = {
        {KeyFilter::Digits, U'0', 0, U'0'},     {KeyFilter::Digits, U'9', 3, U'9'},
        {KeyFilter::Digits, U'a', 0, {}},       {KeyFilter::Digits, U'-', 0, {}},
        {KeyFilter::Digits, 8, 5, 8},           {KeyFilter::Digits, 22, 0, {}}, // Ctrl+V
        {KeyFilter::Digits, 13, 0, {}},         {KeyFilter::Hex, U'a', 0, U'A'},
        {KeyFilter::Hex, U'f', 1, U'F'},        {KeyFilter::Hex, U'F', 0, U'F'},
        {KeyFilter::Hex, U'7', 0, U'7'},        {KeyFilter::Hex, U'g', 0, {}},
        {KeyFilter::Hex, U'G', 0, {}},          {KeyFilter::Hex, 3, 0, {}}, // Ctrl+C
        {KeyFilter::Message, U'x', 68, U'x'},   {KeyFilter::Message, U'x', 69, {}},
        {KeyFilter::Message, 8, 69, 8},         {KeyFilter::Message, 22, 69, {}},
        {KeyFilter::Message, 22, 10, 22},       {KeyFilter::Message, U'\u00e9', 0, U'\u00e9'},
        {KeyFilter::Message, U'\u20ac', 0, {}}, // not storable in the unit's one-byte text
        {KeyFilter::None, U'x', 0, U'x'},       {KeyFilter::None, 22, 0, 22},
    };
    // The streamed filter, key and length name the failing case, since the table entries carry no
    // labels of their own.
    for (const Case& k : cases)
        EXPECT_EQ(FieldGuard::FilterKey(k.keys, k.key, k.length), k.typed)
            << int(k.keys) << " key " << std::uint32_t(k.key) << " length " << k.length;
}

TEST_F(ValidationTest, TypingPassesOnlyWhatTheFieldTakes) {
    // Refused keys are dropped one by one and the rest are kept in order, so "12a3-" leaves "123".
    TypeInto(c().txtRIC[3], "12a3-");
    EXPECT_EQ(c().txtRIC[3]->text(), "123");
    TypeInto(c().txtIP[1], "1.9");
    EXPECT_EQ(c().txtIP[1]->text(), "19");
    // The MAC part is a hex field: 'a' is stored upper case and 'g' is dropped.
    TypeInto(c().txtMAC[4], "ag");
    EXPECT_EQ(c().txtMAC[4]->text(), "A");
    TypeInto(c().txtPreTxDelay, "1e3");
    EXPECT_EQ(c().txtPreTxDelay->text(), "1e3"); // no filter on the delays

    // A clipboard paste by its shortcut is refused in a filtered field.
    QApplication::clipboard()->setText("999");
    TypeInto(c().txtComp2[1], "5");
    // The clipboard was set just before, so a paste that got through would change the text from
    // "5".
    QTest::keyClick(c().txtComp2[1], Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(c().txtComp2[1]->text(), "5");
}

TEST_F(ValidationTest, MenuShortcutsWorkInFieldsThatRefuseTheirKeys) {
    // In a number field Ctrl+A is no character it takes, so it is Save As; in a message it
    // selects the text as in any text box. The command checks the field first, as leaving it
    // would ("12" is "0000012").
    TypeInto(c().txtRIC[2], "12");
    // Ctrl+A here opens the Save dialog recorded by the fixture, and before that the RIC is padded
    // to seven digits.
    QTest::keyClick(c().txtRIC[2], Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Save Configuration File");
    EXPECT_EQ(c().txtRIC[2]->text(), "0000012");

    TypeInto(c().txtMsg[2], "hello");
    QTest::keyClick(c().txtMsg[2], Qt::Key_A, Qt::ControlModifier);
    // Still one dialog: in a message field the same shortcut selected the text and reached no menu
    // command.
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(c().txtMsg[2]->selectedText(), "hello");
}

TEST_F(ValidationTest, MessageHoldsAtMost69TypedCharacters) {
    QLineEdit* message = c().txtMsg[7];
    // 69 characters fill the field exactly, and each further typed character is refused while the
    // length is 69.
    TypeInto(message, QString(69, 'm'));
    EXPECT_EQ(message->text().size(), 69);
    QTest::keyClicks(message, "xyz");
    EXPECT_EQ(message->text(), QString(69, 'm'));
    QTest::keyClick(message, Qt::Key_Backspace);
    EXPECT_EQ(message->text().size(), 68);
    // After Backspace the length is 68, so 'y' brings it back to 69 and 'z' is refused, leaving 68
    // 'm' and one 'y'.
    QTest::keyClicks(message, "yz");
    EXPECT_EQ(message->text(), QString(68, 'm') + "y");
}

// Finds a field anywhere in the window by object name, such as "txtRIC_5", so table cases can name
// fields by string; it returns null for an unknown name, which the loop asserts against.
QLineEdit* Field(FormControls& c, const std::string& name) {
    return c.txtRIC[0]->window()->findChild<QLineEdit*>(QString::fromStdString(name));
}

TEST_F(ValidationTest, LeavingAFieldChecksNormalisesAndKeepsTheFocusWhenInvalid) {
    // The %1 is the field's upper limit, filled in per case: 255 for the hop counts, 2550 for
    // txtRepTimeClose_3 and 65535 for the delays.
    const QString timeMsg = " is not a valid value. (Should be 0 - %1)";
    const QString ricMsg = " may not be a valid RIC. Valid RICs are in the range 0-2097151, and "
                           "exclude the ranges 2007664-2007671 and 2045056-2045063.";
    const QString ipMsg = " is not a valid component of an IP address. IP addresses are of the "
                          "form a.b.c.d where a-d are in the range 0-255";
    struct Case {
        const char* field;
        const char* typed;
        QString message; // empty when the value is valid
        const char* after;
    };
    // A valid value is normalised on leaving: "0010" becomes "10", an empty count becomes "0", a
    // RIC is padded to seven digits and a MAC part to two hex digits. The message quotes the text
    // as typed, yet leading zeros still go, so "0300" is refused and left as "300". Each end of
    // both excluded RIC ranges is refused, and the values just outside them, 2007663 and 2007672,
    // pass.
    const Case cases[] = {
        {"txtPreTxHopCnt", "", "", "0"},
        {"txtPreTxHopCnt", "0300", "0300" + timeMsg.arg(255), "300"},
        {"txtPostTxHopCnt", "255", "", "255"},
        {"txtRepTimeClose_3", "2550", "", "2550"},
        {"txtRepTimeClose_3", "2551", "2551" + timeMsg.arg(2550), "2551"},
        {"txtRepTimeOpen_0", "0010", "", "10"},
        {"txtRepTimeOpen_7", "2551", "2551" + timeMsg.arg(2550), "2551"},
        // The UI field values are whole words: a unit's own 37595 is taken.
        {"txtRepTimeOpen_11", "37595", "", "37595"},
        {"txtRepTimeOpen_13", "65536", "65536" + timeMsg.arg(65535), "65536"},
        {"txtFilterTimeConstant_7", "2560", "2560" + timeMsg.arg(2550), "2560"},
        {"txtInServiceTime", "655350", "", "655350"},
        {"txtInServiceTime", "655351", "655351" + timeMsg.arg(655350), "655351"},
        {"txtPreTxDelay", "65535", "", "65535"},
        {"txtPostTxDelay", "65536", "65536" + timeMsg.arg(65535), "65536"},
        {"txtPostTxDelay", "abc", "abc" + timeMsg.arg(65535), "abc"},
        {"txtRIC_5", "123", "", "0000123"},
        {"txtRIC_5", "2097151", "", "2097151"},
        {"txtRIC_5", "2097152", "2097152" + ricMsg, "2097152"},
        {"txtRIC_0", "2007663", "", "2007663"},
        {"txtRIC_0", "2007664", "2007664" + ricMsg, "2007664"},
        {"txtRIC_27", "2007671", "2007671" + ricMsg, "2007671"},
        {"txtRIC_27", "2007672", "", "2007672"},
        {"txtRIC_30", "2045056", "2045056" + ricMsg, "2045056"},
        {"txtRIC_30", "2045063", "2045063" + ricMsg, "2045063"},
        {"txtRIC_30", "2045064", "", "2045064"},
        {"txtRIC_30", "", "", "0000000"},
        {"txtIP_2", "256", "256" + ipMsg, "256"},
        {"txtIP_2", "007", "", "7"},
        {"txtMAC_3", "a", "", "0A"},
        {"txtMAC_3", "", "", "00"},
        {"txtComp2_2", "99999", "", "99999"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.field) + " <- '" + k.typed + "'");
        QLineEdit* field = Field(c(), k.field);
        ASSERT_NE(field, nullptr);
        TypeInto(field, k.typed);
        // moved is false when the check refused the value and held the focus.
        const bool moved = LeaveByTab(field);
        const std::vector<QString> shown = TakeMessages();
        // An empty expected message means a valid value: no box may appear and Tab must move on.
        if (k.message.isEmpty()) {
            EXPECT_TRUE(shown.empty());
            EXPECT_TRUE(moved);
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].toStdString(), k.message.toStdString());
            EXPECT_FALSE(moved);
        }
        // The text is compared in both branches, so normalisation is checked for valid and refused
        // values alike.
        EXPECT_EQ(field->text().toStdString(), k.after);
        if (!moved) field->setText("0"); // a valid value lets the next case move the focus
    }
}

TEST_F(ValidationTest, MessageBoxesHaveNoIconAndTheTitle) {
    // 300 is above 255, so leaving the IP part shows one message box whose icon and caption the
    // fixture records.
    TypeInto(c().txtIP[0], "300");
    LeaveByTab(c().txtIP[0]);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, MessageIcon::None);
    EXPECT_EQ(messages[0].caption, "Kivo-Dovi");
}

TEST_F(ValidationTest, AClickElsewhereOnAnInvalidFieldDoesNotHappen) {
    QLineEdit* ric = c().txtRIC[28];
    // The spy counts only clicks that cmdSetRates really emits, so a click swallowed by the check
    // leaves the count at 0.
    QSignalSpy copied(c().cmdSetRates, &QPushButton::clicked);
    TypeInto(ric, "2097152");
    QTest::mouseClick(c().cmdSetRates, Qt::LeftButton);
    // QTRY_COMPARE keeps processing events until the message has been recorded, since the check
    // can run after the click is delivered.
    QTRY_COMPARE(messages.size(), std::size_t(1));
    TakeMessages();
    EXPECT_EQ(copied.count(), 0);
    // The focus is handed back to the invalid RIC, again only after pending events are handled.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ric));

    // A tab of the tab control is no way out either.
    const int page = c().SSTab1->currentIndex();
    QTabBar* bar = c().SSTab1->tabBar();
    // Clicking another tab shows the message once more and leaves the current page unchanged.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(TabContacts).center());
    EXPECT_EQ(TakeMessages().size(), 1u);
    EXPECT_EQ(c().SSTab1->currentIndex(), page);

    // With a valid RIC the same click passes through: no message and one clicked signal.
    TypeInto(ric, "2097151");
    QTest::mouseClick(c().cmdSetRates, Qt::LeftButton);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(copied.count(), 1);
}

TEST_F(ValidationTest, FocusMovedByTheProgramComesBack) {
    TypeInto(c().txtIP[0], "999");
    // A focus move made in code, with no key or mouse, is checked the same way as leaving by Tab.
    c().txtIP[1]->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(messages.size(), std::size_t(1));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(c().txtIP[0]));
    // No second message: the field that briefly had the focus is not checked.
    QApplication::processEvents();
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(ValidationTest, Comp2RangesShowTheWarningOnlyWhileTheyBreakTheRule) {
    struct Case {
        std::array<const char*, 4> values;
        bool shown;
    };
    // Worked cases: the ranges 1-10 and 11-20 pass, while 1-10 and 10-20 share 10 and show the
    // warning. A reversed range (10-1 or 20-11) shows it, and so does a second range below the
    // first (1-50 after 100-200). All four zero hides it, 0,0,0,5 shows it and 0,0,1,5 does not.
    const Case cases[] = {
        {{"0", "0", "0", "0"}, false},   {{"1", "10", "11", "20"}, false},
        {{"1", "10", "10", "20"}, true}, {{"10", "1", "20", "30"}, true},
        {{"1", "10", "20", "11"}, true}, {{"100", "200", "1", "50"}, true},
        {{"0", "0", "1", "5"}, false},   {{"0", "0", "0", "5"}, true},
    };
    for (const Case& k : cases) {
        // Only setText is used, with no focus change or event processing, so the label must follow
        // each text change directly.
        for (std::size_t i = 0; i < 4; ++i)
            c().txtComp2[i]->setText(k.values[i]);
        EXPECT_EQ(!c().lblComp2Overlap->isHidden(), k.shown)
            << k.values[0] << " " << k.values[1] << " " << k.values[2] << " " << k.values[3];
    }
    // Deleting all digits puts 0 in at once, and the check runs with it.
    TypeInto(c().txtComp2[0], "12");
    c().txtComp2[0]->selectAll();
    QTest::keyClick(c().txtComp2[0], Qt::Key_Backspace);
    // The field reads "0" at once, and no message box appears for the emptied field.
    EXPECT_EQ(c().txtComp2[0]->text(), "0");
    EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace kivo::editor::test
