// SPDX-License-Identifier: GPL-3.0-or-later
// The file commands as a script uses them: field names looked up and misspelt, exit statuses,
// "-" for standard input and output, values as export writes them, help and version.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "FieldCatalogue.h"
#include "KivoRun.h"
#include "Processes.h"
#include "ToolFiles.h"

namespace kivo::test {
namespace {

// Runs the kivo command-line program and its companion programs as child processes, then checks
// their exit statuses, their standard output and error, and the files they leave behind. Every
// test uses the FileCommands fixture. Its K helper runs kivo with the fixture's user folders, and
// its Copy helper places a writable copy of the sample configuration in a temporary directory, so
// a test can change files without touching kSample. Many tests chain commands: set followed by
// diff, diff lines parsed back into set assignments, export piped into import. Tests that need
// their own environment, a redirected stdout or another program call RunChild directly instead of
// K.
const QString kSample = QStringLiteral(KIVO_SOURCE_DIR "/samples/site-a.Kivo9");

class FileCommands : public ::testing::Test {
  protected:
    // Forwards to Kivo with the fixture's user folders. The input bytes are handed on for commands
    // given "-"; they default to empty for every other call.
    Ran K(const QStringList& arguments, const QByteArray& input = {}) const {
        return Kivo(arguments, user, input);
    }
    // A copy of the sample to change.
    QString Copy(const char* name) const {
        // gtest builds a new fixture for each test, so dir is a fresh temporary directory each
        // time and is removed when the fixture goes.
        const QString path = dir.filePath(name);
        // QFile::copy does not overwrite an existing file. Removing it first lets a test call Copy
        // with the same name repeatedly, as SetTakesWhatExportWrites does once per case.
        QFile::remove(path);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(QFile::copy(kSample, path));
        // Owner read and write only, whatever permissions the copy came out with.
        // CommandLineSlipsAreRefused later drops the write bit to test the read-only refusal.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    UserFolders user;
    QTemporaryDir dir;
};

TEST_F(FileCommands, FieldsListsTheWholeCatalogue) {
    const Ran json = K({"fields", "--json"});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    // The JSON array must list the catalogue in its own order, since entries are compared index by
    // index.
    const QJsonArray fields = QJsonDocument::fromJson(json.out.toUtf8()).array();
    const auto& catalogue = FieldCatalogue();
    ASSERT_EQ(static_cast<std::size_t>(fields.size()), catalogue.size());
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const QJsonObject field = fields[static_cast<qsizetype>(i)].toObject();
        const FieldInfo& entry = catalogue[i];
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(field["name"].toString().toStdString(), entry.name);
        EXPECT_EQ(field["caption"].toString().toStdString(), entry.caption);
        // A field without an address is written as JSON null and must match -1 in the catalogue.
        EXPECT_EQ(field["address"].isNull() ? -1 : field["address"].toInt(), entry.address);
        EXPECT_EQ(field["width"].toInt(), entry.width);
        EXPECT_EQ(field["items"].toArray().size(), static_cast<qsizetype>(entry.items.size()));
    }
    // The same fields in the table, one line each after the heading.
    const Ran table = K({"fields"});
    // One newline per field plus one for the heading: a catalogue of N fields gives N + 1
    // newlines, so no row may wrap or add blank lines.
    EXPECT_EQ(table.out.count('\n'), static_cast<qsizetype>(catalogue.size()) + 1);
    // Each row is a regular expression in which "  +" means two or more spaces of column padding.
    // The first two rows hold raw "[3]" and "[1]", which the replace calls escape; the last two
    // are already escaped, and the replacements leave them alone.
    for (const char* line : {"txtRIC[3]  +Input 1 Open RIC  +text  +642-648  +0 - 2097151 except "
                             "2007664-2007671 and 2045056-2045063",
                             "lstBaudKivo9[1]  +Port 2 baud rate  +list  +1921  +1200, 2400, 4800, "
                             "9600, 19200, 38400, 57600, 115200",
                             "txtFilterTimeConstant\\[0\\]  +Input 1 filter time constant  +text  "
                             "+ms  +2007  +0 - 2550",
                             "txtVer\\[0\\]  +Firmware version  +text, read-only  +-  +text"})
        EXPECT_TRUE(table.out.contains(QRegularExpression(
            QString::fromLatin1(line).replace("[3]", "\\[3\\]").replace("[1]", "\\[1\\]"))))
            << line << "\n"
            << table.out.left(400).toStdString();
}

struct NameCase {
    const char* what;
    // Also the expected exit status and a piece of text that standard error must contain.
    QStringList arguments; // {file} becomes a copy of the sample
    int status;
    const char* err;
};

std::string Describe(const NameCase& c) {
    return c.what;
}

// Combines the fixture with a NameCase parameter, so each row gets its own temporary directory and
// K.
class MisspeltNames : public FileCommands, public ::testing::WithParamInterface<NameCase> {};

TEST_P(MisspeltNames, GetADidYouMean) {
    const NameCase& c = GetParam();
    const QString file = Copy("site.Kivo9");
    // The file's bytes before the run, to show that a refused name changes nothing.
    const QByteArray before = FileBytes(file);
    QStringList arguments = c.arguments;
    // Substitutes the copy's path wherever "{file}" appears. Rows for the fields command contain
    // no placeholder, so for them the bytes check holds trivially.
    arguments.replaceInStrings("{file}", file);
    const Ran run = K(arguments);
    EXPECT_EQ(run.status, c.status) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.err))) << run.err.toStdString();
    EXPECT_EQ(FileBytes(file), before);
}

