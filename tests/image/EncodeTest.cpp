// SPDX-License-Identifier: GPL-3.0-or-later
// Packing the record into the image: conversions, codes, records, and refusal that changes
// nothing.
#include <gtest/gtest.h>

#include <set>

#include "Decode.h"
#include "ImageTestSupport.h"
#include "Layout.h"

namespace kivo {
namespace {

using test::Ascii;
using test::Bytes;
using test::Packed;
using test::PatternImage;

TEST(Encode, TenthsRoundHalvesToEven) {
    struct Case {
        const char* text;
        int stored;
    };
    // The text counts tenths and the byte at 2007 holds whole units, rounded half to even: "25" is
    // 2.5 and stores 2, "35" stores 4, and "2554" is 255.4 and stores 255. Leading zeros, as in
    // "0300", are accepted.
    for (const Case c : {Case{"25", 2}, Case{"35", 4}, Case{"2554", 255}, Case{"0", 0},
                         Case{"14", 1}, Case{"16", 2}, Case{"0300", 30}}) {
        ConfigurationRecord r = StartupRecord();
        r.txtFilterTimeConstant[0] = c.text;
        EXPECT_EQ(Packed(r)[2007], c.stored) << c.text;
    }
}

TEST(Encode, WidthsAndScaling) {
    ConfigurationRecord r = StartupRecord();
    // 655350 divided by ten fills the word at 2005 with 0xFFFF.
    r.txtInServiceTime = "655350";
    r.txtRepTimeOpen[8] = "300"; // UI Field 1 value: a plain word
    r.txtRepTimeOpen[0] = "300"; // input 1 Open repeat: tens of seconds in a byte
    r.txtPreTxHopCnt = "255";
    r.txtIP[1] = "255";
    // Lower-case hex is accepted for the MAC.
    r.txtMAC[2] = "ff";
    const EepromImage image = Packed(r);
    // The same text "300" becomes word 0x012C at 2574 and byte 30 at 2023, because the two fields
    // differ in width and scale.
    EXPECT_EQ(Bytes(image, 2005, 2), (std::vector<int>{0xFF, 0xFF}));
    EXPECT_EQ(Bytes(image, 2574, 2), (std::vector<int>{0x2C, 0x01}));
    EXPECT_EQ(image[2023], 30);
    EXPECT_EQ(image[2073], 255);
    EXPECT_EQ(image[2087], 255);
    EXPECT_EQ(image[3842], 0xFF);
}

TEST(Encode, ProtocolCodesDifferFromPositions) {
    // Codes follow the list position up to 4. Positions 5 and 6 swap, and the last eight jump to
    // 64, 65 and 128..133. Position 2's byte is at 2079.
    const int codes[] = {0, 1, 2, 3, 4, 6, 5, 64, 65, 128, 129, 130, 131, 132, 133};
    for (int position = 0; position < 15; ++position) {
        ConfigurationRecord r = StartupRecord();
        r.lstPortProtocol[2] = position;
        EXPECT_EQ(Packed(r)[2079], codes[position]) << position;
    }
}

TEST(Encode, TheTwentyFourFormatCodes) {
    // Parity N/E/O, data bits 5..8, stop bits 1/2, in list order.
    const int codes[] = {0x00, 0x08, 0x20, 0x28, 0x30, 0x38, 0x02, 0x0A, 0x22, 0x2A, 0x32, 0x3A,
                         0x04, 0x0C, 0x24, 0x2C, 0x34, 0x3C, 0x06, 0x0E, 0x26, 0x2E, 0x36, 0x3E};
    // For each of the 24 positions, decoding the stored code gives back the same position, so no
    // two positions share a code.
    for (int position = 0; position < 24; ++position) {
        ConfigurationRecord r = StartupRecord();
        r.lstPortFormat[1] = position;
        const EepromImage image = Packed(r);
        EXPECT_EQ(image[2091], codes[position]) << position;
        ConfigurationRecord back = StartupRecord();
        InterpretEEprom(image, back);
        EXPECT_EQ(back.lstPortFormat[1], position);
    }
}

TEST(Encode, RateCodesArePositionPlusTwo) {
    for (int position = 0; position < 8; ++position) {
        ConfigurationRecord r = StartupRecord();
        r.lstBaudKivo9.fill(position);
        // All four rate bytes at 1920..1923 get position plus two. On decoding, codes 0 and 10 are
        // refused.
        EXPECT_EQ(Bytes(Packed(r), 1920, 4), std::vector<int>(4, position + 2));
    }
}

TEST(Encode, OptionAndTransmitterBytesClearTheirOtherBits) {
    struct Case {
        int pocsInv, suppress, monitor;
        int option;
        bool synth;
        int temperature, transmitter;
    };
    // The image starts as all 0xFF, yet the option byte holds only 8 (PocsInv), 64 (suppress) and
    // 128 (monitor), so 200 for all three. The transmitter byte holds only bit 0 (synthesiser) and
    // bit 1 (temperature).
    for (const Case c : {Case{0, 0, 0, 0, false, 0, 0}, Case{1, 0, 0, 8, true, 1, 3},
                         Case{0, 1, 0, 64, true, 0, 1}, Case{0, 0, 1, 128, false, 1, 2},
                         Case{1, 1, 1, 200, false, 0, 0}}) {
        ConfigurationRecord r = StartupRecord();
        r.chkPocsInv = c.pocsInv;
        r.chkMsgSuppress = c.suppress;
        r.chkCommsMonitor = c.monitor;
        r.optSynth = c.synth;
        r.optECTX = !c.synth;
        r.chkTxTemperature = c.temperature;
        EepromImage image;
        image.fill(0xFF);
        image = Packed(r, image);
        EXPECT_EQ(image[1924], c.option);
        EXPECT_EQ(image[2598], c.transmitter);
    }
}

TEST(Encode, DefaultsSlotStoresPositionsAsNumbers) {
    ConfigurationRecord r = StartupRecord();
    r.lstType[28] = 1; // "Num."
    r.lstBaud[28] = 2; // "2400"
    r.lstFunc[28] = 3; // "D"
    const EepromImage image = Packed(r);
    // 130 is 128 for type 1 plus baud position 2. The function byte holds position 3 as a number,
    // not a letter.
    EXPECT_EQ(image[2075], 130);
    EXPECT_EQ(image[2076], 3);
}

struct MessageCase {
    std::string message;
    std::vector<int> tail; // bytes +78 and +79 of the record
    std::string decoded;
};

TEST(Encode, MessageRecordsAreCutOrZeroFilled) {
    const std::string m69(69, 'a');
    const std::string m70(70, 'b');
    const std::string m75(75, 'c');
    // A record is 80 bytes: ten header bytes, then 70 message bytes ending at +79. 69 characters
    // leave a zero at +79, 70 characters fill it, 75 are cut to 70, and an empty message zeroes
    // both bytes.
    const MessageCase cases[] = {
        {m69, {'a', 0}, m69},
        {m70, {'b', 'b'}, m70},
        {m75, {'c', 'c'}, std::string(70, 'c')},
        {"", {0, 0}, ""},
    };
    for (const auto& c : cases) {
        ConfigurationRecord r = StartupRecord();
        r.txtMsg[30] = c.message;
        const EepromImage image = Packed(r, PatternImage());
        // Slot 30's record follows slot 29's, which starts at 2094.
        const int record = 2094 + 80;
        EXPECT_EQ(Bytes(image, record, 10), Ascii("AF0000000A"));
        EXPECT_EQ(Bytes(image, record + 78, 2), c.tail) << c.message.size();
        ConfigurationRecord back = StartupRecord();
        InterpretEEprom(image, back);
        EXPECT_EQ(back.txtMsg[30], c.decoded);
    }
}

TEST(Encode, ShortMessageRecordsHoldNoMessage) {
    ConfigurationRecord r = StartupRecord();
    r.txtRIC.fill("0000000");
    r.txtRIC[0] = "1000001";
    r.txtRIC[1] = "1000002";
    r.txtRIC[2] = "1000003";
    r.lstType[1] = 1;
    r.lstBaud[2] = 2;
    r.lstFunc[0] = 3;
    // Slots 0, 1 and 2 have ten-byte records at 2059, 2039 and 2049, with no room for a message,
    // so setting their messages leaves the image equal. Type 1 writes 'N', baud 2 writes 'V' and
    // function 3 writes 'D'.
    const EepromImage plain = Packed(r, PatternImage());
    for (int slot : {0, 1, 2})
        r.txtMsg[static_cast<std::size_t>(slot)] = "never stored";
    const EepromImage withMessages = Packed(r, PatternImage());
    EXPECT_EQ(plain, withMessages);
    EXPECT_EQ(Bytes(plain, 2059, 10), Ascii("AF1000001D"));
    EXPECT_EQ(Bytes(plain, 2039, 10), Ascii("NF1000002A"));
    EXPECT_EQ(Bytes(plain, 2049, 10), Ascii("AV1000003A"));
}

TEST(Encode, ShortRicIsStoredAsItIs) {
    ConfigurationRecord r = StartupRecord();
    r.txtRIC[3] = "123";
    r.txtMsg[3] = "Hi";
    r.txtRIC[0] = "45";
    const EepromImage image = Packed(r, PatternImage());
    // The record is written as joined text, so a three-digit RIC moves the function letter and the
    // message forward. Slot 0's "45" is followed by its letter and then zero fill.
    EXPECT_EQ(Bytes(image, 640, 10), Ascii(std::string("AF123AHi\0\0", 10)));
    EXPECT_EQ(Bytes(image, 2059, 10), Ascii(std::string("AF45A\0\0\0\0\0", 10)));
}

TEST(Encode, CountersAndLayoutByte) {
    EepromImage image;
    image.fill(0xFF); // a layout version 1 image
    ConfigurationRecord r = StartupRecord();
    InterpretEEprom(image, r);
    // Decoding the all-FF image gives the layout 1 transmitter values. Packing them writes R 2016
    // (E0 07), N 73448, transmitter byte 0 for ECTX without inhibit, and layout 2 in the last
    // byte.
    image = Packed(r, image);
    EXPECT_EQ(Bytes(image, 2590, 10),
              (std::vector<int>{0xE0, 0x07, 0, 0, 0xE8, 0x1E, 0x01, 0x00, 0, 2}));
}

TEST(Encode, SpareBytesAreNeverTouched) {
    const EepromImage pattern = PatternImage();
    const EepromImage image = Packed(StartupRecord(), pattern);
    int spare = 0;
    // Exactly 2599 of the 4096 addresses belong to a field, and every other address keeps its
    // pattern byte.
    for (int a = 0; a < static_cast<int>(kEepromSize); ++a) {
        if (AddressCoveredByField(a)) continue;
        ++spare;
        EXPECT_EQ(image[static_cast<std::size_t>(a)], pattern[static_cast<std::size_t>(a)]) << a;
    }
    EXPECT_EQ(spare, 4096 - 2599);
}

TEST(Encode, RefusalLeavesTheImageByteIdentical) {
    ConfigurationRecord r = StartupRecord();
    r.txtIP[2] = "";
    EepromImage image = PatternImage();
    // An empty text fails its range check. The problem repeats the text and the accepted range,
    // and the image stays byte for byte the same.
    const auto problems = PackEEprom(r, image);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].field, "txtIP[2]");
    EXPECT_EQ(problems[0].text, "");
    EXPECT_EQ(problems[0].range, "0 to 255");
    EXPECT_EQ(image, PatternImage());
}

