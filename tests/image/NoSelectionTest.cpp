// SPDX-License-Identifier: GPL-3.0-or-later
// The two stored forms that mean "nothing chosen": a function byte 0x40 (one below "A") and a
// port rate code 1. They decode as no selection without a problem, pack back unchanged, and a
// choice made later is stored as that choice.
#include "Decode.h"
#include "ImageTestSupport.h"
#include "Layout.h"

namespace kivo {
namespace {

using test::Packed;

struct NoSelectionCase {
    const char* what;
    int address;
    const char* field;
    int chosen;     // a position picked later
    int chosenByte; // how that choice is stored
};

const NoSelectionCase kCases[] = {
    {"Input 1 Open function", 640 + 9, "lstFunc[3]", 2, 'C'},
    {"Input 1 Close function", 0 + 9, "lstFunc[4]", 0, 'A'},
    {"In-service function", 1925 + 9, "lstFunc[27]", 3, 'D'},
    {"Comp 1 function", 2059 + 9, "lstFunc[0]", 1, 'B'},
    {"UI field 6 function", 2094 + 5 * 80 + 9, "lstFunc[34]", 4, 'E'},
    {"Port 1 rate", 1920, "lstBaudKivo9[0]", 4, 6},
    {"Port 4 rate", 1923, "lstBaudKivo9[3]", 0, 2},
};

int NoSelectionByte(const NoSelectionCase& c) {
    return std::string_view(c.field).starts_with("lstFunc") ? 0x40 : kNoRateCode;
}

TEST(NoSelection, DecodesAsNoSelectionWithoutProblemAndPacksBackUnchanged) {
    for (const NoSelectionCase& c : kCases) {
        EepromImage stored = Packed(StartupRecord());
        stored[static_cast<std::size_t>(c.address)] = static_cast<std::uint8_t>(NoSelectionByte(c));
        ConfigurationRecord r = StartupRecord();
        const DecodeResult decode = InterpretEEprom(stored, r);
        EXPECT_TRUE(decode.problems.empty()) << c.what << "\n"
                                             << DescribeDecodeProblems(decode.problems);
        EXPECT_EQ(test::GetField(r, c.field), "-1") << c.what;
        EXPECT_EQ(FindField(c.field)->Display(r), "(none)") << c.what;

        EepromImage repacked = stored;
        EXPECT_EQ(Packed(r, repacked), stored) << c.what << ": every byte as it was";
    }
}

TEST(NoSelection, AChoiceMadeLaterIsStored) {
    for (const NoSelectionCase& c : kCases) {
        EepromImage stored = Packed(StartupRecord());
        stored[static_cast<std::size_t>(c.address)] = static_cast<std::uint8_t>(NoSelectionByte(c));
        ConfigurationRecord r = StartupRecord();
        InterpretEEprom(stored, r);
        test::SetField(r, c.field, std::to_string(c.chosen));
        const EepromImage packed = Packed(r, stored);
        EXPECT_EQ(packed[static_cast<std::size_t>(c.address)], c.chosenByte) << c.what;
    }
}

TEST(NoSelection, OtherListsStillNeedAChoiceToPack) {
    const char* fields[] = {"lstType[3]", "lstBaud[3]", "lstFunc[28]", "lstPortProtocol[0]",
                            "lstPortFormat[0]"};
    for (const char* field : fields) {
        ConfigurationRecord r = StartupRecord();
        test::SetField(r, field, "-1");
        EepromImage image{};
        const auto problems = PackEEprom(r, image);
        ASSERT_EQ(problems.size(), 1u) << field;
        EXPECT_EQ(problems[0].field, field);
    }
}

} // namespace
} // namespace kivo
