// SPDX-License-Identifier: GPL-3.0-or-later
// kivo diff: the differing fields in the window's captions and by name with both values, then
// the bytes no field shows, with the exit statuses of kivo (4 when the files differ).
#include <gtest/gtest.h>

#include "Layout.h"
#include "Processes.h"
#include "ToolFiles.h"

namespace kivo::test {
namespace {

using Edit = std::function<void(ConfigurationRecord&)>;
using Poke = std::function<void(EepromImage&)>;

// a and b edit the start-up records of the two files; pokeB then changes bytes of B's packed
// image, and bannerB is the version line saved in B only. lines is the whole expected output of
// diff A B.
struct DiffCase {
    const char* name;
    Edit a, b;       // the records of the two files
    Poke pokeB = {}; // then bytes of B's image
    std::string bannerB = kBanner;
    QStringList lines;
};

std::string Describe(const DiffCase& c) {
    return c.name;
}

// "Caption (name): a → b" as the other way round prints it: "Caption (name): b → a".
QString Swapped(const QString& line) {
    const qsizetype arrow = line.indexOf(QStringLiteral(" → "));
    const qsizetype colon = line.lastIndexOf(QStringLiteral(": "), arrow);
    // A line lacking an arrow or a colon before it comes back unchanged.
    if (arrow < 0 || colon < 0) return line;
    // The arrow with its two spaces is three characters, hence arrow + 3.
    return line.left(colon + 2) + line.mid(arrow + 3) + QStringLiteral(" → ") +
           line.mid(colon + 2, arrow - colon - 2);
}

std::vector<DiffCase> DiffCases() {
    // Edits only the RIC of Input 3 Open, so a pair of these differs in that field alone.
    const auto ric = [](const char* text) {
        return [text](ConfigurationRecord& r) { r.txtRIC[SlotOpen(2)] = text; };
    };
    // Writes the bytes one after another from address: poke(2600, {0x12, 0x34, 0x56, 0x78}) fills
    // 2600 to 2603.
    const auto poke = [](int address, std::vector<std::uint8_t> bytes) {
        return [=](EepromImage& image) {
            int a = address;
            for (const std::uint8_t b : bytes)
                image[static_cast<std::size_t>(a++)] = b;
        };
    };
    // Both files clear the same three check boxes, so the only difference is the raw option byte
    // that none of those fields shows.
    const Edit noOptions = [](ConfigurationRecord& r) {
        r.chkPocsInv = r.chkMsgSuppress = r.chkCommsMonitor = 0;
    };
    return std::vector<DiffCase>{
        {"RIC",
         ric("0001234"),
         ric("0001240"),
         {},
         kBanner,
         {"Input 3 Open RIC (txtRIC[9]): 0001234 → 0001240"}},
        {"list by item text",
         [](auto& r) { r.lstBaudKivo9[1] = 3; },
         [](auto& r) { r.lstBaudKivo9[1] = 4; },
         {},
         kBanner,
         {"Port 2 baud rate (lstBaudKivo9[1]): 9600 → 19200"}},
        {"message quoted",
         [](auto& r) { r.txtMsg[SlotClose(0)] = "Door open"; },
         [](auto& r) { r.txtMsg[SlotClose(0)] = "Door opened"; },
         {},
         kBanner,
         {"Input 1 Close message (txtMsg[4]): \"Door open\" → \"Door opened\""}},
        {"check box",
         [](auto& r) { r.chkPocsInv = 0; },
         [](auto& r) { r.chkPocsInv = 1; },
         {},
         kBanner,
         {"POCSAG inverted (chkPocsInv): no → yes"}},
        {"version line",
         {},
         {},
         {},
         "Trelliwave Mk9 Version 3.11",
         {"Firmware version (txtVer[0]): \"Trelliwave Mk9 Version 3.10\" → \"Trelliwave Mk9 "
          "Version 3.11\""}},
        {"spare bytes as one range",
         {},
         {},
         poke(2600, {0x12, 0x34, 0x56, 0x78}),
         kBanner,
         {"Spare bytes 2600 to 2603 (4 bytes): 00 00 00 00 → 12 34 56 78"}},
        {"spare ranges apart",
         {},
         {},
         [](EepromImage& i) {
             // Two changed bytes far apart give two lines, not a single range.
             i[2083] = 1;
             i[4095] = 0xFF;
         },
         kBanner,
         {"Spare bytes 2083: 00 → 01", "Spare bytes 4095: 00 → FF"}},
        {"unused option bits",
         noOptions,
         noOptions,
         poke(1924, {0x01}),
         kBanner,
         {"Bytes of Option bits that read the same, 1924: 00 → 01"}},
        {"bytes after the end of a message",
         [](auto& r) { r.txtMsg[SlotOpen(0)] = "Door"; },
         [](auto& r) { r.txtMsg[SlotOpen(0)] = "Door"; },
         poke(640 + 10 + 5, {'X', 'Y'}),
         kBanner,
         {"Bytes of Input 1 Open message record that read the same, 655 to 656 (2 bytes): 00 00 "
          "→ 58 59"}},
        {"fields first, then bytes",
         ric("0000001"),
         ric("0000002"),
         poke(3846, {7}),
         kBanner,
         {"Input 3 Open RIC (txtRIC[9]): 0000001 → 0000002", "Spare bytes 3846: 00 → 07"}},
    };
}

class DiffPrints : public ::testing::TestWithParam<DiffCase> {};

// Saves A and B, requires diff A B to print exactly the expected lines, and diff B A to print them
// with each pair of values swapped; both runs must exit with 4.
TEST_P(DiffPrints, EachDifferenceBothWays) {
    const DiffCase& c = GetParam();
    QTemporaryDir dir;
    const QString a = SaveImage(dir, "a.Kivo9", StartupImage(c.a));
    EepromImage imageB = StartupImage(c.b);
    if (c.pokeB) c.pokeB(imageB);
    const QString b = SaveImage(dir, "b.Kivo9", imageB, c.bannerB);

    const Finished diff = Kivo({"diff", a, b});
    EXPECT_EQ(diff.status, 4) << diff.err.toStdString();
    // The whole output is compared, order and final newline included, so an extra or missing line
    // fails.
    EXPECT_EQ(diff.out.toStdString(), (c.lines.join('\n') + '\n').toStdString());
    // The other way round, the values swap.
    QStringList swapped;
    for (const QString& line : c.lines)
        swapped << Swapped(line);
    const Finished back = Kivo({"diff", b, a});
    EXPECT_EQ(back.status, 4);
    EXPECT_EQ(back.out.toStdString(), (swapped.join('\n') + '\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, DiffPrints, ::testing::ValuesIn(DiffCases()), ByDescription());

// A changed run of 100 bytes prints only its bounds and its length, with ellipses in place of the
// values.
TEST(Diff, LongRunsGiveTheirAddressesOnly) {
    QTemporaryDir dir;
    EepromImage image = StartupImage();
    // A is saved before the loop, so it keeps the start-up bytes there.
    const QString a = SaveImage(dir, "a.Kivo9", image);
    for (int address = 2600; address < 2700; ++address)
        image[address] = 0xAA;
    const QString b = SaveImage(dir, "b.Kivo9", image);
    const Finished diff = Kivo({"diff", a, b});
    EXPECT_EQ(diff.status, 4);
    EXPECT_EQ(diff.out, "Spare bytes 2600 to 2699 (100 bytes): … → …\n");
}

TEST(Diff, ExitStatuses) {
    QTemporaryDir dir;
    const QString sample = QStringLiteral(KIVO_SOURCE_DIR "/samples/site-a.Kivo9");
    const QString copy = dir.filePath("copy.Kivo9");
    ASSERT_TRUE(QFile::copy(sample, copy));
    const QString broken = dir.filePath("broken.Kivo9");
    // These contents are refused as a configuration file, giving status 2 and not a diff.
    WriteBytes(broken, "[EEprom]\r\nContents=0011\r\n");

    struct StatusCase {
        const char* name;
        QStringList arguments;
        int status;
    } cases[] = {
        {"same file", {"diff", sample, copy}, 0},
        {"a refused file", {"diff", sample, broken}, 2},
        {"a missing file", {"diff", dir.filePath("none.Kivo9"), sample}, 2},
        {"one file only", {"diff", sample}, 1},
        {"an unknown option", {"diff", "--frobnicate", sample, copy}, 1},
        {"help", {"diff", "--help"}, 0},
    };
    for (const StatusCase& c : cases) {
        const Finished diff = Kivo(c.arguments);
        EXPECT_EQ(diff.status, c.status) << c.name << "\n" << diff.err.toStdString();
        // Only a two-file run that finds no difference must print nothing; help also exits with 0
        // and may print.
        if (c.status == 0 && c.arguments.size() == 3) {
            EXPECT_TRUE(diff.out.isEmpty()) << c.name;
        }
        // Usage errors and refused files must say why on stderr.
        if (c.status == 1 || c.status == 2) {
            EXPECT_FALSE(diff.err.isEmpty()) << c.name;
        }
    }
}

} // namespace
} // namespace kivo::test
