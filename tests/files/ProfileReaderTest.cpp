// SPDX-License-Identifier: GPL-3.0-or-later
// The profile reader as the classic profile functions read real files: quoted values, CR-only
// line ends, blanks, a default's trailing spaces, a UTF-8 mark; and Contents values longer
// than the 8192 characters the reader fetches.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ConfigurationFile.h"
#include "Encode.h"
#include "Profile.h"
#include "RecordDefaults.h"

namespace kivo {
namespace {

// Writes raw bytes to temporary files and checks what the profile reader returns for them. It
// covers how quotes, blanks, tabs and Ctrl+Z around a value are stripped, which line-end styles
// and a leading UTF-8 mark are accepted, and how a default loses its trailing spaces. It checks
// which values ProfileSetValue writes quoted so that they read back unchanged. It also checks how
// ReadProfile treats EEprom Contents that are longer, shorter or not all hexadecimal. The
// fixture's Write reuses a file name, so each case in a loop overwrites the file left by the case
// before.
class ProfileReaderTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Writes the bytes exactly as given, with no line-end translation, so CR-only or mixed endings
    // reach the reader unchanged.
    std::string Write(const char* name, const std::string& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path.toStdString();
    }
    QTemporaryDir dir;
};

// One line of section S and the value the reader must return for key K. The what field names the
// case in failure messages.
struct ValueCase {
    const char* what;
    std::string line; // the key's line as the file holds it
    std::string value;
};

TEST_F(ProfileReaderTest, ValuesAsTheClassicReaderReturnsThem) {
    const ValueCase cases[] = {
        {"double quotes", "K=\"Site A\"", "Site A"},
        {"single quotes", "K='Site A'", "Site A"},
        {"blanks outside dropped, inside kept", "K =  \"  padded  \"  ", "  padded  "},
        {"only the outer pair", "K=\"\"twice\"\"", "\"twice\""},
        {"quotes inside kept", "K=a \"b\" c", "a \"b\" c"},
        {"unmatched quotes stay", "K=\"open", "\"open"},
        {"mixed quotes stay", "K=\"mixed'", "\"mixed'"},
        {"a lone quote stays", "K=\"", "\""},
        {"empty quotes", "K=\"\"", ""},
        {"tab and Ctrl+Z around", "K=\tv\x1A", "v"},
    };
    // Each case is wrapped in [S] with CR LF endings and read with an empty default. For the
    // empty-quotes case, a key that went unfound would also read as empty.
    for (const ValueCase& c : cases) {
        const std::string path = Write("q.ini", "[S]\r\n" + c.line + "\r\n");
        EXPECT_EQ(ProfileGetItem("S", "K", "", path), c.value) << c.what;
    }
}

TEST_F(ProfileReaderTest, LineEnds) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"CR only", "[A]\rX=1\r[S]\rK=v\rL=w\r"},
        {"LF only", "[A]\nX=1\n[S]\nK=v\nL=w\n"},
        {"CR LF", "[A]\r\nX=1\r\n[S]\r\nK=v\r\nL=w\r\n"},
        {"mixed, no final end", "[A]\rX=1\n[S]\r\nK=v\rL=w"},
        {"UTF-8 mark in front", "\xEF\xBB\xBF[S]\r\nK=v\r\nL=w\r\n"},
    };
    // Section A comes first in most cases, so the reader must split lines correctly just to reach
    // [S]. Reading L as well shows that the line after K is split correctly too.
    for (const auto& c : cases) {
        const std::string path = Write("ends.ini", c.text);
        EXPECT_EQ(ProfileGetItem("S", "K", "", path), "v") << c.what;
        EXPECT_EQ(ProfileGetItem("S", "L", "", path), "w") << c.what;
    }
}

TEST_F(ProfileReaderTest, DefaultLosesItsTrailingSpaces) {
    const std::string path = Write("d.ini", "[S]\r\nK=v\r\n");
    // Only trailing spaces are dropped from a default. Leading spaces stay, a default of only
    // spaces becomes empty, and a trailing tab is kept. When the key exists, the default is
    // ignored.
    EXPECT_EQ(ProfileGetItem("S", "Missing", "  dflt   ", path), "  dflt");
    EXPECT_EQ(ProfileGetItem("S", "Missing", "    ", path), "");
    EXPECT_EQ(ProfileGetItem("S", "Missing", "tab\t", path), "tab\t");
    EXPECT_EQ(ProfileGetItem("S", "K", "dflt  ", path), "v");
}

TEST_F(ProfileReaderTest, ValuesTheReaderWouldChangeAreWrittenQuoted) {
    const std::string values[] = {"\"quoted\"", "'single'",    "  blanks  ", "\"",  "'",
                                  "",           "plain words", "\"\"",       "a\"b"};
    // Each value is written into empty text and read back with ProfileItem. Values that would
    // otherwise lose blanks or quotes must come back exactly. The two literal checks show that
    // plain text stays bare while a leading blank forces quotes.
    for (const std::string& v : values) {
        const std::string text = ProfileSetValue("", "S", "K", v);
        EXPECT_EQ(ProfileItem(text, "S", "K", ""), v) << text;
    }
    EXPECT_EQ(ProfileSetValue("", "S", "K", "plain"), "[S]\r\nK=plain\r\n");
    EXPECT_EQ(ProfileSetValue("", "S", "K", " x"), "[S]\r\nK=\" x\"\r\n");
}