// All rows expect status 2. The suggestions cover a letter-case slip (txtRic for txtRIC), a
// missing letter (chkPocInv for chkPocsInv), an array used without an index (txtRIC, elements 0 to
// 34), an index past the end (txtIP[4] where 3 is the last), and a name with no close match.
INSTANTIATE_TEST_SUITE_P(
    Cases, MisspeltNames,
    ::testing::Values(
        NameCase{"set letter case", {"set", "{file}", "txtRic[3]=1"}, 2, "did you mean txtRIC[3]?"},
        NameCase{
            "set a letter off", {"set", "{file}", "chkPocInv=1"}, 2, "did you mean chkPocsInv?"},
        NameCase{"set an array without index",
                 {"set", "{file}", "txtRIC=1"},
                 2,
                 "txtRIC has elements txtRIC[0] to txtRIC[34]"},
        NameCase{
            "set an index too far", {"set", "{file}", "txtIP[4]=1"}, 2, "txtIP[0] to txtIP[3]"},
        NameCase{"fields a letter off", {"fields", "lstBaudKivo"}, 2, "did you mean lstBaudKivo9?"},
        NameCase{"fields nothing near", {"fields", "zzzzzzzzzz"}, 2, "zzzzzzzzzz: no such field"}),
    ByDescription());

TEST_F(FileCommands, DiffLinesNameFieldsThatSetTakesBack) {
    const QString a = Copy("a.Kivo9");
    const QString b = Copy("b.Kivo9");
    // Four assignments covering a text, a list, a check box and an option, all applied to b only.
    ASSERT_EQ(
        K({"set", b, "txtRIC[9]=1240", "lstBaudKivo9[1]=19200", "chkPocsInv=1", "optSynth=true"})
            .status,
        0);
    const Ran diff = K({"diff", a, b});
    // Status 4 means the files differ.
    EXPECT_EQ(diff.status, 4);
    // Each line "Caption (name): old → new" becomes name=new, which makes a equal to b.
    static const QRegularExpression line("\\(([^()]+)\\): .* → (.*)$");
    QStringList assignments;
    for (const QString& text : diff.out.split('\n', Qt::SkipEmptyParts)) {
        const auto match = line.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        assignments << match.captured(1) + '=' + match.captured(2);
    }
    // Five lines for four assignments, because setting one option also changes another.
    EXPECT_EQ(assignments.size(), 5) << diff.out.toStdString(); // optECTX goes with optSynth
    // Only the first four lines are applied. A following diff status of 0 shows that the line left
    // out is brought back by the others.
    const Ran set = K(QStringList{"set", a} + assignments.mid(0, 4));
    EXPECT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_EQ(K({"diff", a, b}).status, 0);
}

