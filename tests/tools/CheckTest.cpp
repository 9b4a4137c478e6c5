// SPDX-License-Identifier: GPL-3.0-or-later
// kivo check: decoding problems, the window's range rules, the Comp 2 ranges and packing, one
// line per problem naming the field.
#include <gtest/gtest.h>

#include "Processes.h"
#include "ToolFiles.h"

namespace kivo::test {
namespace {

// edit changes the start-up record before it is packed, poke changes the packed bytes afterwards,
// so it can plant bytes that packing would never produce; either may be empty. lines holds one
// prefix per expected output line, in order.
struct CheckCase {
    const char* name;
    std::function<void(ConfigurationRecord&)> edit;
    std::function<void(EepromImage&)> poke;
    QStringList lines; // each expected line starts so
};

// Appended to the expected RIC lines, so those lines must match through the end of the rule text.
const char* const kRicRule = " may not be a valid RIC. Valid RICs are in the range 0-2097151, and "
                             "exclude the ranges 2007664-2007671 and 2045056-2045063.";

std::string Describe(const CheckCase& c) {
    return c.name;
}

std::vector<CheckCase> CheckCases() {
    // Builds an edit that writes text into txtRIC at slot; capturing by value lets the edit
    // outlive this call.
    const auto ric = [](int slot, const char* text) {
        return [=](ConfigurationRecord& r) { r.txtRIC[static_cast<std::size_t>(slot)] = text; };
    };
    // The RIC cases sit just on the wrong side of the rule's limits: 2007664 opens the first
    // excluded range, 2045063 closes the second, and 2097152 is one above 2097151.
    return std::vector<CheckCase>{
        {"RIC of the idle codeword",
         ric(SlotOpen(2), "2007664"),
         {},
         {QStringLiteral("Input 3 Open RIC (txtRIC[9]): 2007664") + kRicRule}},
        {"RIC of the sync codeword",
         ric(kSlotFirstUi, "2045063"),
         {},
         {QStringLiteral("UI Field 1 RIC (txtRIC[29]): 2045063") + kRicRule}},
        {"RIC above 21 bits",
         ric(kSlotInService, "2097152"),
         {},
         {QStringLiteral("In-service call RIC (txtRIC[27]): 2097152") + kRicRule}},
        {"Comp 2 ranges that touch",
         [](auto& r) {
             // The numeric range 1 to 10 and the alpha range 10 to 20 share 10, and that shared
             // end is enough to be refused.
             r.txtComp2 = {"1", "10", "10", "20"};
         },
         {},
         {"Comp 2 numeric range first (txtComp2[0]): Incorrect ranges for Comp2 "
          "Alpha/Numeric (numeric 1 to 10, alpha 10 to 20"}},
        {"function byte outside the list",
         {},
         [](EepromImage& i) { i[640 + 9] = 'Z'; },
         {"Input 1 Open function (lstFunc[3]): at 649 [5A]: "}},
        {"protocol code of no protocol",
         {},
         [](EepromImage& i) { i[2077] = 99; },
         {"Port 1 protocol (lstPortProtocol[0]): at 2077 [63]: "}},
        {"layout version 3",
         {},
         [](EepromImage& i) { i[2599] = 3; },
         {"EEprom layout version (LayoutVersion): Invalid EEprom layout ... goodness knows "
          "what happened."}},
        {"message bytes a pager cannot show",
         [](auto& r) { r.txtMsg[SlotOpen(0)] = "Do\x01or"; },
         {},
         {"Input 1 Open message (txtMsg[3]): holds bytes a pager cannot show (01)"}},
        {"several problems, one line each",
         [](auto& r) {
             // 2007671 closes the first excluded range.
             r.txtRIC[SlotClose(7)] = "2007671";
             // A numeric range running 10 down to 1; its line is expected after the RIC line.
             r.txtComp2 = {"10", "1", "20", "30"};
         },
         {},
         {QStringLiteral("Input 8 Close RIC (txtRIC[25]): 2007671") + kRicRule,
          "Comp 2 numeric range first (txtComp2[0]): Incorrect ranges for Comp2 "
          "Alpha/Numeric (numeric 10 to 1"}},
    };
}

class CheckFinds : public ::testing::TestWithParam<CheckCase> {};

// Builds the image, saves it, runs kivo check, and requires status 4, one line per expected
// prefix, the problem count on stderr, and the file left byte for byte as it was.
TEST_P(CheckFinds, WhatTheWindowWouldRefuse) {
    const CheckCase& c = GetParam();
    QTemporaryDir dir;
    EepromImage image = StartupImage(c.edit);
    // The poke runs after packing, so the damaged bytes reach the file exactly as written here.
    if (c.poke) c.poke(image);
    const QString path = SaveImage(dir, "x.Kivo9", image);
    // Taken before the check runs, to prove afterwards that check only reads.
    const QByteArray before = FileBytes(path);

    const Finished check = Kivo({"check", path});
    EXPECT_EQ(check.status, 4); // problems found
    // SkipEmptyParts drops the empty piece after the final newline, so the count is the number of
    // problem lines.
    const QStringList lines = check.out.split('\n', Qt::SkipEmptyParts);
    // ASSERT rather than EXPECT, so the loop below never indexes past either list.
    ASSERT_EQ(lines.size(), c.lines.size()) << check.out.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(c.lines[i])) << lines[i].toStdString();
    // Matches both singular and plural: with two lines it looks for "2 problem", found inside "2
    // problems".
    EXPECT_TRUE(check.err.contains(QStringLiteral("%1 problem").arg(lines.size())));
    EXPECT_EQ(FileBytes(path), before) << "check changed the file";
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckFinds, ::testing::ValuesIn(CheckCases()), ByDescription());

// Status 0 for a clean file or the sample, 2 for a file that cannot be read, and 1 when no file is
// named.
TEST(Check, ACleanFileAndTheOtherStatuses) {
    QTemporaryDir dir;
    const QString clean = SaveImage(dir, "clean.Kivo9", StartupImage());
    const QString sample = QStringLiteral(KIVO_SOURCE_DIR "/samples/site-a.Kivo9");
    const QString broken = dir.filePath("broken.Kivo9");
    // "zz" is not hexadecimal, so the file is refused before any field is checked.
    WriteBytes(broken, "[EEprom]\r\nContents=zz\r\n");

    const Finished ok = Kivo({"check", clean});
    EXPECT_EQ(ok.status, 0) << ok.out.toStdString();
    EXPECT_EQ(ok.out, clean + ": no problems\n");
    EXPECT_EQ(Kivo({"check", sample}).status, 0);
    // A unit's UI field values are whole words, 0 to 65535.
    const QString words = SaveImage(dir, "words.Kivo9", StartupImage([](auto& r) {
                                        // 37595 lies above 32767, and 65535 is the top of the
                                        // range; both are whole words and must pass.
                                        r.txtRepTimeOpen[8] = "37595";
                                        r.txtRepTimeOpen[13] = "65535";
                                    }));
    const Finished wordsChecked = Kivo({"check", words});
    EXPECT_EQ(wordsChecked.status, 0) << wordsChecked.out.toStdString();

    const Finished refused = Kivo({"check", broken});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains("not a hexadecimal digit")) << refused.err.toStdString();
    // A missing file gets the same status 2 as one that cannot be decoded.
    EXPECT_EQ(Kivo({"check", dir.filePath("missing.Kivo9")}).status, 2);
    EXPECT_EQ(Kivo({"check"}).status, 1);
}

} // namespace
} // namespace kivo::test
