// SPDX-License-Identifier: GPL-3.0-or-later
// The provisioning log: CSV fields as RFC 4180 quotes them, the header, appending to a log that
// exists, and refusing a file that is not one.
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ProvisionLog.h"

namespace kivo::provision {
namespace {

// Names each case of a parameterised test by its `name`.
struct ByName {
    // gtest uses the returned text as the case's suffix in the test name, so names must be unique
    // and hold only letters, digits and underscores.
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
        return param.param.name;
    }
};

// A failed open is recorded but does not stop the test. It returns empty bytes, so the comparison
// that follows fails as well.
QByteArray Contents(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The ASSERT returns only from this helper. QFile flushes and closes when it goes out of scope,
// before the caller reads the file back.
void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct FieldCase {
    const char* name;
    const char* text;
    const char* field;
};

void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvFieldTest : public ::testing::TestWithParam<FieldCase> {};

// A field is quoted only when it holds a comma, quote, CR or LF, and each quote inside it is
// doubled. Any other text, the empty one included, stays as it is.
TEST_P(CsvFieldTest, QuotedWhereRfc4180WantsIt) {
    EXPECT_EQ(CsvField(GetParam().text), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CsvFieldTest,
    ::testing::Values(FieldCase{"plain", "Trelliwave Mk9 Version 3.10",
                                "Trelliwave Mk9 Version 3.10"},
                      FieldCase{"empty", "", ""}, FieldCase{"comma", "a, b", "\"a, b\""},
                      FieldCase{"quote", "say \"hi\"", "\"say \"\"hi\"\"\""},
                      FieldCase{"line_break", "one\ntwo", "\"one\ntwo\""},
                      FieldCase{"carriage_return", "one\rtwo", "\"one\rtwo\""}),
    ByName());

TEST(ProvisionLogTest, LineHoldsEveryColumnWithVersionsAsUtf8) {
    // Columns follow the entry's field order. The version text holds a single non-ASCII byte,
    // which the line must carry as its two-byte UTF-8 form. The text with a comma is quoted, and
    // the duration is written with one decimal: 4.25 gives 4.2.
    UnitEntry entry{"2024-05-01T14:03:22+02:00",
                    "50:46:4A:00:00:01",
                    "Trelliwave Mk9 \xB5",
                    "Compiled, late",
                    std::string(64, 'a'),
                    "ok",
                    4.25};
    EXPECT_EQ(LogLine(entry), "2024-05-01T14:03:22+02:00,50:46:4A:00:00:01,Trelliwave Mk9 \xC2\xB5,"
                              "\"Compiled, late\"," +
                                  std::string(64, 'a') + ",ok,4.2");
}

TEST(ProvisionLogTest, TimeIsIso8601WithItsOffset) {
    // The time ends in Z or in a signed hours:minutes offset.
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d)$)")
                    .match(QString::fromStdString(IsoTimeNow()))
                    .hasMatch())
        << IsoTimeNow();
}

// The hash is 64 hex digits and gives the same text for the same image. Changing byte 4095 must
// change it.
TEST(ProvisionLogTest, Sha256OfTheImage) {
    EepromImage image{};
    image.fill(0xFF);
    const std::string sha = ImageSha256(image);
    EXPECT_EQ(sha.size(), 64u);
    EXPECT_EQ(sha, ImageSha256(image));
    image[4095] = 0xFE;
    EXPECT_NE(sha, ImageSha256(image));
    EXPECT_EQ(ImageSha256(EepromImage{}),
              "ad7facb2586fc6e966c004d7d1d16b024f5805ff7cb47c7a85dabd8b48892ca7");
}

TEST(ProvisionLogTest, NewLogGetsTheHeaderAndEachUnitALine) {
    QTemporaryDir dir;
    const QString path = dir.filePath("line.csv");
    ProvisionLog log;
    ASSERT_EQ(log.Open(path.toStdString()), std::nullopt);
    UnitEntry entry;
    entry.result = "ok";
    ASSERT_EQ(log.Append(entry), std::nullopt);
    // A second log opening the same file must append without writing the header again. Empty
    // fields give empty columns and duration 0.0, and the result holding a comma is quoted.
    ProvisionLog again;
    ASSERT_EQ(again.Open(path.toStdString()), std::nullopt);
    entry.result = "failed, badly";
    ASSERT_EQ(again.Append(entry), std::nullopt);
    EXPECT_EQ(Contents(path),
              QByteArray(kLogHeader) + "\n,,,,,ok,0.0\n,,,,,\"failed, badly\",0.0\n");
}

TEST(ProvisionLogTest, ALineCutShortByACrashStaysOnItsOwn) {
    QTemporaryDir dir;
    const QString path = dir.filePath("line.csv");
    // The file ends in the middle of a line with no line break. Open must add one, so the new
    // entry does not join the cut line.
    Write(path, QByteArray(kLogHeader) + "\n2024-05-01T14:03:22Z,50:46");
    ProvisionLog log;
    ASSERT_EQ(log.Open(path.toStdString()), std::nullopt);
    ASSERT_EQ(log.Append(UnitEntry{}), std::nullopt);
    EXPECT_EQ(Contents(path), QByteArray(kLogHeader) + "\n2024-05-01T14:03:22Z,50:46\n,,,,,,0.0\n");
}

TEST(ProvisionLogTest, AFileThatIsNotALogIsLeftAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.csv");
    Write(path, "name,phone\n");
    ProvisionLog log;
    // The first line is not the header, so Open refuses and the file's bytes stay unchanged.
    const auto error = log.Open(path.toStdString());
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("not a provisioning log"), std::string::npos) << *error;
    EXPECT_EQ(Contents(path), "name,phone\n");
}

} // namespace
} // namespace kivo::provision