// Texts in one written form: diff prints it, set takes it back, whatever a message holds.
TEST_F(FileCommands, DiffTextsGoBackIntoSet) {
    // Messages chosen to test quoting: embedded quotes, a backslash, blanks at both ends, an "=",
    // bytes outside ASCII, a lone quote, a backslash before a quote, and the empty text.
    const char* const messages[] = {
        "say \"hi\"",
        "back\\slash",
        "  blanks at either end ",
        "a=b",
        "caf\xE9 \xC4rger",
        "\"",
        "\\\"",
        "",
    };
    const QString a = Copy("a.Kivo9");
    // b: the sample with those messages, saved as the window saves.
    const QString b = dir.filePath("b.Kivo9");
    Opened sample = Open(kSample);
    // The eight messages go into txtMsg[3] through txtMsg[10].
    for (std::size_t i = 0; i < std::size(messages); ++i)
        sample.record.txtMsg[3 + i] = messages[i];
    ASSERT_TRUE(WriteProfile(b.toStdString(), sample.record, sample.image).ok);
    // Each line "Caption (name): old → new" becomes name=new, as the README says.
    static const QRegularExpression line("\\(([^()]+)\\): .*? → (.*)$");
    // Up to three diff-then-set passes, stopping as soon as diff reports 0. If a and b still
    // differ after three, the checks on the opened file and the final diff fail.
    for (int round = 0; round < 3; ++round) {
        const Ran diff = K({"diff", a, b});
        if (diff.status == 0) break;
        // Any status other than 0 or 4 means diff itself failed, and the parsing below would be
        // meaningless.
        ASSERT_EQ(diff.status, 4) << diff.err.toStdString();
        QStringList assignments;
        for (const QString& text : diff.out.split('\n', Qt::SkipEmptyParts)) {
            const auto match = line.match(text);
            ASSERT_TRUE(match.hasMatch()) << text.toStdString();
            assignments << match.captured(1) + '=' + match.captured(2);
        }
        // Unlike DiffLinesNameFieldsThatSetTakesBack, every line is applied.
        const Ran set = K(QStringList{"set", a} + assignments);
        ASSERT_EQ(set.status, 0) << set.err.toStdString();
    }
    const Opened opened = Open(a);
    for (std::size_t i = 0; i < std::size(messages); ++i)
        EXPECT_EQ(opened.record.txtMsg[3 + i], messages[i]) << i;
    // gtest evaluates the streamed message only when the check fails, so the second diff runs only
    // to show what still differs.
    EXPECT_EQ(K({"diff", a, b}).status, 0) << K({"diff", a, b}).out.toStdString();

    // The written form, as kivo fields and set --help describe it.
    EXPECT_TRUE(K({"fields", "txtMsg[3]"}).out.contains("in double quotes"));
    // Malformed quoted values, each refused with status 2 and a reason naming the problem.
    struct Refused {
        const char* value;
        const char* why;
    } const refused[] = {
        {"\"open", "the closing quote is missing"},
        {"\"a\" b", "text after the closing quote"},
        {"\"a\\b\"", "a backslash inside quotes"},
    };
    for (const Refused& r : refused) {
        const Ran set = K({"set", a, QStringLiteral("txtMsg[3]=") + r.value});
        EXPECT_EQ(set.status, 2) << r.value;
        EXPECT_TRUE(set.err.contains(r.why)) << set.err.toStdString();
    }
}

