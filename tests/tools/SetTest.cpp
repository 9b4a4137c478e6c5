// SPDX-License-Identifier: GPL-3.0-or-later
// kivo set: values go through the window's key filter and validator and take its form; all of
// them are saved or none, and the file keeps everything else it holds.
#include <gtest/gtest.h>

#include "FieldCatalogue.h"
#include "Processes.h"
#include "ToolFiles.h"

namespace kivo::test {
namespace {

// The start-up form saved after an unrelated section, with bytes in spare places.
QString Original(const QTemporaryDir& dir) {
    EepromImage image = StartupImage();
    // Bytes 2083 and 4000 are read back after every successful set, so a save that rebuilt the
    // image from the record alone, losing bytes it does not hold, would fail TheWindowsForm.
    image[2083] = 0x5A;
    image[4000] = 0xA5;
    return SaveImage(dir, "unit.Kivo9", image, kBanner, "[Site]\r\nName=North gate\r\n");
}

// A case may list several of these; setting optSynth to 1, for example, also expects optECTX to
// read "0".
struct Expected {
    const char* field;
    const char* text; // as FieldInfo::Get gives it
};

// All assignments of a case go to one kivo set run. Fields not named in expected must come out as
// they were.
struct SetCase {
    QStringList assignments;
    std::vector<Expected> expected;
};

// Joins the assignments with spaces, e.g. "txtIP[0]=192 txtIP[3]=07", giving the text a case is
// described by.
std::string Describe(const SetCase& c) {
    return c.assignments.join(' ').toStdString();
}

// Each pair shows the form the window gives a typed value. A RIC is padded to seven digits ("1234"
// becomes "0001234"). A list value becomes its index ("2400" becomes "2"). A MAC part becomes two
// upper-case hex digits ("f" becomes "0F"). Leading zeros go ("0250" becomes "250"), and an empty
// number reads "0" or "00". 69 characters is the longest message taken; RefusedCases refuses 70.
std::vector<SetCase> TakenCases() {
    static const std::string msg69(69, 'm'); // outlives the cases that point into it
    return std::vector<SetCase>{
        {{"txtRIC[3]=1234"}, {{"txtRIC[3]", "0001234"}}},
        {{"txtRIC[34]=2097151"}, {{"txtRIC[34]", "2097151"}}},
        {{"lstBaud[28]=2400"}, {{"lstBaud[28]", "2"}}},
        {{"lstBaud[28]=1"}, {{"lstBaud[28]", "1"}}},
        {{"lstType[3]=num."}, {{"lstType[3]", "1"}}},
        {{"lstFunc[29]=ALL"}, {{"lstFunc[29]", "4"}}},
        {{"lstPortProtocol[0]=TAP 2"}, {{"lstPortProtocol[0]", "8"}}},
        {{"lstPortFormat[1]=E,7,2"}, {{"lstPortFormat[1]", "15"}}},
        {{"lstBaudKivo9[0]=19200"}, {{"lstBaudKivo9[0]", "4"}}},
        {{"txtMAC[5]=0a"}, {{"txtMAC[5]", "0A"}}},
        {{"txtMAC[4]=f"}, {{"txtMAC[4]", "0F"}}},
        {{"txtMAC[3]="}, {{"txtMAC[3]", "00"}}},
        {{"chkPocsInv=1"}, {{"chkPocsInv", "1"}}},
        {{"optSynth=1"}, {{"optSynth", "1"}, {"optECTX", "0"}}},
        {{"optECTX=1"}, {{"optSynth", "0"}, {"optECTX", "1"}}},
        {{"txtRepTimeOpen[0]=0250"}, {{"txtRepTimeOpen[0]", "250"}}},
        {{"txtRepTimeClose[3]=2550"}, {{"txtRepTimeClose[3]", "2550"}}},
        {{"txtFilterTimeConstant[7]="}, {{"txtFilterTimeConstant[7]", "0"}}},
        {{"txtInServiceTime=655350"}, {{"txtInServiceTime", "655350"}}},
        {{"txtPreTxHopCnt=7"}, {{"txtPreTxHopCnt", "7"}}},
        {{"txtPostTxDelay=65535"}, {{"txtPostTxDelay", "65535"}}},
        {{"txtIP[0]=192", "txtIP[3]=07"}, {{"txtIP[0]", "192"}, {"txtIP[3]", "7"}}},
        {{"txtComp2[1]=500"}, {{"txtComp2[1]", "500"}}},
        {{"txtMsg[5]=Door open=ajar"}, {{"txtMsg[5]", "Door open=ajar"}}},
        {{QString::fromStdString("txtMsg[30]=" + msg69)}, {{"txtMsg[30]", msg69.c_str()}}},
    };
}

class SetTakes : public ::testing::TestWithParam<SetCase> {};

TEST_P(SetTakes, TheWindowsForm) {
    const SetCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = Original(dir);
    const Opened before = Open(path);

    const Finished set = Kivo(QStringList{"set", path} + c.assignments);
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    const Opened after = Open(path);
    // Starts from the record as it was and applies each expected text through FieldInfo::Set, so
    // the SameRecord check allows only the listed fields to differ.
    ConfigurationRecord expected = before.record;
    for (const Expected& e : c.expected) {
        const FieldInfo* field = FindField(e.field);
        ASSERT_NE(field, nullptr) << e.field;
        // Compares the text the field now reads back, not the typed text, since the two may differ
        // (e.g. "07" reads "7").
        EXPECT_EQ(field->Get(after.record), e.text);
        ASSERT_TRUE(field->Set(expected, e.text));
    }
    EXPECT_PRED_FORMAT2(SameRecord, after.record, expected) << "other fields changed";
    EXPECT_EQ(after.image[2083], 0x5A);
    EXPECT_EQ(after.image[4000], 0xA5);
    const QByteArray text = FileBytes(path);
    // The section saved ahead of [Version] stays first, byte for byte with its CRLF endings.
    EXPECT_TRUE(text.startsWith("[Site]\r\nName=North gate\r\n[Version]"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SetTakes, ::testing::ValuesIn(TakenCases()), ByDescription());

struct RefusedCase {
    QStringList assignments;
    const char* told; // part of what is said on stderr
};

std::string Describe(const RefusedCase& c) {
    return c.assignments.join(' ').toStdString();
}

// msg70 can be local here because told points only at literals and the assignment is copied into a
// QString. The last case pairs a valid assignment with an invalid one: since all values are saved
// or none, the valid one must not reach the file either.
std::vector<RefusedCase> RefusedCases() {
    const std::string msg70(70, 'm');
    return std::vector<RefusedCase>{
        {{"txtPreTxHopCnt=0300"}, "0300 is not a valid value. (Should be 0 - 255)"},
        {{"txtRepTimeClose[3]=2551"}, "2551 is not a valid value. (Should be 0 - 2550)"},
        {{"txtInServiceTime=655351"}, "655351 is not a valid value. (Should be 0 - 655350)"},
        {{"txtRIC[3]=2007664"}, "2007664 may not be a valid RIC."},
        {{"txtRIC[3]=2097152"}, "2097152 may not be a valid RIC."},
        {{"txtRIC[3]=12.5"}, "cannot be typed into this field"},
        {{"txtRIC[3]=-1"}, "cannot be typed into this field"},
        {{"txtIP[0]=256"}, "256 is not a valid component of an IP address."},
        {{"txtMAC[0]=G1"}, "cannot be typed into this field"},
        {{"txtMAC[0]=100"}, "100 is not a valid component of a MAC address."},
        {{"txtComp2[0]=1e3"}, "cannot be typed into this field"},
        {{"txtPreTxDelay=ten"}, "ten is not a valid value. (Should be 0 - 65535)"},
        {{"lstBaud[3]=9600"}, "is not one of 512, 1200, 2400"},
        {{"lstFunc[3]=ALL"}, "is not one of A, B, C, D"},
        {{"lstFunc[3]=-1"}, "is not one of"},
        {{"chkPocsInv=2"}, "is not 1/true/yes or 0/false/no"},
        {{"optSynth=maybe"}, "is not 1/true/yes or 0/false/no"},
        {{QString::fromStdString("txtMsg[3]=" + msg70)}, "is longer than 69 characters"},
        {{"txtMsg[3]=Ω"}, "which the unit cannot store"},
        {{"txtRCnt=2016"}, "is derived from the transmit frequency"},
        {{"txtVer[0]=x"}, "comes from the unit"},
        {{"LayoutVersion=1"}, "is written by every save"},
        {{"txtMsg[0]=x"}, "is not stored in the image"},
        {{"txtRIC[35]=1"}, "txtRIC has elements txtRIC[0] to txtRIC[34]"},
        {{"txtRIX[3]=1"}, "no such field; did you mean txtRIC[3]?"},
        {{"txtRIC[3]=1234", "txtIP[0]=300"}, "300 is not a valid component"},
    };
}

class SetRefuses : public ::testing::TestWithParam<RefusedCase> {};

// Status 2 marks a refused value; the file bytes must match exactly, not just the record.
TEST_P(SetRefuses, AndSavesNothing) {
    const RefusedCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = Original(dir);
    const QByteArray before = FileBytes(path);
    const Finished set = Kivo(QStringList{"set", path} + c.assignments);
    EXPECT_EQ(set.status, 2);
    EXPECT_TRUE(set.err.contains(QString::fromUtf8(c.told))) << set.err.toStdString();
    EXPECT_TRUE(set.err.contains("not changed"));
    EXPECT_EQ(FileBytes(path), before) << "the file changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, SetRefuses, ::testing::ValuesIn(RefusedCases()), ByDescription());

// Status 1 is expected for command-line mistakes, which are found before the file is touched.
TEST(Set, CommandLineAndFileTrouble) {
    QTemporaryDir dir;
    const QString path = Original(dir);
    const QByteArray before = FileBytes(path);
    EXPECT_EQ(Kivo({"set", path}).status, 1);              // nothing to set
    EXPECT_EQ(Kivo({"set", path, "txtRIC[3]"}).status, 1); // no value
    // One field twice: one of the values would be lost.
    EXPECT_EQ(Kivo({"set", path, "txtRIC[3]=1", "txtRIC[3]=2"}).status, 1);
    EXPECT_EQ(FileBytes(path), before);
    // A missing file gives status 2, and set must not create it.
    EXPECT_EQ(Kivo({"set", dir.filePath("none.Kivo9"), "chkPocsInv=1"}).status, 2);
    EXPECT_FALSE(QFile::exists(dir.filePath("none.Kivo9")));
}

// Ranges 1–10 and 10–20 share the value 10: the check warns, but unlike the refused cases the save
// goes ahead with status 0 and stores all four values as typed.
TEST(Set, OverlappingComp2RangesAreSavedWithAWarning) {
    QTemporaryDir dir;
    const QString path = Original(dir);
    const Finished set =
        Kivo({"set", path, "txtComp2[0]=1", "txtComp2[1]=10", "txtComp2[2]=10", "txtComp2[3]=20"});
    EXPECT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_TRUE(set.err.contains("Incorrect ranges for Comp2 Alpha/Numeric"));
    EXPECT_EQ(Open(path).record.txtComp2, (std::array<std::string, 4>{"1", "10", "10", "20"}));
}

} // namespace
} // namespace kivo::test