TEST_F(ProfileReaderTest, SavingOverAFileWithCrOnlyLinesOrAMarkKeepsItsOtherLines) {
    // Lines ending in CR alone or LF alone are rewritten with CR LF, and a leading UTF-8 mark
    // stays in front.
    EXPECT_EQ(ProfileSetValue("[A]\rX=1\r[S]\rK=old\r", "S", "K", "new"),
              "[A]\r\nX=1\r\n[S]\r\nK=new\r\n");
    EXPECT_EQ(ProfileSetValue("\xEF\xBB\xBF[S]\nK=old\n", "S", "K", "new"),
              "\xEF\xBB\xBF[S]\r\nK=new\r\n");
}

// A configuration file as another program might have written it.
std::string ConfigurationText(const std::string& contents, const std::string& lineEnd = "\r\n") {
    return "[Version]" + lineEnd + "Kivo9 Pro=Kivo-Dovi Note" + lineEnd + "[General]" + lineEnd +
           "Version Line 1=\"Trelliwave Mk9 Version 3.10\"" + lineEnd +
           "Version Line 2=  Compiled on May 1 2024  " + lineEnd + "[EEprom]" + lineEnd +
           "Contents=" + contents + lineEnd;
}

// The expected image: the startup record with RIC 0012345 in slot 3, packed without problems.
EepromImage Pattern() {
    EepromImage image{};
    ConfigurationRecord r = StartupRecord();
    r.txtRIC[3] = "0012345";
    EXPECT_TRUE(PackEEprom(r, image).empty());
    return image;
}

TEST_F(ProfileReaderTest, ConfigurationFilesWithQuotesAndCrOnlyLinesOpen) {
    // Contents is wrapped in double quotes under each line-end style. The quotes must be stripped
    // before the digits are decoded.
    for (const std::string lineEnd : {"\r", "\n", "\r\n"}) {
        const std::string path =
            Write("cr.Kivo9", ConfigurationText("\"" + ContentsText(Pattern()) + "\"", lineEnd));
        EepromImage image{};
        ConfigurationRecord r = StartupRecord();
        const FileResult read = ReadProfile(path, image, r);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(image, Pattern());
        EXPECT_EQ(r.txtRIC[3], "0012345");
        EXPECT_EQ(r.txtVer[0], "Trelliwave Mk9 Version 3.10");
        EXPECT_EQ(r.txtVer[1], "Compiled on May 1 2024");
    }
}

TEST_F(ProfileReaderTest, ContentsLongerThan8192CharactersIsReadFromItsFirst8192) {
    const std::string digits = ContentsText(Pattern());
    const struct {
        const char* what;
        std::string contents;
    } cases[] = {
        {"one digit more", digits + "0"},
        {"text after the image", digits + " saved by hand; not hexadecimal!"},
        {"a second image", digits + digits},
    };
    for (const auto& c : cases) {
        const std::string path = Write("long.Kivo9", ConfigurationText(c.contents));
        EepromImage image{};
        // Prefilling with 0x5A would expose a read that left the image alone. In each case only
        // the first 8192 characters are decoded, and whatever follows, even a whole second image,
        // is ignored.
        image.fill(0x5A);
        ConfigurationRecord r = StartupRecord();
        const FileResult read = ReadProfile(path, image, r);
        ASSERT_TRUE(read.ok) << c.what << ": " << read.error;
        EXPECT_EQ(image, Pattern()) << c.what;
    }
}

TEST_F(ProfileReaderTest, ShortOrBadContentsStillChangesNothing) {
    const std::string digits = ContentsText(Pattern());
    std::string badLast = digits;
    // Index 8191 is the last of the 8192 characters that are decoded. A bad digit there, followed
    // by two valid digits, must still be refused. A 8190-character text is too short.
    badLast[8191] = 'x';
    for (const std::string& contents : {digits.substr(0, 8190), badLast + "00"}) {
        const std::string path = Write("bad.Kivo9", ConfigurationText(contents));
        EepromImage image{};
        image.fill(0x5A);
        ConfigurationRecord r = StartupRecord();
        const ConfigurationRecord before = r;
        const FileResult read = ReadProfile(path, image, r);
        // Both inputs are refused, and the prefilled image and the record stay exactly as they
        // were.
        EXPECT_FALSE(read.ok);
        EXPECT_TRUE(read.refused);
        EXPECT_EQ(image[0], 0x5A);
        EXPECT_EQ(r, before);
    }
}

} // namespace
} // namespace kivo