TEST_F(FileCommands, SetTakesWhatExportWrites) {
    struct Case {
        const char* assignment;
        const char* member;
        // The value export writes for member after the assignment has been applied.
        QJsonValue exported;
    } const cases[] = {
        {"optSynth=true", "optSynth", true},  {"optSynth=false", "optSynth", false},
        {"optSynth=1", "optSynth", true},     {"optECTX=TRUE", "optSynth", false},
        {"chkPocsInv=true", "chkPocsInv", 1}, {"chkPocsInv=0", "chkPocsInv", 0},
        {"chkPocsInv=yes", "chkPocsInv", 1},  {"chkMsgSuppress=false", "chkMsgSuppress", 0},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so one assignment cannot mask another.
        const QString file = Copy("flags.Kivo9");
        const Ran set = K({"set", file, c.assignment});
        EXPECT_EQ(set.status, 0) << c.assignment << set.err.toStdString();
        const QJsonObject record =
            QJsonDocument::fromJson(K({"export", file}).out.toUtf8()).object();
        EXPECT_EQ(record[c.member], c.exported) << c.assignment;
    }
    // A word outside the accepted pairs is a refused value (2), not a command-line error (1).
    const Ran refused = K({"set", Copy("flags.Kivo9"), "optSynth=maybe"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains("is not 1/true/yes or 0/false/no"))
        << refused.err.toStdString();
}

// The statuses tested: 0 done or equal, 1 wrong command line, 2 refused file or value, 3 write
// failure, 4 differs or has problems.
TEST_F(FileCommands, ExitStatuses) {
    const QString clean = Copy("clean.Kivo9");
    const QString other = Copy("other.Kivo9");
    ASSERT_EQ(K({"set", other, "txtRIC[9]=1240"}).status, 0);
    const QString bad = dir.filePath("bad.Kivo9");
    // A file whose txtRIC[3] holds 2097152, one above the top of the 0 - 2097151 range that fields
    // shows. check reports a problem (4) rather than refusing the file.
    WriteBytes(
        bad, QByteArray::fromStdString(ConfigurationFileText(
                 {}, StartupImage([](auto& r) { r.txtRIC[3] = "2097152"; }), kBanner, kCompiled)));
    const QString broken = dir.filePath("broken.Kivo9");
    // A file with a single short section and no other content: check and diff refuse it with
    // status 2.
    WriteBytes(broken, "[EEprom]\r\nContents=00\r\n");
    struct Case {
        QStringList arguments;
        int status;
    } const cases[] = {
        {{"diff", clean, clean}, 0},
        {{"diff", clean, other}, 4},
        {{"diff", clean, broken}, 2},
        {{"diff", clean}, 1},
        {{"diff", "--bogus", clean, other}, 1},
        {{"check", clean}, 0},
        {{"check", bad}, 4},
        {{"check", broken}, 2},
        {{"check"}, 1},
        {{"set", clean, "txtRIC[3]=2097152"}, 2},
        {{"set", clean, "txtRIC[3]"}, 1},
        {{"fields", "--bogus"}, 1},
        {{"help", "bogus"}, 1},
        {{"export", clean, "-o", dir.filePath("no/x.json")}, 3},
    };
    for (const Case& c : cases) {
        const Ran run = K(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments.join(' ').toStdString() << "\n"
                                        << run.err.toStdString();
    }
    // One table of them, in the tool's help.
    const Ran help = K({"--help"});
    // Rows are matched with their leading spaces, so the table's alignment is checked too. The 130
    // row is only looked for in the help text here.
    for (const char* row : {"    0  done", "    1  wrong command line",
                            "    2  a file or value was refused; nothing was changed",
                            "    3  the unit, the link or the disk failed",
                            "    4  differs: verify", "  130  interrupted (Ctrl+C)"})
        EXPECT_TRUE(help.out.contains(row)) << row;
}

TEST_F(FileCommands, DashIsStandardInputAndOutput) {
    // export -o - | edit | import - -o new: the README's pipe.
    const Ran exported = K({"export", "-o", "-", kSample});
    ASSERT_EQ(exported.status, 0);
    QByteArray edited = exported.out.toUtf8();
    edited.replace("Site A in service", "Site B in service");
    const QString made = dir.filePath("new.Kivo9");
    // The edited JSON is read from standard input, and --base names the file the import starts
    // from.
    const Ran imported = K({"import", "-", "-o", made, "--base", kSample}, edited);
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    const Ran diff = K({"diff", kSample, made});
    // The edited message must be the only difference between the sample and the imported file.
    EXPECT_EQ(diff.out, "In-service call message (txtMsg[27]): \"Site A in service\" → \"Site B in "
                        "service\"\n");
    // export -o FILE writes what stdout would hold.
    const QString json = dir.filePath("site.json");
    ASSERT_EQ(K({"export", kSample, "-o", json}).status, 0);
    // Writing to a file and writing to standard output must produce the same bytes.
    EXPECT_EQ(FileBytes(json), exported.out.toUtf8());

    const QByteArray file = FileBytes(made);
    const Ran shown = K({"show", "-"}, file);
    EXPECT_EQ(shown.status, 0);
    EXPECT_TRUE(shown.out.contains("Site B in service"));
    // A configuration read from standard input is named "-" in the show output.
    EXPECT_TRUE(shown.out.contains("Configuration File Name  -\n"));
    EXPECT_EQ(K({"check", "-"}, file).out, "-: no problems\n");
    EXPECT_EQ(K({"diff", kSample, "-"}, file).status, 4);
    // Standard input cannot serve as both sides of a diff, so this is a command-line error (1).
    EXPECT_EQ(K({"diff", "-", "-"}, file).status, 1);
    const Ran notAFile = K({"check", "-"}, "not a configuration");
    // Text that is not a configuration, arriving on standard input, is a refused file (2).
    EXPECT_EQ(notAFile.status, 2);
}

TEST_F(FileCommands, JsonOfCheckAndDiff) {
    const QString a = Copy("a.Kivo9");
    const QString b = Copy("b.Kivo9");
    ASSERT_EQ(K({"set", b, "txtRIC[9]=1240"}).status, 0);
    const QJsonObject diff =
        QJsonDocument::fromJson(K({"diff", "--json", a, b}).out.toUtf8()).object();
    EXPECT_EQ(diff["same"], false);
    // Values keep the form they have in the file: 1240 appears as the seven-digit "0001240", and
    // the untouched entry as "0000000".
    EXPECT_EQ(diff["fields"], QJsonArray({QJsonObject{{"field", "txtRIC[9]"},
                                                      {"caption", "Input 3 Open RIC"},
                                                      {"a", "0000000"},
                                                      {"b", "0001240"}}}));
    // An empty bytes array, since every difference maps to a named field.
    EXPECT_EQ(diff["bytes"], QJsonArray());

    const QString bad = dir.filePath("bad.Kivo9");
    WriteBytes(
        bad, QByteArray::fromStdString(ConfigurationFileText(
                 {}, StartupImage([](auto& r) { r.txtRIC[4] = "2097152"; }), kBanner, kCompiled)));
    const Ran check = K({"check", "--json", bad});
    EXPECT_EQ(check.status, 4);
    const QJsonObject problems = QJsonDocument::fromJson(check.out.toUtf8()).object();
    EXPECT_EQ(problems["file"], bad);
    ASSERT_EQ(problems["problems"].toArray().size(), 1) << check.out.toStdString();
    const QJsonObject problem = problems["problems"].toArray()[0].toObject();
    EXPECT_EQ(problem["field"], "txtRIC[4]");
    EXPECT_EQ(problem["caption"], "Input 1 Close RIC");
    EXPECT_TRUE(problem["what"].toString().startsWith("2097152 may not be a valid RIC"))
        << problem["what"].toString().toStdString();
}

// Whatever goes to standard output must get there: a full disk is a failure with the reason.
TEST_F(FileCommands, OutputThatCannotBeWrittenFails) {
    const QString other = Copy("other.Kivo9");
    ASSERT_EQ(K({"set", other, "txtRIC[9]=1240"}).status, 0);
    // Every command here writes to standard output. The last one also reads standard input, which
    // receives the exported record below.
    const QStringList commands[] = {
        {"export", kSample},
        {"show", kSample},
        {"fields"},
        {"fields", "--json"},
        {"check", "--json", kSample},
        {"check", kSample},
        {"diff", kSample, other},
        {"diff", "--json", kSample, other},
        {"help"},
        {"import", "-", "-o", "-"},
    };
    const QByteArray record = K({"export", kSample}).out.toUtf8();
    for (const QStringList& arguments : commands) {
        RunOptions options;
        options.env = user.Environment();
        options.input = record;
        // On Linux, every write to /dev/full fails with "No space left on device", so each command
        // must end with status 3 and name the reason.
        options.stdoutFile = "/dev/full";
        // RunChild directly, because K offers no way to redirect standard output.
        const Ran run = RunChild(KIVO_PATH, arguments, options);
        EXPECT_EQ(run.status, 3) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("cannot write to standard output: No space left on device"))
            << run.err.toStdString();
    }
}

// -o - is standard output for every command that takes -o, or refused with the reason.
TEST_F(FileCommands, DashOutputIsStandardOutput) {
    RunOptions options;
    options.env = user.Environment();
    // Running inside dir means a file wrongly created under the name "-" would appear there, where
    // the existence checks look.
    options.workingDirectory = dir.path();
    options.input = K({"export", kSample}).out.toUtf8();
    const Ran piped = RunChild(KIVO_PATH, {"import", "-", "-o", "-", "--base", kSample}, options);
    ASSERT_EQ(piped.status, 0) << piped.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("-")));
    const QString file = dir.filePath("copy.Kivo9");
    ASSERT_EQ(K({"import", "-", "-o", file, "--base", kSample}, options.input).status, 0);
    // The piped import must match, byte for byte, the same import written to a file.
    EXPECT_EQ(piped.out.toLatin1(), FileBytes(file));
    // The imported configuration, fed back through standard input, must equal the sample it was
    // based on.
    EXPECT_EQ(K({"diff", kSample, "-"}, piped.out.toLatin1()).status, 0);

    const Ran report = RunChild(KIVO_PATH, {"report", kSample, "-o", "-"}, options);
    // report does not take "-o -" and refuses it as a command-line error rather than writing to a
    // file named "-".
    EXPECT_EQ(report.status, 1);
    EXPECT_TRUE(report.err.contains("-o - is not taken")) << report.err.toStdString();
    // set cannot edit standard input in place. It is refused, and no file named "-" is left
    // behind.
    const Ran set = RunChild(KIVO_PATH, {"set", "-", "txtRIC[3]=1"}, options);
    EXPECT_EQ(set.status, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("-")));
}

