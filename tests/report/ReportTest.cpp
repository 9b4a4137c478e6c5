// SPDX-License-Identifier: GPL-3.0-or-later
// kivo report as a user runs it, without a display: the PDF's text holds every configured RIC
// and message, the page numbers and the image's SHA-256 on every page, on A4 or Letter; the
// XHTML is well-formed and holds the same; refusals leave no file behind.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "ConfigurationFile.h"
#include "Encode.h"
#include "ListTables.h"
#include "PdfText.h"
#include "RecordDefaults.h"
#include "Synth.h"

namespace kivo::report::test {
namespace {

// One call the fixture writes into the record: the slot indexes the record's per-slot arrays, and
// SetUp stores the RIC and message there; the tests then search both texts in the PDF and XHTML.
struct Call {
    int slot;
    const char* ric;
    const char* message;
};

// A site with calls on every kind of slot; messages with characters markup must escape.
const Call kCalls[] = {
    {SlotOpen(0), "0123456", "Main door forced"},
    {SlotClose(0), "0123457", "Main door secured"},
    {SlotToggle(1), "0200100", "Fire panel <zone 4> & sprinklers"},
    {SlotOpen(7), "1999999", "Plant room flood"},
    {kSlotComp1, "0001000", ""},
    {kSlotComp2Numeric, "0002000", ""},
    {kSlotInService, "0099999", "Site A in service"},
    {kSlotFirstUi + 5, "0300300", "UI panel six"},
};

// Result of one run of kivo; exitCode stays -1 and both outputs stay empty when the process does
// not finish in time.
struct KivoRun {
    int exitCode = -1;
    QString out, err;
};

// Starts the program at KIVO_PATH with the display variables removed and waits up to 60 seconds;
// stdout and stderr are read only after it has finished, decoded as UTF-8.
KivoRun Kivo(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // As on a machine without a display, which CI is.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    process.setProcessEnvironment(environment);
    process.start(KIVO_PATH, arguments);
    KivoRun run;
    // A run that times out or fails to start comes back with exit code -1, which fails every
    // test's exit-code check.
    if (!process.waitForFinished(60000)) return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Values unlike the start-up form's in every section: lists away from their first item, times,
// ranges, ports, the network and the UI fields.
void SetEverySection(ConfigurationRecord& r) {
    // Converts a slot number to the size_t index the record's arrays take.
    const auto k = [](int slot) { return static_cast<std::size_t>(slot); };
    r.lstFunc[k(SlotOpen(0))] = 1;
    r.lstType[k(SlotOpen(0))] = 1;
    r.lstBaud[k(SlotOpen(0))] = 2;
    r.lstFunc[k(kSlotComp2Numeric)] = 2;
    r.lstType[k(kSlotComp2Numeric)] = 1;
    r.txtRIC[k(kSlotComp2Alpha)] = "0003000";
    r.lstFunc[k(kSlotComp2Alpha)] = 3;
    r.lstBaud[k(kSlotComp2Alpha)] = 0;
    r.lstFunc[k(kSlotFirstUi + 5)] = 4;
    r.txtRepTimeOpen[0] = "30";
    r.txtRepTimeClose[0] = "60";
    r.txtFilterTimeConstant[0] = "50";
    r.txtFilterTimeConstant[7] = "120";
    // Entry 8 + m of txtRepTimeOpen is UI field m + 1, as ExpectedSections reads it; a value other
    // than "0" gives the field a full row even with no call.
    r.txtRepTimeOpen[8 + 2] = "7"; // UI field 3: a value without a call
    r.txtRepTimeOpen[8 + 5] = "42";
    r.txtInServiceTime = "120";
    r.txtComp2 = {"100", "199", "300", "399"};
    r.lstPortProtocol = {1, 2, 3, 4, 9, 14};
    r.lstPortFormat = {kFormatN81, 20, 0, 23};
    r.lstBaudKivo9 = {kRate9600, 7, 0, kRate2400};
    r.txtIP = {"192", "168", "1", "20"};
    r.txtMAC = {"50", "46", "4A", "12", "34", "56"};
}

// The report's rows as the record says they must be, part by part: each row its cells in order.
// A cell of two lines ("1\nfilter 50 ms") is one cell of the XHTML; the PDF's text shows its
// lines one above the other.
using Rows = std::vector<QStringList>;
// One heading's expected rows. HtmlRows and PdfSections both file the part before the first
// heading under the empty string, so an empty heading matches that part.
struct Section {
    QString heading; // empty: the lines above the first heading
    Rows rows;
};

// The record's strings are read as Latin-1.
QString Text(const std::string& latin1) {
    return QString::fromLatin1(latin1);
}

// Display text of a list position; at() throws std::out_of_range when the record holds a position
// past the list's end.
template <std::size_t N> QString Item(const std::array<ListItem, N>& items, int position) {
    return QString::fromLatin1(items.at(static_cast<std::size_t>(position)).text);
}

// "0" shows as "off" and any other value gets " s" appended, e.g. "30" becomes "30 s".
QString Seconds(const std::string& value) {
    return value == "0" ? QStringLiteral("off") : Text(value) + " s";
}

// A slot counts as unused only when its RIC is all zeros and its message is empty; a zero RIC with
// a message is still a call.
bool EmptySlot(const ConfigurationRecord& r, int slot) {
    const auto k = static_cast<std::size_t>(slot);
    return r.txtRIC[k] == "0000000" && r.txtMsg[k].empty();
}

// RIC, function, message, pager type and baud rate of a slot.
QStringList CallCells(const ConfigurationRecord& r, int slot) {
    // The five cells in the order the expected rows list them; an empty message is expected as
    // "(no message)".
    const auto k = static_cast<std::size_t>(slot);
    return {Text(r.txtRIC[k]), Item(kFuncItems, r.lstFunc[k]),
            r.txtMsg[k].empty() ? QStringLiteral("(no message)") : Text(r.txtMsg[k]),
            Item(kTypeItems, r.lstType[k]), Item(kBaudItems, r.lstBaud[k])};
}

// Builds every section the report must show, in page order; PdfSections finds each heading only
// after the one before it, so this order must match the report's.
std::vector<Section> ExpectedSections(const ConfigurationRecord& r, const QString& name) {
    // The MAC bytes joined with colons are expected both in the opening lines and in the network
    // section.
    QStringList mac;
    for (const std::string& byte : r.txtMAC)
        mac << Text(byte);
    std::vector<Section> sections;
    sections.push_back({"",
                        {{"Configuration file", name},
                         {"Unit firmware", Text(r.txtVer[0])},
                         {"Unit build", Text(r.txtVer[1])},
                         {"Unit MAC address", mac.join(':')}}});

    Section inputs{"Alarm inputs", {}};
    for (int n = 0; n < 8; ++n) {
        const auto i = static_cast<std::size_t>(n);
        // A two-line cell, e.g. input 1 with filter "50" gives "1\nfilter 50 ms"; HtmlRows turns a
        // br into the same newline, and PdfShowsRow looks for the second line below the first.
        const QString input =
            QStringLiteral("%1\nfilter %2 ms").arg(n + 1).arg(Text(r.txtFilterTimeConstant[i]));
        const int triggerSlots[] = {SlotOpen(n), SlotClose(n), SlotToggle(n)};
        // An input whose Open, Close and Change slots are all unused is expected as a single row.
        if (EmptySlot(r, triggerSlots[0]) && EmptySlot(r, triggerSlots[1]) &&
            EmptySlot(r, triggerSlots[2])) {
            inputs.rows.push_back({input, "No calls configured"});
            continue;
        }
        const QString triggers[] = {"Open", "Close", "Change"};
        // Change has no repeat time, so its last cell is a dash.
        const QString repeats[] = {Seconds(r.txtRepTimeOpen[i]), Seconds(r.txtRepTimeClose[i]),
                                   "—"};
        for (std::size_t t = 0; t < 3; ++t) {
            // Only the first of an input's three rows holds the input cell, so the Close and
            // Change rows are expected to start with the trigger.
            QStringList row = t == 0 ? QStringList{input} : QStringList{};
            row << triggers[t];
            if (EmptySlot(r, triggerSlots[t]))
                row << "Not used";
            else
                row << CallCells(r, triggerSlots[t]) << repeats[t];
            inputs.rows.push_back(row);
        }
    }
    sections.push_back(inputs);

    // Joins two consecutive txtComp2 values; with {"100", "199", "300", "399"}, position 0 gives
    // "100 to 199" and position 2 gives "300 to 399".
    const auto range = [&](std::size_t first) {
        return Text(r.txtComp2[first]) + " to " + Text(r.txtComp2[first + 1]);
    };
    sections.push_back(
        {"Comp 1, Comp 2 and in-service call",
         {QStringList{"Comp 1 base ID"} + CallCells(r, kSlotComp1) + QStringList{"—"},
          QStringList{"Comp 2 numeric base ID"} + CallCells(r, kSlotComp2Numeric) +
              QStringList{range(0)},
          QStringList{"Comp 2 alpha base ID"} + CallCells(r, kSlotComp2Alpha) +
              QStringList{range(2)},
          QStringList{"In-service call"} + CallCells(r, kSlotInService) +
              QStringList{Seconds(r.txtInServiceTime)}}});

    Section ports{"Serial ports", {}};
    // The six ports' fixed kinds; only the first four take a rate and a format, and the last two
    // are expected to show dashes in those cells.
    const QString kinds[] = {"RS232",           "RS232",         "RS485",
                             "Expansion RS232", "Extension USB", "Extension LAN"};
    for (std::size_t i = 0; i < 6; ++i) {
        const bool line = i < 4;
        // Ports are numbered from 1 and list positions are looked up in the record's arrays by
        // port index.
        ports.rows.push_back({QString::number(i + 1), kinds[i],
                              line ? Item(kRateItems, r.lstBaudKivo9[i]) : "—",
                              line ? Item(kFormatItems, r.lstPortFormat[i]) : "—",
                              Item(kProtocolItems, r.lstPortProtocol[i])});
    }
    sections.push_back(ports);

    QStringList ip;
    for (const std::string& part : r.txtIP)
        ip << Text(part);
    sections.push_back(
        {"Network and transmitter",
         {{"IP address", ip.join('.')},
          {"MAC address", mac.join(':')},
          {"Transmitter type", r.optSynth ? "Synth-Tx" : "ECTX"},
          {"Frequency", r.optSynth ? QString::fromStdString(FormatFrequency(r.TxFrequency)) + " MHz"
                                   : "set in the ECTX transmitter"},
          {"Channel spacing", r.optSynth && r.optChanSpace >= 0
                                  ? QString::number(r.ChannelSpacing / 1000.0, 'f', 2) + " kHz"
                                  : "—"}}});

    Section ui{"UI fields", {}};
    for (int m = 0; m < 6; ++m) {
        const int slot = kSlotFirstUi + m;
        // UI field m's value follows the eight inputs' entries in txtRepTimeOpen.
        const std::string& value = r.txtRepTimeOpen[static_cast<std::size_t>(8 + m)];
        // A UI row reads "Not used" only when its slot is unused and its value is "0";
        // SetEverySection's field 3 (value "7") and field 6 (a call and "42") both get full rows.
        if (EmptySlot(r, slot) && value == "0")
            ui.rows.push_back({QString::number(m + 1), "Not used"});
        else
            ui.rows.push_back(QStringList{QString::number(m + 1)} + CallCells(r, slot) +
                              QStringList{Text(value)});
    }
    sections.push_back(ui);
    return sections;
}

// The XHTML's table rows, each its cells' texts, by the heading above them.
std::map<QString, Rows> HtmlRows(const QString& path) {
    // A file that cannot be opened only fails the expectation; parsing still runs, and no rows are
    // expected to come from it.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    std::map<QString, Rows> rows;
    QString heading;
    QString headingText;
    bool inHeading = false;
    // A stack of open rows: a tr inside a cell of another row pushes a new row, and cells and text
    // go to the innermost row until its end tag pops it, so inner and outer rows are both
    // recorded.
    std::vector<QStringList> open; // rows inside rows (the pairs tables side by side)
    while (!xml.atEnd()) {
        xml.readNext();
        // The element's local name, compared with UTF-16 literals.
        const QStringView tag = xml.name();
        if (xml.isStartElement()) {
            if (tag == u"h2") {
                inHeading = true;
                headingText.clear();
            } else if (tag == u"tr") {
                open.emplace_back();
            } else if ((tag == u"td" || tag == u"th") && !open.empty()) {
                open.back() << QString();
            } else if (tag == u"br" && !open.empty() && !open.back().isEmpty()) {
                // A br adds a newline to the current cell, matching the "\n" of ExpectedSections'
                // two-line cells; a br before any cell is dropped.
                open.back().last() += '\n';
            }
        } else if (xml.isEndElement()) {
            if (tag == u"h2") {
                inHeading = false;
                // The heading stays current after its end tag, so every row up to the next h2 is
                // filed under it; rows before any h2 go under the empty heading.
                heading = headingText.simplified();
            } else if (tag == u"tr" && !open.empty()) {
                QStringList row;
                for (const QString& cell : open.back())
                    row << cell.trimmed();
                rows[heading].push_back(row);
                open.pop_back();
            }
        } else if (xml.isCharacters()) {
            // Heading text is gathered apart from the rows and simplified at the end tag, so line
            // breaks or markup inside the h2 still give one heading string.
            if (inHeading)
                headingText += xml.text();
            else if (!open.empty() && !open.back().isEmpty())
                open.back().last() += xml.text();
        }
    }
    // A parse error fails the test, but the rows read before it are still returned.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return rows;
}

// True when `row` holds `cells` one after the other.
bool HoldsInOrder(const QStringList& row, const QStringList& cells) {
    // Tries every start position; the cells must be adjacent, e.g. row {a, b, c, d} holds {b, c}
    // but not {b, d}, and an empty list is held by any row.
    for (qsizetype start = 0; start + cells.size() <= row.size(); ++start)
        if (row.mid(start, cells.size()) == cells) return true;
    return false;
}

// The PDF's text split at the section headings; a heading's text runs to the next heading.
std::map<QString, QString> PdfSections(const QString& text, const std::vector<Section>& sections) {
    // Text before the first heading found is stored under the empty key, which the untitled
    // Section uses.
    std::map<QString, QString> parts;
    qsizetype from = 0;
    QString heading;
    for (const Section& section : sections) {
        // The untitled section has no heading line to search for.
        if (section.heading.isEmpty()) continue;
        // The heading must fill a line on its own apart from whitespace, so the same words inside
        // a row do not split the text there.
        const QRegularExpression line("^\\s*" + QRegularExpression::escape(section.heading) +
                                          "\\s*$",
                                      QRegularExpression::MultilineOption);
        // The search starts after the previous heading's line, so headings are only found in the
        // order of `sections`.
        const QRegularExpressionMatch found = line.match(text, from);
        EXPECT_TRUE(found.hasMatch()) << "no heading " << section.heading.toStdString();
        // When a heading is missing, its key never appears, so its rows are checked against empty
        // text; the previous heading's part then runs on to the next heading found.
        if (!found.hasMatch()) continue;
        // Each heading found closes the part of the heading before it.
        parts[heading] = text.mid(from, found.capturedStart() - from);
        heading = section.heading;
        from = found.capturedEnd();
    }
    // The last heading's part runs to the end of the text.
    parts[heading] = text.mid(from);
    return parts;
}

// Whether the PDF's text shows a row: its cells side by side on one line, in order, where a
// cell too wide for its column (or of two lines) starts with one word or more and goes on below,
// on the next lines, in its column.
bool PdfShowsRow(const QString& part, const QStringList& cells) {
    // Each cell's words, after runs of whitespace and the newline of two-line cells are collapsed
    // to single spaces.
    std::vector<QStringList> words;
    QStringList starts;
    for (const QString& cell : cells) {
        words.push_back(cell.simplified().split(' '));
        const QStringList& w = words.back();
        QString more;
        // Builds nested optional groups so that only a cell's first word is required on the row's
        // line, e.g. "Main door forced" gives "Main(?:[ ]door(?:[ ]forced)?)?", matching "Main",
        // "Main door" or all three.
        for (qsizetype i = w.size() - 1; i > 0; --i)
            more = "(?:[ ]" + QRegularExpression::escape(w[i]) + more + ")?";
        // Each cell's start is one capture group, so group c + 1 shows how many of cell c's words
        // appear on the matched line.
        starts << "(" + QRegularExpression::escape(w[0]) + more + ")";
    }
    // Cells are separated by spaces only, so the whole row's starts must be on one line; the match
    // must begin at a line start or after a space and end before a space or the line's end, so it
    // never starts or stops inside a word.
    const QRegularExpression row("(?:^|[ ])" + starts.join("[ ]+") + "(?=[ ]|$)",
                                 QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(part); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype lineEnd = part.indexOf('\n', match.capturedEnd());
        // Up to three lines after the matched line, collapsed to single spaces; section 0 of the
        // text from the newline is empty, so sections 1 to 3 are the next lines.
        const QString below =
            lineEnd < 0 ? QString() : part.mid(lineEnd).section('\n', 1, 3).simplified();
        bool whole = true;
        for (std::size_t c = 0; c < words.size(); ++c) {
            // Counts the words shown on the row's line; the remaining words of the cell must
            // appear below as one run, e.g. "1 filter 50 ms" shown as "1" needs "filter 50 ms"
            // below.
            const auto shown = match.captured(static_cast<int>(c) + 1).split(' ').size();
            const QString rest = words[c].mid(shown).join(' ');
            whole = whole && (rest.isEmpty() || below.contains(rest));
        }
        // Every match in the part is tried, and the first whose cells are all complete proves the
        // row.
        if (whole) return true;
    }
    return false;
}

QString Shown(const QStringList& cells) {
    // Failure-message form of a row: cells joined by " | ", with a two-line cell's newline shown
    // as a space.
    return "[" + cells.join(" | ").replace('\n', ' ') + "]";
}

class ReportTest : public ::testing::Test {
  protected:
    // Writes site-a with the kCalls calls on start-up values, then site-b with the same calls and
    // every section changed; each file is read back, so the checksum and the expected rows come
    // from what the files hold.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ConfigurationRecord r = StartupRecord();
        for (const Call& call : kCalls) {
            r.txtRIC[static_cast<std::size_t>(call.slot)] = call.ric;
            r.txtMsg[static_cast<std::size_t>(call.slot)] = call.message;
        }
        // The first two version strings are expected in the report's opening lines.
        r.txtVer = {"Trelliwave Mk9 Version 3.10", "Compiled on 04/03/2024", ""};
        config = folder.filePath("site-a.Kivo9");
        EepromImage image{};
        // This image only receives WriteProfile's output; the checksum is taken from the file read
        // back below.
        ASSERT_TRUE(WriteProfile(config.toStdString(), r, image).ok);
        // The checksum is the image's as the file holds it.
        EepromImage stored{};
        ConfigurationRecord read = StartupRecord();
        ASSERT_TRUE(ReadProfile(config.toStdString(), stored, read).ok);
        // The same site with every part of the report away from the start-up form; its record
        // as the file holds it.
        SetEverySection(r);
        everySection = folder.filePath("site-b.Kivo9");
        EepromImage fullImage{};
        const FileResult written = WriteProfile(everySection.toStdString(), r, fullImage);
        ASSERT_TRUE(written.ok) << written.error;
        ASSERT_TRUE(ReadProfile(everySection.toStdString(), fullImage, record).ok);
        // SHA-256 over the first 4096 bytes of site-a's stored image, as lowercase hex, searched
        // as plain text in the outputs.
        checksum = QString::fromLatin1(QCryptographicHash::hash(QByteArrayView(stored.data(), 4096),
                                                                QCryptographicHash::Sha256)
                                           .toHex());
    }

    // Removed with everything in it when the fixture is destroyed.
    QTemporaryDir folder;
    QString config;
    QString checksum;
    QString everySection;
    // Starts as the start-up record and is replaced by site-b's contents in SetUp.
    ConfigurationRecord record = StartupRecord(); // everySection's
};

TEST_F(ReportTest, ThePdfHoldsEveryCallPageNumbersAndTheChecksum) {
    const QString pdf = folder.filePath("site-a.pdf");
    const KivoRun run = Kivo({"report", config, "-o", pdf, "--paper", "a4"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "");
    const QString text = PdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the report";
    for (const Call& call : kCalls) {
        EXPECT_TRUE(text.contains(call.ric)) << call.ric;
        EXPECT_TRUE(text.contains(call.message)) << call.message;
    }
    EXPECT_TRUE(text.contains("site-a.Kivo9"));
    EXPECT_TRUE(text.contains("Trelliwave Mk9 Version 3.10"));
    EXPECT_TRUE(text.contains("50:46:4A:00:00:00"));
    // Page count from the text after "Pages:" in PdfInfo's output, up to the line's end; toInt
    // gives 0 when the label is missing, which fails the next check.
    const int pages = PdfInfo(pdf).section("Pages:", 1).section('\n', 0, 0).trimmed().toInt();
    ASSERT_GE(pages, 1);
    for (int page = 1; page <= pages; ++page)
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << page;
    // The checksum in the footer of every page, and once more on the first.
    EXPECT_EQ(text.count(checksum), pages + 1);
    // The paper size is checked in PdfInfo's output, where A4 appears in parentheses.
    EXPECT_TRUE(PdfInfo(pdf).contains("(A4)"));
}

// Each row is looked for only in the text under its own heading, so a row that appears only under
// another heading fails.
TEST_F(ReportTest, ThePdfShowsEverySectionsRowsAsTheRecordHasThem) {
    const QString pdf = folder.filePath("site-b.pdf");
    const KivoRun run = Kivo({"report", everySection, "-o", pdf, "--paper", "a4"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString text = PdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the report";
    const std::vector<Section> sections = ExpectedSections(record, "site-b.Kivo9");
    const std::map<QString, QString> parts = PdfSections(text, sections);
    for (const Section& section : sections) {
        SCOPED_TRACE(section.heading.toStdString());
        // A section whose heading was not found is checked against empty text, failing each of its
        // rows.
        const QString part = parts.count(section.heading) ? parts.at(section.heading) : "";
        for (const QStringList& row : section.rows) {
            EXPECT_TRUE(PdfShowsRow(part, row)) << "no row " << Shown(row).toStdString() << " in:\n"
                                                << part.toStdString();
        }
    }
}

// Each expected row must appear as adjacent cells of some row under the same heading; extra cells
// around it are allowed, as in the outer row of side-by-side tables.
TEST_F(ReportTest, TheHtmlShowsEverySectionsRowsAsTheRecordHasThem) {
    const QString html = folder.filePath("site-b.html");
    const KivoRun run = Kivo({"report", everySection, "-o", html});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::map<QString, Rows> rows = HtmlRows(html);
    for (const Section& section : ExpectedSections(record, "site-b.Kivo9")) {
        SCOPED_TRACE(section.heading.toStdString());
        const Rows found = rows.count(section.heading) ? rows.at(section.heading) : Rows{};
        for (const QStringList& expected : section.rows) {
            const bool held = std::any_of(found.begin(), found.end(), [&](const QStringList& row) {
                return HoldsInOrder(row, expected);
            });
            EXPECT_TRUE(held) << "no row " << Shown(expected).toStdString();
        }
    }
}

TEST_F(ReportTest, LetterPaper) {
    const QString pdf = folder.filePath("site-a.pdf");
    // The same site-a report on letter paper; the page size appears in parentheses in PdfInfo's
    // output.
    ASSERT_EQ(Kivo({"report", config, "-o", pdf, "--paper", "letter"}).exitCode, 0);
    EXPECT_TRUE(PdfInfo(pdf).contains("(letter)")) << PdfInfo(pdf).toStdString();
}

TEST_F(ReportTest, TheHtmlIsWellFormedAndHoldsTheSame) {
    const QString html = folder.filePath("site-a.html");
    const KivoRun run = Kivo({"report", config, "-o", html});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile file(html);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString text;
    // Gathering only character data checks that the whole file parses and gives text with entities
    // decoded, so "<zone 4> & sprinklers" is found as written in kCalls.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) text += xml.text();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line "
                                 << xml.lineNumber();
    for (const Call& call : kCalls) {
        EXPECT_TRUE(text.contains(call.ric)) << call.ric;
        EXPECT_TRUE(text.contains(call.message)) << call.message;
    }
    EXPECT_TRUE(text.contains(checksum));
}

// Each refused run must exit with its code and print an error, and out.pdf must not exist after
// any of them; by the cases, 1 is bad arguments, 2 an unreadable configuration and 3 an output
// that cannot be written.
TEST_F(ReportTest, RefusalsLeaveNoFile) {
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
    };
    const QString pdf = folder.filePath("out.pdf");
    const Case cases[] = {
        {"no output", {"report", config}, 1},
        {"another extension", {"report", config, "-o", folder.filePath("out.txt")}, 1},
        {"an unknown paper", {"report", config, "-o", pdf, "--paper", "a3"}, 1},
        {"a missing file", {"report", folder.filePath("none.Kivo9"), "-o", pdf}, 2},
        {"an unwritable folder", {"report", config, "-o", folder.filePath("no/out.pdf")}, 3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const KivoRun run = Kivo(test.arguments);
        EXPECT_EQ(run.exitCode, test.exitCode);
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

} // namespace
} // namespace kivo::report::test

int main(int argc, char** argv) {
    // A QCoreApplication exists for the whole run, for the Qt classes the tests use.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
