// SPDX-License-Identifier: GPL-3.0-or-later
// kivo-sim as a program, driven by kivo's unit commands, both as child processes.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ConfigurationFile.h"
#include "Encode.h"
#include "ImageFile.h"
#include "Processes.h"
#include "RecordDefaults.h"
#include "UnitImageFile.h"

namespace kivo::test {
namespace {

// The sample configuration shipped in the source tree; tests read it in place.
const QString kSample = QStringLiteral(KIVO_SOURCE_DIR "/samples/site-a.Kivo9");

// A known contents unlike the factory image: each byte is its address XORed with the address
// shifted right by four, keeping the low 8 bits, e.g. address 0x12 gives 0x12 ^ 0x01 = 0x13.
EepromImage Pattern() {
    EepromImage image;
    for (std::size_t a = 0; a < image.size(); ++a)
        image[a] = static_cast<std::uint8_t>(a ^ (a >> 4));
    return image;
}

// The image as the file holds it; a file that fails to read fails the test, and the image stays
// all zeros.
EepromImage Loaded(const QString& path) {
    EepromImage image{};
    ConfigurationRecord record = StartupRecord();
    EXPECT_TRUE(ReadProfile(path.toStdString(), image, record).ok) << path.toStdString();
    return image;
}

// A configuration file as kivo write packs it.
EepromImage Packed(const QString& path) {
    // The file's record is packed into its image; an empty result from PackEEprom is expected, and
    // the image is what the unit should hold after a write.
    EepromImage image{};
    ConfigurationRecord record = StartupRecord();
    EXPECT_TRUE(ReadProfile(path.toStdString(), image, record).ok);
    EXPECT_TRUE(PackEEprom(record, image).empty());
    return image;
}

// Compares blocks from `from` up to but not including `to`, 16 bytes each, e.g. 240 to 256 covers
// bytes 3840 to 4095.
bool SameBlocks(const EepromImage& a, const EepromImage& b, int from, int to) {
    return std::equal(a.begin() + from * 16, a.begin() + to * 16, b.begin() + from * 16);
}

TEST(SimProgram, HelpSaysWhatItDoes) {
    const Finished help = RunProgram(KIVO_SIM_PATH, {"--help"});
    EXPECT_EQ(help.status, 0);
    // The help must name the pseudo-terminal and every option.
    for (const char* text : {"pseudo-terminal", "--eeprom", "--link", "--rate", "--format",
                             "--pace", "--nak-block", "--no-ack-block", "--corrupt-read",
                             "--stall-after", "--no-version", "--latency", "--banner"})
        EXPECT_TRUE(help.out.contains(text)) << text;
}

TEST(SimProgram, RefusesBadOptions) {
    QTemporaryDir dir;
    QFile bad(dir.filePath("bad.bin"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not an eeprom");
    bad.close();
    // Each case must exit 1 with an error prefixed "kivo-sim: "; the last is a file that is not an
    // EEPROM image.
    const QStringList cases[] = {{"--format", "X,9,1"},
                                 {"--rate", "fast"},
                                 {"--nak-block", "300"},
                                 {"--eeprom", bad.fileName()}};
    for (const QStringList& arguments : cases) {
        const Finished run = RunProgram(KIVO_SIM_PATH, arguments);
        EXPECT_EQ(run.status, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith("kivo-sim: ")) << run.err.toStdString();
    }
}

TEST(SimProgram, ReadThroughALinkFromARawImage) {
    QTemporaryDir dir;
    const QString raw = dir.filePath("unit.bin");
    const EepromImage pattern = Pattern();
    QFile file(raw);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Exactly 4096 bytes, the raw image loaded with --eeprom.
    file.write(reinterpret_cast<const char*>(pattern.data()), 4096);
    file.close();
    const QString link = dir.filePath("kivo9");
    {
        SimProcess sim({"--eeprom", raw, "--link", link});
        // The link must be a symlink to the simulator's pseudo-terminal device.
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), sim.Device());
        const QString out = dir.filePath("read.Kivo9");
        const Finished read = Kivo({"read", "-p", link, "-b", "9600", "-o", out});
        ASSERT_EQ(read.status, 0) << read.err.toStdString();
        EXPECT_EQ(Loaded(out), pattern);
        EXPECT_TRUE(read.out.contains("Read the unit into " + out));
        const qsizetype at = read.out.indexOf("Backup: ");
        ASSERT_GE(at, 0) << read.out.toStdString();
        // The backup path is the rest of stdout after "Backup: ", which is 8 characters.
        const QString backup = read.out.mid(at + 8).trimmed();
        EXPECT_EQ(Loaded(backup), pattern);
        EXPECT_EQ(sim.Stop(), 0);
    }
    EXPECT_FALSE(QFileInfo(link).isSymLink()); // removed at exit
}

TEST(SimProgram, AWriteIsSavedToTheUnitsFile) {
    QTemporaryDir dir;
    const QString unitFile = dir.filePath("unit.Kivo9");
    // A false result from SaveUnitImage is taken here as a successful save.
    ASSERT_FALSE(SaveUnitImage(unitFile.toStdString(), Pattern(), "Trelliwave Mk9 Version 3.10",
                               "Compiled on a day"));
    SimProcess sim({"--eeprom", unitFile});
    const Finished write = Kivo({"write", "-p", sim.Device(), "-b", "9600", kSample});
    ASSERT_EQ(write.status, 0) << write.err.toStdString();
    EXPECT_TRUE(write.out.startsWith("Backup: ")) << write.out.toStdString();
    EXPECT_TRUE(write.out.endsWith("\nWritten and verified\n")) << write.out.toStdString();
    EXPECT_TRUE(sim.WaitFor("EEPROM saved to " + unitFile)) << sim.Log().toStdString();
    const EepromImage saved = Loaded(unitFile);
    // Blocks 0 to 239 must hold the sample as packed, while blocks 240 to 255 keep the pattern, so
    // the write leaves those last blocks untouched.
    EXPECT_TRUE(SameBlocks(saved, Packed(kSample), 0, 240));
    EXPECT_TRUE(SameBlocks(saved, Pattern(), 240, 256));
    EXPECT_TRUE(sim.Log().contains("reset"));

    EXPECT_EQ(Kivo({"verify", "-p", sim.Device(), "-b", "9600", kSample}).status, 0);
    const QString other = dir.filePath("other.Kivo9");
    ASSERT_FALSE(SaveUnitImage(other.toStdString(), Pattern(), "", ""));
    const Finished differs = Kivo({"verify", "-p", sim.Device(), "-b", "9600", other});
    // A file differing from the unit makes verify exit 4 and say so on stderr.
    EXPECT_EQ(differs.status, 4);
    EXPECT_TRUE(differs.err.contains("differs")) << differs.err.toStdString();
}

TEST(SimProgram, UnitCommandsAndTheirExitStatus) {
    // All cases run in order against one simulator at 38400 baud, so the MAC write is still in the
    // unit when it is read back after the loop.
    SimProcess sim({"--rate", "38400"});
    const QString device = sim.Device();
    struct Case {
        const char* name;
        QStringList arguments;
        int status;
        const char* out;    // part of stdout
        const char* err;    // part of stderr
        const char* logged; // part of the unit's log
    } const cases[] = {
        {"info", {"info", "-p", device, "-b", "38400"}, 0, "Trelliwave Mk9 Version 3.10", "", ""},
        {"info at another rate",
         {"info", "-p", device, "-b", "9600"},
         3,
         "",
         "no unit answered on ",
         "ignored"},
        {"no such port",
         {"info", "-p", "/dev/kivo-none", "-b", "38400"},
         3,
         "",
         "Unable to open selected Coms Port",
         ""},
        {"autobaud", {"autobaud", "-p", device}, 0, "The unit answers at 38400 baud", "", ""},
        {"test mode",
         {"test-mode", "-p", device, "-b", "38400", "2"},
         0,
         "Transmitter: Preamble 1200",
         "",
         "transmitter mode 2 (Preamble 1200)"},
        {"test mode out of range",
         {"test-mode", "-p", device, "-b", "38400", "6"},
         2,
         "",
         "not 0 to 5",
         ""},
        {"MAC",
         {"mac-write", "-p", device, "-b", "38400", "--mac", "33:44:55"},
         0,
         "MAC address 50:46:4A:33:44:55 written",
         "",
         "MAC write block 240 accepted"},
        {"bad MAC",
         {"mac-write", "-p", device, "-b", "38400", "--mac", "33:44:5G"},
         2,
         "",
         "not three hexadecimal bytes",
         ""},
        {"rate off the list", {"info", "-p", device, "-b", "300"}, 2, "", "not one of", ""},
        {"format off the list", {"info", "-p", device, "-f", "N,9,1"}, 2, "", "format", ""},
        {"missing file",
         {"write", "-p", device, "-b", "38400", "/nonexistent.Kivo9"},
         2,
         "",
         "cannot be read",
         ""},
        {"reset", {"reset", "-p", device, "-b", "38400"}, 0, "answers again", "", "reset"},
    };
    for (const auto& c : cases) {
        const Finished run = Kivo(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(c.out)) << c.name << ": " << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(c.err)) << c.name << ": " << run.err.toStdString();
        // Waits until the simulator's log holds the expected part.
        EXPECT_TRUE(sim.WaitFor(c.logged)) << c.name;
    }
    // The MAC write read the unit first and changed only the MAC's last three bytes.
    QTemporaryDir dir;
    const QString readBack = dir.filePath("read.Kivo9");
    const Finished read = Kivo({"read", "-p", device, "-b", "38400", "-o", readBack});
    ASSERT_EQ(read.status, 0);
    const EepromImage image = Loaded(readBack);
    // Block 240 starts at byte 240 * 16 = 3840; its first byte must be 0x50, and the bytes at 3843
    // and 3845 must be the first and last of the written 33:44:55.
    EXPECT_EQ(image[3840], 0x50);
    EXPECT_EQ(image[3843], 0x33);
    EXPECT_EQ(image[3845], 0x55);
    // Started without --eeprom, the unit must still match sim::FactoryImage below block 240 after
    // every command above.
    EXPECT_TRUE(SameBlocks(image, sim::FactoryImage(), 0, 240));
}

TEST(SimProgram, MappedComPortsLeadToTheUnit) {
    SimProcess sim({});
    // Mapping COM5 to the pseudo-terminal lets COM5 be given as a port.
    const Finished map = Kivo({"ports", "--map", "COM5=" + sim.Device()});
    EXPECT_EQ(map.status, 0) << map.err.toStdString();
    const Finished list = Kivo({"ports"});
    EXPECT_TRUE(list.out.contains(
        QRegularExpression("COM5 +" + QRegularExpression::escape(sim.Device()) + " +\\(mapped\\)")))
        << list.out.toStdString();
    EXPECT_EQ(Kivo({"info", "-p", "COM5", "-b", "9600"}).status, 0);
    // An empty target removes the mapping, after which info on COM5 exits 3; a mapping to
    // /dev/null is refused with exit 2.
    EXPECT_EQ(Kivo({"ports", "--map", "COM5="}).status, 0);
    EXPECT_EQ(Kivo({"ports", "--map", "COM17=/dev/null"}).status, 2);
    EXPECT_EQ(Kivo({"info", "-p", "COM5", "-b", "9600"}).status, 3);
}

} // namespace
} // namespace kivo::test