TEST(Encode, EveryFailingFieldIsNamed) {
    ConfigurationRecord r = StartupRecord();
    r.txtIP[2] = "256";
    r.txtFilterTimeConstant[4] = "2555";
    r.txtInServiceTime = "655360";
    r.txtComp2[1] = "-1";
    r.txtPreTxHopCnt = "1e2";
    r.txtMAC[1] = "100";
    r.txtNCnt = "2147483648";
    r.lstFunc[3] = -2; // -1 is the stored "nothing chosen"
    r.lstFunc[4] = 4;  // "ALL" only in the UI fields
    r.lstBaud[5] = 3;
    r.lstPortProtocol[0] = 15;
    r.lstPortFormat[0] = -1;
    r.lstBaudKivo9[0] = 8;
    r.lstFunc[28] = 4;
    r.chkPocsInv = 2;
    r.chkTxTemperature = -1;
    r.txtRIC[6] = "12345678";
    r.txtRIC[7] = "12a";
    r.txtRIC[1] = "";
    r.txtMsg[8] = std::string("\0", 1);
    r.txtMsg[9] = std::string("a\0b", 3);
    r.txtMsg[10] = "Caf\xE9 \xFF"; // Latin-1 characters are fine
    // Every failing field comes back, one problem each, and none of them is written. "2555" rounds
    // to 256, beyond a byte. "655360" would need 65536. "1e2" is not plain digits. "2147483648" is
    // one past 2147483647. A message with a zero byte fails, while Latin-1 text passes.
    const std::vector<std::string> expected = {"txtIP[2]",
                                               "txtFilterTimeConstant[4]",
                                               "txtInServiceTime",
                                               "txtComp2[1]",
                                               "txtPreTxHopCnt",
                                               "txtMAC[1]",
                                               "txtNCnt",
                                               "lstFunc[3]",
                                               "lstFunc[4]",
                                               "lstBaud[5]",
                                               "lstPortProtocol[0]",
                                               "lstPortFormat[0]",
                                               "lstBaudKivo9[0]",
                                               "lstFunc[28]",
                                               "chkPocsInv",
                                               "chkTxTemperature",
                                               "txtRIC[6]",
                                               "txtRIC[7]",
                                               "txtRIC[1]",
                                               "txtMsg[8]",
                                               "txtMsg[9]"};
    EepromImage image = PatternImage();
    const auto problems = PackEEprom(r, image);
    std::set<std::string> named;
    for (const auto& p : problems)
        named.insert(p.field);
    EXPECT_EQ(named, std::set<std::string>(expected.begin(), expected.end()));
    EXPECT_EQ(problems.size(), expected.size());
    EXPECT_EQ(image, PatternImage());
    const std::string message = DescribePackProblems(problems);
    for (const auto& name : expected)
        EXPECT_NE(message.find(name), std::string::npos) << name;
    // The description uses labels, so txtIP[2] appears as IP byte 3, and it quotes the refused
    // text.
    EXPECT_NE(message.find("IP byte 3"), std::string::npos);
    EXPECT_NE(message.find("\"256\""), std::string::npos);
}

TEST(Encode, FieldsTheImageDoesNotHoldAreNotChecked) {
    ConfigurationRecord r = StartupRecord();
    r.txtRIC[28] = "not a RIC";
    r.txtMsg[28] = "\xC4\x80";
    r.txtMsg[0] = "\xC4\x80";
    r.txtVer[0] = "anything";
    r.LayoutVersion = 7;
    EepromImage image{};
    // Fields with no bytes in the image are not checked. The layout byte is written as 2, not the
    // record's 7.
    EXPECT_TRUE(PackEEprom(r, image).empty());
    EXPECT_EQ(image[kLayoutAddress], 2);
}

} // namespace
} // namespace kivo
