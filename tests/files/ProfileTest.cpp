// SPDX-License-Identifier: GPL-3.0-or-later
// The profile (INI) layer: reading and writing keys by the classic profile-function rules.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include <QFile>
#include <QTemporaryDir>

#include "BreakDown.h"
#include "Profile.h"

using namespace kivo;

namespace {

// Checks the profile text functions. ProfileLookup and ProfileHasSection are checked on matching
// section and key names regardless of case, Latin-1 case and surrounding blanks. ProfileSetValue
// is checked for replacing or inserting one key while other lines keep their place and line ends
// become CR LF, and for throwing std::invalid_argument on names or values that cannot stand on one
// line. ProfileGetItem is checked for reading real files with values capped at kProfileValueMax
// characters, and BreakDown for splitting a path at its last separator. WriteBytes writes bytes
// unchanged and fails the test if the file cannot be opened.
void WriteBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

} // namespace

TEST(ProfileLookup, NamesAndBlanks) {
    struct Case {
        const char* what;
        std::string text;
        const char* section;
        const char* key;
        std::optional<std::string> expected;
    };
    // nullopt means the key was not found. A key is found only inside its own section, and the
    // first of any duplicate key or section wins. A line starting with a semicolon, or one without
    // an equals sign, is never a key.
    const Case cases[] = {
        {"plain", "[General]\r\nVersion Line 1=Mk9\r\n", "General", "Version Line 1", "Mk9"},
        {"LF only", "[General]\nVersion Line 1=Mk9\n", "General", "Version Line 1", "Mk9"},
        {"no final line end", "[General]\nKey=v", "General", "Key", "v"},
        {"section case", "[GENERAL]\nKey=v\n", "general", "Key", "v"},
        {"key case", "[S]\nVERSION line 1=v\n", "S", "version LINE 1", "v"},
        {"Latin-1 case", "[S]\n\xC4nderung=v\n", "S", "\xE4nderung", "v"},
        {"blanks around names", "  [ General ]  \n  Key   = v\n", "General", "Key", "v"},
        {"blanks around value", "[S]\nKey=  two words \t\n", "S", "Key", "two words"},
        {"inner blanks kept", "[S]\nKivo9 Pro=Kivo-Dovi Note\n", "S", "Kivo9 Pro",
         "Kivo-Dovi Note"},
        {"equals in value", "[S]\nKey=a=b\n", "S", "Key", "a=b"},
        {"empty value", "[S]\nKey=\n", "S", "Key", ""},
        {"missing key", "[S]\nOther=1\n", "S", "Key", std::nullopt},
        {"missing section", "[T]\nKey=1\n", "S", "Key", std::nullopt},
        {"key of another section", "[T]\nKey=1\n[S]\nX=2\n", "S", "Key", std::nullopt},
        {"key before any section", "Key=1\n[S]\n", "S", "Key", std::nullopt},
        {"first of duplicate keys", "[S]\nKey=1\nKey=2\n", "S", "Key", "1"},
        {"first of duplicate sections", "[S]\nKey=1\n[S]\nKey=2\n", "S", "Key", "1"},
        {"comment is no key", "[S]\n;Key=1\n", "S", "Key", std::nullopt},
        {"line without equals", "[S]\nKey\n", "S", "Key", std::nullopt},
        {"empty text", "", "S", "Key", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfileLookup(c.text, c.section, c.key), c.expected) << c.what;
    // Blanks inside the brackets and letter case are ignored for sections too. A key that merely
    // shares the section's name is not a section.
    EXPECT_TRUE(ProfileHasSection("[ eeprom ]\n", "EEprom"));
    EXPECT_FALSE(ProfileHasSection("eeprom=1\n", "EEprom"));
}

TEST(ProfileSetValue, KeepsEveryOtherLineInItsPlace) {
    struct Case {
        const char* what;
        std::string text;
        const char* section;
        const char* key;
        const char* value;
        std::string expected;
    };
    // A replaced key keeps the file's spelling of its name but loses its blanks. A new key goes
    // right after the section's last key, before any blank and comment lines that follow. A
    // missing section is appended after a line end is added to an unterminated last line.
    const Case cases[] = {
        {"new file", "", "S", "K", "v", "[S]\r\nK=v\r\n"},
        {"key replaced in place, spelling kept", "[s]\nA=1\n  k = old\nB=2\n", "S", "K", "new",
         "[s]\r\nA=1\r\nk=new\r\nB=2\r\n"},
        {"new key after the last key of its section", "; head\n[S]\nA=1\n\n; note\n[T]\nX=1\n", "S",
         "B", "2", "; head\r\n[S]\r\nA=1\r\nB=2\r\n\r\n; note\r\n[T]\r\nX=1\r\n"},
        {"new key in a section without keys", "[S]\n\n[T]\nX=1\n", "S", "K", "v",
         "[S]\r\nK=v\r\n\r\n[T]\r\nX=1\r\n"},
        {"missing section appended at the end", "[A]\r\nx=1", "S", "K", "v",
         "[A]\r\nx=1\r\n[S]\r\nK=v\r\n"},
        {"only the first duplicate is replaced", "[S]\nK=1\nK=2\n", "S", "K", "3",
         "[S]\r\nK=3\r\nK=2\r\n"},
        {"empty value", "[S]\nK=1\n", "S", "K", "", "[S]\r\nK=\r\n"},
        {"other bytes untouched", "[S]\n\xE9t\xE9=1\n", "S", "K", "\xFF",
         "[S]\r\n\xE9t\xE9=1\r\nK=\xFF\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfileSetValue(c.text, c.section, c.key, c.value), c.expected) << c.what;
}

TEST(ProfileSetValue, RefusesWhatCannotStandOnOneLine) {
    // Embedded line breaks, a NUL, an equals sign in the key, a closing bracket in the section and
    // an empty key all throw instead of being written. ProfileValueWritable answers without
    // throwing: a date with slashes may be written, text with a line feed may not.
    EXPECT_THROW(ProfileSetValue("", "S", "K", "a\r\nB=c"), std::invalid_argument);
    EXPECT_THROW(ProfileSetValue("", "S", "K", std::string("a\0b", 3)), std::invalid_argument);
    EXPECT_THROW(ProfileSetValue("", "S", "K=1", "v"), std::invalid_argument);
    EXPECT_THROW(ProfileSetValue("", "S]", "K", "v"), std::invalid_argument);
    EXPECT_THROW(ProfileSetValue("", "S", "", "v"), std::invalid_argument);
    EXPECT_TRUE(ProfileValueWritable("Compiled on 01/02/2024"));
    EXPECT_FALSE(ProfileValueWritable("line\n"));
}

TEST(ProfileGetItem, ReadsRealFilesWithTheValueLimit) {
    QTemporaryDir dir;
    const QString path = dir.filePath("unit.Kivo9");
    // One value exactly at the limit and one a character over it. The longer one comes back cut to
    // kProfileValueMax, both from a file and from text through ProfileItem.
    const std::string exact(kProfileValueMax, 'A');
    const std::string longer = std::string(kProfileValueMax, 'B') + "C";
    WriteBytes(path, "[EEprom]\r\nExact=" + exact + "\r\nLonger=" + longer + "\r\n");
    const std::string file = path.toStdString();

    EXPECT_EQ(ProfileGetItem("eeprom", "EXACT", "", file), exact);
    EXPECT_EQ(ProfileGetItem("EEprom", "Longer", "", file), longer.substr(0, kProfileValueMax));
    EXPECT_EQ(ProfileGetItem("EEprom", "Missing", "dflt", file), "dflt");
    // A missing section gives the empty default, and a missing file gives the default rather than
    // an error.
    EXPECT_EQ(ProfileGetItem("Nowhere", "Exact", "", file), "");
    EXPECT_EQ(ProfileGetItem("EEprom", "Exact", "dflt", dir.filePath("absent").toStdString()),
              "dflt");
    EXPECT_EQ(ProfileItem("[S]\nK=" + longer, "S", "K", ""), longer.substr(0, kProfileValueMax));
}

TEST(BreakDown, SplitsAtTheLastSeparator) {
    struct Case {
        std::string full, file, dir;
    };
    // Slash and backslash both count as separators, even mixed. The folder part keeps its trailing
    // separator, a path with no separator is all file name, and a trailing separator gives an
    // empty file name.
    const Case cases[] = {
        {"unit.Kivo9", "unit.Kivo9", ""},
        {"C:\\unit.Kivo9", "unit.Kivo9", "C:\\"},
        {"C:\\Configs\\Site A\\unit.Kivo9", "unit.Kivo9", "C:\\Configs\\Site A\\"},
        {"/home/tech/site a/unit.Kivo9", "unit.Kivo9", "/home/tech/site a/"},
        {"/mixed\\dir/x.Kivo9", "x.Kivo9", "/mixed\\dir/"},
        {"folder/", "", "folder/"},
    };
    for (const Case& c : cases) {
        std::string file = "old", dir = "old";
        EXPECT_TRUE(BreakDown(c.full, file, dir)) << c.full;
        EXPECT_EQ(file, c.file) << c.full;
        EXPECT_EQ(dir, c.dir) << c.full;
    }
    // An empty path returns false and leaves both outputs as they were.
    std::string file = "keep", dir = "keep";
    EXPECT_FALSE(BreakDown("", file, dir));
    EXPECT_EQ(file, "keep");
    EXPECT_EQ(dir, "keep");
}
