// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up values, the form reset, Copy and Increment.
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "RecordDefaults.h"

namespace kivo {
namespace {

TEST(RecordDefaults, StartupValues) {
    // The start-up counters agree with the start-up synthesizer values: 459050000 / 6250 = 73448
    // for N and 12600000 / 6250 = 2016 for R.
    const ConfigurationRecord r = StartupRecord();
    for (std::size_t k = 0; k < kSlotCount; ++k) {
        EXPECT_EQ(r.lstBaud[k], 1);
        EXPECT_EQ(r.lstType[k], 0);
        EXPECT_EQ(r.lstFunc[k], 0);
        EXPECT_EQ(r.txtRIC[k], "0000000");
        EXPECT_EQ(r.txtMsg[k], "");
    }
    EXPECT_EQ(r.lstPortProtocol, (std::array<int, 6>{}));
    EXPECT_EQ(r.lstPortFormat, (std::array<int, 4>{18, 18, 18, 18}));
    EXPECT_EQ(r.lstBaudKivo9, (std::array<int, 4>{3, 3, 3, 3}));
    EXPECT_EQ(r.txtIP, (std::array<std::string, 4>{"0", "0", "0", "0"}));
    EXPECT_EQ(r.txtMAC, (std::array<std::string, 6>{"50", "46", "4A", "00", "00", "00"}));
    EXPECT_EQ(r.txtVer, (std::array<std::string, 3>{}));
    EXPECT_TRUE(r.optECTX);
    EXPECT_FALSE(r.optSynth);
    EXPECT_EQ(r.optChanSpace, 1);
    EXPECT_EQ(r.txtRCnt, "2016");
    EXPECT_EQ(r.txtNCnt, "73448");
    EXPECT_EQ(r.ChannelSpacing, 6250);
    EXPECT_EQ(r.TxFrequency, 459050000);
}

ConfigurationRecord Edited() {
    // Moves fields away from start-up so the reset test can tell a reset field from a kept one:
    // each list goes to its last item, each check box to 1, each text except LayoutVersion to
    // "99", and the synthesizer values are set by hand. Refusals from Set are ignored.
    ConfigurationRecord r = StartupRecord();
    for (const FieldInfo& f : FieldCatalogue()) {
        if (f.kind == FieldKind::List) f.Set(r, std::to_string(f.items.size() - 1));
        if (f.kind == FieldKind::Check) f.Set(r, "1");
        if (f.kind == FieldKind::Text && f.id != FieldId::LayoutVersion) f.Set(r, "99");
    }
    r.optSynth = true;
    r.optECTX = false;
    r.optChanSpace = 0;
    r.ChannelSpacing = 5000;
    r.TxFrequency = 1;
    return r;
}

TEST(RecordDefaults, ClearFormResetsItsFieldsAndLeavesTheOthers) {
    const ConfigurationRecord edited = Edited();
    ConfigurationRecord r = edited;
    ClearForm(r);
    const ConfigurationRecord start = StartupRecord();
    // Left alone: types, bauds, check boxes other than POCSAG inverted and temperature,
    // IP, MAC, port formats and rates, the layout number.
    EXPECT_EQ(r.lstType, edited.lstType);
    EXPECT_EQ(r.lstBaud, edited.lstBaud);
    EXPECT_EQ(r.chkMsgSuppress, 1);
    EXPECT_EQ(r.chkCommsMonitor, 1);
    EXPECT_EQ(r.txtIP, edited.txtIP);
    EXPECT_EQ(r.txtMAC, edited.txtMAC);
    EXPECT_EQ(r.lstPortFormat, edited.lstPortFormat);
    EXPECT_EQ(r.lstBaudKivo9, edited.lstBaudKivo9);
    // Reset: everything else is as after start-up.
    ConfigurationRecord expected = start;
    // Kept fields are laid over the start-up record, so the whole-record comparison also catches a
    // field that ClearForm should have reset but kept, or should have kept but reset.
    expected.lstType = edited.lstType;
    expected.lstBaud = edited.lstBaud;
    expected.chkMsgSuppress = 1;
    expected.chkCommsMonitor = 1;
    expected.txtIP = edited.txtIP;
    expected.txtMAC = edited.txtMAC;
    expected.lstPortFormat = edited.lstPortFormat;
    expected.lstBaudKivo9 = edited.lstBaudKivo9;
    expected.LayoutVersion = edited.LayoutVersion;
    EXPECT_EQ(r, expected);
}

TEST(RecordDefaults, CopyTakesTypeAndBaudOfTheDefaultsSlotOnly) {
    ConfigurationRecord r = StartupRecord();
    // Slot 28 is the defaults slot; giving it type 1 and baud 2, while the other slots hold 0 and
    // 1, shows that every slot took them.
    r.lstType[28] = 1;
    r.lstBaud[28] = 2;
    // The functions differ from slot to slot, so any change CopyDefaults made to them would show
    // in the comparison below.
    for (std::size_t k = 0; k < kSlotCount; ++k)
        r.lstFunc[k] = static_cast<int>(k % 4);
    const auto functions = r.lstFunc;
    CopyDefaults(r);
    for (std::size_t k = 0; k < kSlotCount; ++k) {
        EXPECT_EQ(r.lstType[k], 1) << k;
        EXPECT_EQ(r.lstBaud[k], 2) << k;
    }
    EXPECT_EQ(r.lstFunc, functions);
}

TEST(RecordDefaults, IncrementCountsTheLastThreeMacBytes) {
    struct Case {
        std::array<std::string, 6> before;
        std::array<std::string, 6> after;
    };
    // The last three bytes count as one number with carry: 00 00 FF becomes 00 01 00, and FF FF FF
    // wraps to 00 00 00 without touching the first three. Lower-case and one-digit input is read,
    // and each result here comes out as two upper-case digits. The first three bytes are not
    // checked, so "zz" and "" pass through.
    const Case cases[] = {
        {{"50", "46", "4A", "00", "00", "FF"}, {"50", "46", "4A", "00", "01", "00"}},
        {{"50", "46", "4A", "12", "34", "09"}, {"50", "46", "4A", "12", "34", "0A"}},
        {{"50", "46", "4A", "FF", "FF", "FF"}, {"50", "46", "4A", "00", "00", "00"}},
        {{"FF", "FF", "FF", "00", "00", "fe"}, {"FF", "FF", "FF", "00", "00", "FF"}},
        {{"50", "46", "4A", "0", "ff", "ff"}, {"50", "46", "4A", "01", "00", "00"}},
        {{"zz", "", "4A", "00", "00", "01"}, {"zz", "", "4A", "00", "00", "02"}},
    };
    for (const auto& c : cases) {
        ConfigurationRecord r = StartupRecord();
        r.txtMAC = c.before;
        EXPECT_TRUE(IncrementMac(r));
        EXPECT_EQ(r.txtMAC, c.after) << c.before[3] << c.before[4] << c.before[5];
    }
}

TEST(RecordDefaults, IncrementRefusesATextThatIsNoMacByteAndChangesNothing) {
    // An empty, non-hex, three-digit or signed text in the last three bytes makes IncrementMac
    // return false and leaves all six texts as they were.
    for (const char* bad : {"", "G1", "100", "-1"}) {
        ConfigurationRecord r = StartupRecord();
        r.txtMAC = {"50", "46", "4A", bad, "FF", "FF"};
        const auto before = r.txtMAC;
        EXPECT_FALSE(IncrementMac(r)) << bad;
        EXPECT_EQ(r.txtMAC, before);
    }
}

} // namespace
} // namespace kivo
