// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding images into the record: layout versions, stored forms, and images whose bytes have
// no valid form.
#include <gtest/gtest.h>

#include "Codecs.h"
#include "Decode.h"
#include "ImageTestSupport.h"
#include "Layout.h"

namespace kivo {
namespace {

using test::Packed;

// A valid image of the start-up record, to poke bytes into.
EepromImage ValidImage() {
    // Packing the start-up record gives a layout 2 image that decodes with no problem. Each test
    // changes a few of its bytes.
    return Packed(StartupRecord());
}

// Writes raw bytes from address onward into an existing image. Unlike a freshly built image, every
// other byte keeps its value.
void Poke(EepromImage& image, int address, std::initializer_list<int> bytes) {
    for (int b : bytes)
        image[static_cast<std::size_t>(address++)] = static_cast<std::uint8_t>(b);
}

// A record whose every field differs from the reset values, to see what decoding sets.
ConfigurationRecord Scribbled() {
    ConfigurationRecord r = StartupRecord();
    r.lstFunc.fill(2);
    r.lstType.fill(1);
    r.lstBaud.fill(2);
    r.txtRIC.fill("7777777");
    r.lstPortProtocol.fill(4);
    r.lstPortFormat.fill(5);
    r.lstBaudKivo9.fill(6);
    r.txtRCnt = "2520";
    r.txtNCnt = "91811";
    r.optSynth = true;
    r.optECTX = false;
    r.chkTxTemperature = 1;
    return r;
}

TEST(Decode, LayoutVersionByte) {
    struct Case {
        int byte;
        int version;
        bool invalid;
    };
    // Bytes 0, 1 and 255 all mean layout 1, so a zeroed or erased byte reads as the first layout.
    // A byte of 3 or more is kept as the version number but sets invalidLayout, and it adds no
    // field problem.
    for (const Case c : {Case{0, 1, false}, Case{255, 1, false}, Case{1, 1, false},
                         Case{2, 2, false}, Case{3, 3, true}, Case{254, 254, true}}) {
        EepromImage image = ValidImage();
        image[kLayoutAddress] = static_cast<std::uint8_t>(c.byte);
        ConfigurationRecord r = StartupRecord();
        const DecodeResult result = InterpretEEprom(image, r);
        EXPECT_EQ(r.LayoutVersion, c.version) << c.byte;
        EXPECT_EQ(r.txtVer[2], "EEprom Layout Version " + std::to_string(c.version));
        EXPECT_EQ(result.invalidLayout, c.invalid) << c.byte;
        EXPECT_TRUE(result.problems.empty()) << DescribeDecodeProblems(result.problems);
    }
}

TEST(Decode, Layout1MeansAnEctxOn459MHz) {
    EepromImage image = ValidImage();
    Poke(image, 2590, {0xFF, 0xFF, 0xFF, 0xFF, 0x12, 0, 0, 0, 0x03, 1}); // ignored in layout 1
    ConfigurationRecord r = Scribbled();
    EXPECT_TRUE(InterpretEEprom(image, r).problems.empty());
    // In layout 1 the transmitter fields take fixed values, whatever bytes 2590..2599 hold and
    // whatever the record held: ECTX, no temperature inhibit, R 2016 and N 73448. Spacing 6250
    // times N 73448 gives 459050000.
    EXPECT_TRUE(r.optECTX);
    EXPECT_FALSE(r.optSynth);
    EXPECT_EQ(r.chkTxTemperature, 0);
    EXPECT_EQ(r.txtRCnt, "2016");
    EXPECT_EQ(r.txtNCnt, "73448");
    EXPECT_EQ(r.ChannelSpacing, 6250);
    EXPECT_EQ(r.TxFrequency, 459050000);
    EXPECT_EQ(r.optChanSpace, 1);
}

TEST(Decode, InvalidLayoutKeepsTheTransmitterAndStillDerivesTheSpacing) {
    EepromImage image = ValidImage();
    Poke(image, 2590, {0, 0, 0, 0, 0, 0, 0, 0, 0, 3});
    ConfigurationRecord r = Scribbled(); // Synth, R 2520, N 91811, temperature inhibit
    const DecodeResult result = InterpretEEprom(image, r);
    // An unknown layout keeps the record's own transmitter fields, but spacing and frequency are
    // still worked out from them. R 2520 gives 5000, and 5000 times N 91811 gives 459055000.
    EXPECT_TRUE(result.invalidLayout);
    EXPECT_TRUE(r.optSynth);
    EXPECT_EQ(r.chkTxTemperature, 1);
    EXPECT_EQ(r.txtRCnt, "2520");
    EXPECT_EQ(r.txtNCnt, "91811");
    EXPECT_EQ(r.ChannelSpacing, 5000);
    EXPECT_EQ(r.TxFrequency, 459055000);
    EXPECT_EQ(r.optChanSpace, 0);
    EXPECT_EQ(r.lstFunc[3], 0); // the rest decodes as usual
}

TEST(Decode, TransmitterByteOfLayout2) {
    // Bit 0 picks the synthesiser (1) or the ECTX (0), and bit 1 is the temperature inhibit. Other
    // bits are ignored: 0xFC decodes like 0.
    for (int byte : {0, 1, 2, 3, 0xFC}) {
        EepromImage image = ValidImage();
        image[2598] = static_cast<std::uint8_t>(byte);
        ConfigurationRecord r = Scribbled();
        InterpretEEprom(image, r);
        EXPECT_EQ(r.optSynth, (byte & 1) == 1) << byte;
        EXPECT_EQ(r.optECTX, (byte & 1) == 0) << byte;
        EXPECT_EQ(r.chkTxTemperature, (byte >> 1) & 1) << byte;
    }
}

struct SynthCase {
    std::int32_t r, n;
    double spacing, frequency;
    int chanSpace;
    bool problem;
};

TEST(Decode, SpacingAndFrequencyFromTheCounters) {
    // The cases fit spacing = 12600000 / R cut to a whole number (2017 gives 6246, and 20000000
    // gives 0), with frequency = spacing times N. Only 6250 and 5000 set optChanSpace, to 1 and 0.
    // Any other spacing gives -1 and one problem on txtRCnt. An N of 0 is no problem.
    const SynthCase cases[] = {
        {2016, 73448, 6250, 459050000, 1, false},
        {2520, 91810, 5000, 459050000, 0, false},
        {3000, 73448, 4200, 4200.0 * 73448, -1, true},
        {2017, 73448, 6246, 6246.0 * 73448, -1, true},
        {0, 73448, 0, 0, -1, true},
        {20000000, 5, 0, 0, -1, true},
        {2016, 0, 6250, 0, 1, false},
    };
    for (const auto& c : cases) {
        EepromImage image = ValidImage();
        PutEEpromLong(image, 2590, c.r);
        PutEEpromLong(image, 2594, c.n);
        ConfigurationRecord r = StartupRecord();
        const DecodeResult result = InterpretEEprom(image, r);
        // Even when R is refused, both counters stay in the record as the stored numbers.
        EXPECT_EQ(r.txtRCnt, std::to_string(c.r)) << "counters are kept as stored";
        EXPECT_EQ(r.txtNCnt, std::to_string(c.n));
        EXPECT_EQ(r.ChannelSpacing, c.spacing) << c.r;
        EXPECT_EQ(r.TxFrequency, c.frequency) << c.r;
        EXPECT_EQ(r.optChanSpace, c.chanSpace) << c.r;
        ASSERT_EQ(result.problems.size(), c.problem ? 1u : 0u) << c.r;
        if (c.problem) {
            EXPECT_EQ(result.problems[0].field, "txtRCnt");
            EXPECT_EQ(result.problems[0].address, 2590);
        }
    }
}

// One field with a byte that has no valid form: the field takes its reset value and is
// reported, and decoding goes on to the end.
struct BadByteCase {
    const char* what;
    int address;
    std::vector<int> bytes;
    // The record member's name in the form test::GetField reads, and also the name the problem
    // must carry.
    const char* field;
    // The member's reset value as GetField shows it; for list fields it is the list position.
    const char* resetText;
};

TEST(Decode, BytesWithoutValidFormAreResetAndReported) {
    // Slot 3's record starts at 640, slot 4's at 0 and slot 29's at 2094, with the RIC at +2 and
    // the function letter at +9. 'E' is refused outside the UI fields and 'F' inside them. In the
    // defaults byte 0x83, the low bits give baud index 3. Both counters are refused once the top
    // bit is set.
    const BadByteCase cases[] = {
        {"RIC not digits", 642, {'1', '2', 'a', '4', '5', '6', '7'}, "txtRIC[3]", "0000000"},
        {"function E outside UI fields", 649, {'E'}, "lstFunc[3]", "0"},
        {"function F in a UI field", 2094 + 9, {'F'}, "lstFunc[29]", "0"},
        {"function 0xFF", 0 + 9, {0xFF}, "lstFunc[4]", "0"},
        {"rate code 0", 1920, {0}, "lstBaudKivo9[0]", "3"},
        {"function 0x3F", 649, {0x3F}, "lstFunc[3]", "0"},
        {"rate code 10", 1923, {10}, "lstBaudKivo9[3]", "3"},
        {"protocol code 7", 2077, {7}, "lstPortProtocol[0]", "0"},
        {"protocol code 255", 2082, {255}, "lstPortProtocol[5]", "0"},
        {"format code 1", 2090, {1}, "lstPortFormat[0]", "18"},
        {"format code 0x40", 2093, {0x40}, "lstPortFormat[3]", "18"},
        {"defaults baud index 3", 2075, {0x83}, "lstBaud[28]", "1"},
        {"defaults function 4", 2076, {4}, "lstFunc[28]", "0"},
        {"R counter above 2^31", 2590, {0, 0, 0, 0x80}, "txtRCnt", "2016"},
        {"N counter above 2^31", 2594, {1, 2, 3, 0xF0}, "txtNCnt", "73448"},
    };
    for (const auto& c : cases) {
        EepromImage image = ValidImage();
        for (std::size_t i = 0; i < c.bytes.size(); ++i)
            image[static_cast<std::size_t>(c.address) + i] = static_cast<std::uint8_t>(c.bytes[i]);
        // Starting from Scribbled shows that a refused field takes its reset value, not the value
        // it held before.
        ConfigurationRecord r = Scribbled();
        const DecodeResult result = InterpretEEprom(image, r);
        ASSERT_EQ(result.problems.size(), 1u) << c.what << "\n"
                                              << DescribeDecodeProblems(result.problems);
        const DecodeProblem& p = result.problems[0];
        EXPECT_EQ(p.field, c.field) << c.what;
        EXPECT_EQ(p.address, c.address) << c.what;
        EXPECT_EQ(std::vector<int>(p.bytes.begin(), p.bytes.end()), c.bytes) << c.what;
        EXPECT_FALSE(p.text.empty());
        EXPECT_EQ(test::GetField(r, c.field), c.resetText) << c.what;
        // Decoding went on: the last fields of the map are set too.
        EXPECT_EQ(r.txtMAC[5], "00") << c.what;
        EXPECT_EQ(r.lstPortFormat[3], kFormatN81) << c.what;
    }
}

TEST(Decode, AllFFImageDecodesToTheEndAndPacksAgain) {
    EepromImage erased;
    erased.fill(0xFF);
    ConfigurationRecord r = Scribbled();
    const DecodeResult result = InterpretEEprom(erased, r);
    // An erased layout byte counts as layout 1, not as an invalid layout.
    EXPECT_EQ(r.LayoutVersion, 1);
    EXPECT_FALSE(result.invalidLayout);
    EXPECT_EQ(r.lstType[3], 0); // "Alpha"
    EXPECT_EQ(r.lstBaud[3], 0); // "512"
    EXPECT_EQ(r.txtRIC[3], "0000000");
    EXPECT_EQ(r.lstFunc[3], 0);
    EXPECT_EQ(r.txtMsg[3], std::string(70, '\xFF')); // no zero byte: all 70
    // A byte of 255 shows as 2550 and the word 65535 as 655350, both scaled by ten, while
    // txtRepTimeOpen[13] is shown as the plain word.
    EXPECT_EQ(r.txtRepTimeOpen[0], "2550");
    EXPECT_EQ(r.txtInServiceTime, "655350");
    EXPECT_EQ(r.txtRepTimeOpen[13], "65535");
    EXPECT_EQ(r.txtIP[3], "255");
    EXPECT_EQ(r.txtMAC[5], "FF");
    EXPECT_EQ(r.lstType[28], 1);
    EXPECT_EQ(r.txtRCnt, "2016");
    // Per slot with a record: RIC and function (type and baud letters always decode); plus 4
    // rates, 6 protocols, 4 formats and the two defaults bytes.
    const std::size_t slotsWithRecord = 24 + 1 + 3 + 6;
    // 34 slots give 68 problems, and the other bytes add 16, for 84 in all. After those fields are
    // reset, the record packs with no problem.
    EXPECT_EQ(result.problems.size(), 2 * slotsWithRecord + 4 + 6 + 4 + 2);
    EXPECT_TRUE(PackEEprom(r, erased).empty());
}

TEST(Decode, MessagesUpToTheFirstZeroByteOrSeventyCharacters) {
    const std::string m69(69, 'x');
    const std::string m70 = std::string(69, 'y') + "z";
    struct Case {
        std::string stored;
        std::string shown;
    };
    // A message ends at the first zero byte or after 70 bytes. A byte above 0x7F, such as 0xE9,
    // comes through unchanged.
    for (const Case& c : {Case{m69, m69}, Case{m70, m70}, Case{"", ""},
                          Case{std::string("ab\0cd", 5), "ab"}, Case{"Caf\xE9", "Caf\xE9"}}) {
        EepromImage image = ValidImage();
        WriteEEpromString(image, 640 + kMessageOffset, c.stored, kMessageFieldLength);
        ConfigurationRecord r = Scribbled();
        InterpretEEprom(image, r);
        EXPECT_EQ(r.txtMsg[3], c.shown);
    }
}

TEST(Decode, StoredFormsShownAsTheWindowShowsThem) {
    EepromImage image = ValidImage();
    // 10 at 3840 shows as MAC "0A". RIC digits keep their leading zeros. An option byte of 0xFF at
    // 1924 sets all three check boxes.
    Poke(image, 3840, {10});
    Poke(image, 2005, {0xFF, 0xFF});
    Poke(image, 2015, {255});
    Poke(image, 2574, {0x2C, 0x01});
    Poke(image, 642, {'0', '0', '0', '0', '0', '0', '7'});
    Poke(image, 1924, {0xFF});
    ConfigurationRecord r = StartupRecord();
    InterpretEEprom(image, r);
    EXPECT_EQ(r.txtMAC[0], "0A");
    EXPECT_EQ(r.txtInServiceTime, "655350");
    EXPECT_EQ(r.txtRepTimeClose[0], "2550");
    EXPECT_EQ(r.txtRepTimeOpen[8], "300");
    EXPECT_EQ(r.txtRIC[3], "0000007");
    EXPECT_EQ(r.chkPocsInv, 1);
    EXPECT_EQ(r.chkMsgSuppress, 1);
    EXPECT_EQ(r.chkCommsMonitor, 1);
}

TEST(Decode, FieldsASlotDoesNotStoreAreLeftAlone) {
    EepromImage image;
    // With every byte 'A', every letter field is valid. Still, the messages of slots 0, 1 and 2,
    // slot 28's RIC and message, and the first two version texts keep the record's values, while
    // slot 3's message takes all 70 bytes.
    image.fill(0x41);
    ConfigurationRecord r = StartupRecord();
    for (int slot : {0, 1, 2, 28})
        r.txtMsg[static_cast<std::size_t>(slot)] = "kept " + std::to_string(slot);
    r.txtRIC[28] = "1234567";
    r.txtVer[0] = "banner";
    r.txtVer[1] = "date";
    InterpretEEprom(image, r);
    for (int slot : {0, 1, 2, 28})
        EXPECT_EQ(r.txtMsg[static_cast<std::size_t>(slot)], "kept " + std::to_string(slot));
    EXPECT_EQ(r.txtRIC[28], "1234567");
    EXPECT_EQ(r.txtVer[0], "banner");
    EXPECT_EQ(r.txtVer[1], "date");
    EXPECT_EQ(r.txtMsg[3], std::string(70, 'A'));
}

TEST(Decode, ProblemsDescribedForPeople) {
    EepromImage image = ValidImage();
    // 649 is slot 3's function byte. The description gives the field name, its label, the decimal
    // address and the byte in hex.
    image[649] = 0xFF;
    ConfigurationRecord r = StartupRecord();
    const std::string text = DescribeDecodeProblems(InterpretEEprom(image, r).problems);
    EXPECT_NE(text.find("lstFunc[3]"), std::string::npos) << text;
    EXPECT_NE(text.find("Input 1 Open function"), std::string::npos) << text;
    EXPECT_NE(text.find("649"), std::string::npos) << text;
    EXPECT_NE(text.find("FF"), std::string::npos) << text;
}

} // namespace
} // namespace kivo