// What a script author gets wrong is refused with one line that says what was meant.
TEST_F(FileCommands, CommandLineSlipsAreRefused) {
    const QString file = Copy("file.Kivo9");
    const QByteArray before = FileBytes(file);
    struct Case {
        QStringList arguments;
        int status;
        const char* said;
    } const cases[] = {
        {{"set", file, "txtMsg[3]=a", "txtMsg[3]=b"}, 1, "txtMsg[3] is given twice"},
        {{"set", file, "optSynth=1", "txtRIC[3]=1", "optSynth=0"}, 1, "optSynth is given twice"},
        {{"export", kSample, "-o", dir.filePath("a.json"), "-o", dir.filePath("b.json")},
         1,
         "-o given 2 times"},
        {{"check", "-json", kSample}, 1, "unknown option -json; did you mean --json?"},
        {{"shwo", kSample}, 1, "kivo shwo: no such command; did you mean show? ('kivo help'"},
        {{"help", "exprot"}, 1, "no such command; did you mean export?"},
        {{"check", "-"}, 2, "kivo check: -"},
    };
    for (const Case& c : cases) {
        const Ran run = K(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
        // Messages name standard input as "-", never as a device path.
        EXPECT_FALSE(run.err.contains("/dev/stdin")) << run.err.toStdString();
        // A slip gets its one-line reason without the usage text.
        EXPECT_FALSE(run.err.contains("Usage:")) << run.err.toStdString();
    }
    // Even an unknown command with no file argument produces exactly one line on standard error.
    EXPECT_EQ(K({"shwo"}).err.count('\n'), 1);
    // Nothing the refused commands touched was written: the copy is unchanged, and neither JSON
    // output exists.
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_FALSE(QFile::exists(dir.filePath("a.json")));
    EXPECT_FALSE(QFile::exists(dir.filePath("b.json")));

    // A read-only file is refused (2), not a failure of the disk (3).
    QFile::setPermissions(file, QFile::ReadOwner);
    const Ran readOnly = K({"set", file, "txtRIC[3]=1"});
    EXPECT_EQ(readOnly.status, 2) << readOnly.err.toStdString();
    EXPECT_TRUE(readOnly.err.contains("read-only")) << readOnly.err.toStdString();
    EXPECT_EQ(FileBytes(file), before);
}

// The report of a configuration that check refuses says so, on stderr and in its header.
TEST_F(FileCommands, AReportOfARefusedConfigurationIsMarked) {
    const QString bad = dir.filePath("bad.Kivo9");
    WriteBytes(
        bad, QByteArray::fromStdString(ConfigurationFileText(
                 {}, StartupImage([](auto& r) { r.txtRIC[3] = "2097152"; }), kBanner, kCompiled)));
    const QString html = dir.filePath("bad.html");
    // A report on a file with problems still succeeds with status 0; the warning goes to standard
    // error.
    const Ran report = K({"report", bad, "-o", html});
    EXPECT_EQ(report.status, 0) << report.err.toStdString();
    EXPECT_TRUE(report.err.contains("warning: 1 problem(s)")) << report.err.toStdString();
    EXPECT_TRUE(report.err.contains("2097152")) << report.err.toStdString();
    const QString text = QString::fromUtf8(FileBytes(html));
    // The HTML header carries the same problem count as the warning.
    EXPECT_TRUE(text.contains("Not a clean configuration: 1 problem(s)")) << text.toStdString();

    const QString clean = dir.filePath("clean.html");
    const Ran fine = K({"report", kSample, "-o", clean});
    EXPECT_EQ(fine.status, 0);
    // A clean configuration gives a report with nothing on standard error.
    EXPECT_TRUE(fine.err.isEmpty()) << fine.err.toStdString();
    EXPECT_FALSE(QString::fromUtf8(FileBytes(clean)).contains("Not a clean configuration"));
}

// The window's texts need no display (over SSH, in a script).
TEST_F(FileCommands, WindowHelpAndVersionNeedNoDisplay) {
    RunOptions options;
    options.env = user.Environment();
    // Removing these variables leaves the program no display to connect to, so help and version
    // must not need one.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        options.env.remove(name);
    const Ran help = RunChild(KIVO_DOVI_PATH, {"--help"}, options);
    EXPECT_EQ(help.status, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith("Usage: kivo-dovi")) << help.out.toStdString();
    const Ran version = RunChild(KIVO_DOVI_PATH, {"--version"}, options);
    EXPECT_EQ(version.status, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, "Kivo-Dovi " KIVO_VERSION "\n");
}

// The manual pages name the folders the programs really use.
TEST_F(FileCommands, ManualPagesNameTheDataFolders) {
    // A read keeps its backup in the data folder.
    SimProcess sim({"--rate", "19200"});
    const QString out = dir.filePath("read.Kivo9");
    // A read from the simulator at 19200 baud creates the data folders the manual pages name.
    ASSERT_EQ(K({"read", "-p", sim.Device(), "-b", "19200", "-o", out}).status, 0);
    // Matches troff ".I" lines that name a path under ~/.local/share; capture 1 is the rest of the
    // path.
    static const QRegularExpression named("^\\.I ~/\\.local/share/(.*)$",
                                          QRegularExpression::MultilineOption);
    for (const char* page : {"kivo.h2m", "kivo-dovi.h2m"}) {
        const QString text =
            QString::fromUtf8(FileBytes(KIVO_SOURCE_DIR "/packaging/man/" + QString(page)));
        int paths = 0;
        for (auto it = named.globalMatch(text); it.hasNext(); ++paths) {
            // The path is rebuilt under the test user's data folder instead of the real home
            // directory.
            const QString path = user.Data() + "/" + it.next().captured(1);
            // A folder is there; a file's folder is (Kivo.dbg appears with the first fault).
            EXPECT_TRUE(QFileInfo(path.endsWith('/') ? path : QFileInfo(path).path()).isDir())
                << page << ": " << path.toStdString();
        }
        // Each page must name at least two such paths, so a page whose paths fail to match the
        // pattern is caught too.
        EXPECT_GE(paths, 2) << page;
    }
}

// Every help text: the program's name in the usage line and no line wider than 80 columns
// when stdout is not a terminal.
TEST_F(FileCommands, HelpAndVersionAreUniform) {
    QStringList commands;
    const Ran top = K({"help"});
    ASSERT_EQ(top.status, 0);
    EXPECT_EQ(top.out, K({"--help"}).out);
    // The command names are the first word of each line after "Commands:", up to the first blank
    // line.
    for (const QString& line : top.out.section("Commands:\n", 1).section("\n\n", 0, 0).split('\n'))
        commands << line.simplified().section(' ', 0, 0);
    // At least 17 commands, so a change to the layout that empties the parsed list fails here
    // instead of passing with nothing checked.
    ASSERT_GE(commands.size(), 17) << top.out.toStdString();
    std::vector<Ran> helps{top};
    for (const QString& command : commands) {
        const Ran viaHelp = K({"help", command});
        EXPECT_EQ(viaHelp.status, 0) << command.toStdString();
        // "help X" and "X --help" must print identical text.
        EXPECT_EQ(viaHelp.out, K({command, "--help"}).out) << command.toStdString();
        EXPECT_TRUE(viaHelp.out.startsWith("Usage: kivo " + command)) << command.toStdString();
        helps.push_back(viaHelp);
    }
    for (const char* program : {KIVO_SIM_PATH, KIVO_DOVI_PATH}) {
        RunOptions options;
        options.env = user.Environment();
        const Ran help = RunChild(program, {"--help"}, options);
        EXPECT_EQ(help.status, 0) << program;
        EXPECT_TRUE(help.out.startsWith("Usage: kivo-")) << help.out.left(80).toStdString();
        // The usage line's first line must name the program without a path, whatever path it was
        // started from.
        EXPECT_FALSE(help.out.section('\n', 0, 0).contains('/')) << help.out.left(80).toStdString();
        helps.push_back(help);
        const Ran version = RunChild(program, {"--version"}, options);
        EXPECT_EQ(version.status, 0);
        EXPECT_TRUE(version.out.trimmed().endsWith(" " KIVO_VERSION)) << version.out.toStdString();
    }
    EXPECT_EQ(K({"--version"}).out, "kivo " KIVO_VERSION "\n");
    // The 80-column limit applies to every help text collected above: the top-level help, each
    // command's help, and the other two programs' help.
    for (const Ran& help : helps)
        for (const QString& line : help.out.split('\n'))
            EXPECT_LE(line.size(), 80) << line.toStdString();
}

} // namespace
} // namespace kivo::test
