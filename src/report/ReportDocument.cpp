// SPDX-License-Identifier: GPL-3.0-or-later
// The report's content as XHTML: one table per part of the configuration, values as the
// window shows them (list items by their text), texts escaped.
#include <QLocale>
#include <QStringList>

#include "FieldCatalogue.h"
#include "ImageChecksum.h"
#include "ListTables.h"
#include "Report.h"
#include "Synth.h"

namespace kivo::report {

namespace {

// UiFields reads its values from txtRepTimeOpen at kInputs + m, after these inputs' own entries.
constexpr int kInputs = 8;
constexpr int kUiFields = 6;

// XML keeps no control characters; the unit's messages could hold some.
QString Escaped(const QString& text) {
    QString clean = text;
    for (QChar& ch : clean)
        if (ch.unicode() < 0x20 || (ch.unicode() >= 0x7F && ch.unicode() < 0xA0))
            ch = QChar(0xFFFD);
    return clean.toHtmlEscaped();
}

// Builds the document as one growing string over a record it references, so the record must
// outlive it. Only Value and Message escape their text. Heading, Open, Row, SpanRow, Pairs and Raw
// insert their arguments as they are, so callers pass escaped text or markup.
class Html {
  public:
    explicit Html(const ConfigurationRecord& r) : r_(r) {}

    // A field as the window shows it, escaped.
    QString Value(FieldId id, int index = 0) const {
        // Shows the catalogue's Display text read as Latin-1, the same value the window shows for
        // that field.
        return Escaped(QString::fromLatin1(CatalogueEntry(id, index).Display(r_)));
    }
    bool EmptySlot(int slot) const {
        const auto k = static_cast<std::size_t>(slot);
        // A slot is shown as unused only when both its RIC equals this literal and its message is
        // empty. Either one set makes the slot show.
        return r_.txtRIC[k] == "0000000" && r_.txtMsg[k].empty();
    }
    QString Message(int slot) const {
        // The placeholder is markup and must not be escaped again.
        const QString text = Value(FieldId::txtMsg, slot);
        return text.isEmpty() ? QStringLiteral("<span class=\"none\">(no message)</span>") : text;
    }

    void Heading(const QString& text) { out_ += "<h2>" + text + "</h2>\n"; }
    // A table whose header row repeats on every page it runs onto.
    void Open(const QStringList& headers) {
        out_ += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\"><thead><tr>";
        for (const QString& h : headers)
            out_ += "<th>" + h + "</th>";
        out_ += "</tr></thead>\n";
    }
    void Row(const QStringList& cells) {
        out_ += "<tr>";
        for (const QString& c : cells)
            out_ += "<td>" + c + "</td>";
        out_ += "</tr>\n";
    }
    // A row whose first cell names it and whose second spans the rest.
    void SpanRow(const QString& first, const QString& rest, int span) {
        // span must cover every column after the first. UiFields passes 6: five call columns plus
        // Value.
        out_ += "<tr><td>" + first + "</td><td class=\"none\" colspan=\"" + QString::number(span) +
                "\">" + rest + "</td></tr>\n";
    }
    void Close() { out_ += "</table>\n"; }
    // Label and value pairs, two columns.
    void Pairs(const QList<QPair<QString, QString>>& pairs) {
        out_ += "<table class=\"pairs\" cellspacing=\"0\" cellpadding=\"3\">";
        for (const auto& [label, value] : pairs)
            out_ += "<tr><td class=\"label\">" + label + "</td><td>" + value + "</td></tr>";
        out_ += "</table>\n";
    }
    // The five values of a message slot, and more cells after them.
    QStringList Call(int slot, const QStringList& more = {}) const {
        // Cell order follows kCallHeaders. more supplies the table's last column.
        return QStringList{Value(FieldId::txtRIC, slot), Value(FieldId::lstFunc, slot),
                           Message(slot), Value(FieldId::lstType, slot),
                           Value(FieldId::lstBaud, slot)} +
               more;
    }
    void Raw(const QString& text) { out_ += text; }
    QString Text() const { return out_; }

  private:
    const ConfigurationRecord& r_;
    QString out_;
};

const QStringList kCallHeaders = {"RIC", "Function", "Message", "Pager type", "Baud rate"};

// Works on the displayed text: "0" becomes "off" and "30" becomes "30 s".
QString Seconds(const QString& value) {
    return value == QLatin1String("0") ? QStringLiteral("off") : value + " s";
}

// Each input has eight columns: Input, Trigger, five call columns and Repeat. If all three trigger
// slots are empty, one row spans seven columns. Otherwise each trigger gets a row, and an unused
// trigger spans six columns covering the call columns and Repeat.
void Inputs(Html& h) {
    h.Heading("Alarm inputs");
    h.Open(QStringList{"Input", "Trigger"} + kCallHeaders + QStringList{"Repeat"});
    static const char* const kTriggers[] = {"Open", "Close", "Change"};
    for (int n = 0; n < kInputs; ++n) {
        const QString input = QStringLiteral("<b>%1</b><br/><span class=\"small\">filter %2 "
                                             "ms</span>")
                                  .arg(n + 1)
                                  .arg(h.Value(FieldId::txtFilterTimeConstant, n));
        const int triggerSlots[] = {SlotOpen(n), SlotClose(n), SlotToggle(n)};
        if (h.EmptySlot(triggerSlots[0]) && h.EmptySlot(triggerSlots[1]) &&
            h.EmptySlot(triggerSlots[2])) {
            h.Raw("<tr><td>" + input +
                  "</td><td class=\"none\" colspan=\"7\">No calls configured</td></tr>\n");
            continue;
        }
        for (int t = 0; t < 3; ++t) {
            // The input's cell spans its three triggers.
            const QString first = t == 0 ? "<td rowspan=\"3\">" + input + "</td>" : QString();
            // Open and Close each have their own repeat time. Change has none, so it shows a dash.
            const QString repeat = t == 0   ? Seconds(h.Value(FieldId::txtRepTimeOpen, n))
                                   : t == 1 ? Seconds(h.Value(FieldId::txtRepTimeClose, n))
                                            : QStringLiteral("—");
            QString cells = "<td>" + QString::fromLatin1(kTriggers[t]) + "</td>";
            if (h.EmptySlot(triggerSlots[t]))
                cells += "<td class=\"none\" colspan=\"6\">Not used</td>";
            else
                for (const QString& cell : h.Call(triggerSlots[t], {repeat}))
                    cells += "<td>" + cell + "</td>";
            h.Raw("<tr>" + first + cells + "</tr>\n");
        }
    }
    h.Close();
}

// The last column holds either the Comp 2 range (txtComp2 entries 0–1 for numeric, 2–3 for alpha)
// or the in-service repeat time. Comp 1 has neither.
void Protocols(Html& h, const ConfigurationRecord&) {
    h.Heading("Comp 1, Comp 2 and in-service call");
    h.Open(QStringList{"Call"} + kCallHeaders + QStringList{"Range / repeat"});
    h.Row(QStringList{"Comp 1 base ID"} + h.Call(kSlotComp1, {"—"}));
    h.Row(QStringList{"Comp 2 numeric base ID"} +
          h.Call(kSlotComp2Numeric,
                 {h.Value(FieldId::txtComp2, 0) + " to " + h.Value(FieldId::txtComp2, 1)}));
    h.Row(QStringList{"Comp 2 alpha base ID"} +
          h.Call(kSlotComp2Alpha,
                 {h.Value(FieldId::txtComp2, 2) + " to " + h.Value(FieldId::txtComp2, 3)}));
    h.Row(QStringList{"In-service call"} +
          h.Call(kSlotInService, {Seconds(h.Value(FieldId::txtInServiceTime))}));
    h.Close();
}

// Only the first four ports have a rate and format of their own. Each of the six shows its
// protocol.
void Ports(Html& h) {
    h.Heading("Serial ports");
    h.Open({"Port", "Kind", "Baud rate", "Format", "Protocol"});
    static const char* const kKinds[] = {"RS232",           "RS232",         "RS485",
                                         "Expansion RS232", "Extension USB", "Extension LAN"};
    for (int i = 0; i < 6; ++i) {
        const bool line = i < 4; // ports 5 and 6 have no rate or format of their own
        h.Row({QString::number(i + 1), kKinds[i],
               line ? h.Value(FieldId::lstBaudKivo9, i) : QStringLiteral("—"),
               line ? h.Value(FieldId::lstPortFormat, i) : QStringLiteral("—"),
               h.Value(FieldId::lstPortProtocol, i)});
    }
    h.Close();
}

// Joins the six txtMAC values with colons, each as Display shows it.
QString Mac(const Html& h) {
    QStringList bytes;
    for (int i = 0; i < 6; ++i)
        bytes << h.Value(FieldId::txtMAC, i);
    return bytes.join(':');
}

// A two-cell outer table keeps the address pairs and transmitter pairs side by side.
void NetworkAndTransmitter(Html& h, const ConfigurationRecord& r) {
    QStringList ip;
    for (int i = 0; i < 4; ++i)
        ip << h.Value(FieldId::txtIP, i);
    h.Heading("Network and transmitter");
    const bool synth = r.optSynth;
    QString spacing = QStringLiteral("—");
    // A negative optChanSpace leaves the dash. Otherwise ChannelSpacing/1000 is printed with two
    // decimals in the C locale, so 12500 gives "12.50 kHz" with a point whatever the system
    // locale.
    if (r.optChanSpace >= 0)
        spacing = QLocale::c().toString(r.ChannelSpacing / 1000.0, 'f', 2) + " kHz";
    // One row of two columns, which a page break does not cut.
    h.Raw("<table class=\"pairs\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
          "<td width=\"50%\">");
    h.Pairs({{"IP address", ip.join('.')}, {"MAC address", Mac(h)}});
    h.Raw("</td><td width=\"50%\">");
    h.Pairs({
        {"Transmitter type", synth ? QStringLiteral("Synth-Tx") : QStringLiteral("ECTX")},
        {"Frequency", synth ? QString::fromStdString(FormatFrequency(r.TxFrequency)) + " MHz"
                            : QStringLiteral("set in the ECTX transmitter")},
        {"Channel spacing", synth ? spacing : QStringLiteral("—")},
    });
    h.Raw("</td></tr></table>\n");
}

// Each UI field uses slot kSlotFirstUi + m and its raw value, not passed through Seconds. The row
// reads "Not used" only when the slot is empty and the value is "0".
void UiFields(Html& h) {
    h.Heading("UI fields");
    h.Open(QStringList{"Field"} + kCallHeaders + QStringList{"Value"});
    for (int m = 0; m < kUiFields; ++m) {
        const int slot = kSlotFirstUi + m;
        const QString name = QString::number(m + 1);
        const QString value = h.Value(FieldId::txtRepTimeOpen, kInputs + m);
        if (h.EmptySlot(slot) && value == QLatin1String("0"))
            h.SpanRow(name, "Not used", 6);
        else
            h.Row(QStringList{name} + h.Call(slot, {value}));
    }
    h.Close();
}

// Placed inside the head's style element. Font lists fall back to Arial, Helvetica and generic
// families.
const char* const kStyle = R"(
body { font-family: 'DejaVu Sans', Arial, Helvetica, sans-serif; font-size: 9pt; color: #000; }
h1 { font-size: 16pt; margin-bottom: 2pt; }
h2 { font-size: 11.5pt; margin-top: 14pt; margin-bottom: 4pt; color: #1f3a60; }
table { border-collapse: collapse; margin-bottom: 4pt; }
th { background-color: #dfe6ef; border: 1px solid #8c9aab; text-align: left; font-weight: bold; }
td { border: 1px solid #b4bcc6; vertical-align: top; }
table.pairs td { border: none; }
td.label { font-weight: bold; padding-right: 12pt; white-space: nowrap; }
.hash { font-family: 'DejaVu Sans Mono', monospace; font-size: 8pt; }
.none { color: #6b6b6b; font-style: italic; }
.small { font-size: 7.5pt; color: #444; }
.subtitle { color: #444; margin-top: 0; }
)";

} // namespace

// The same digest the provisioning log writes as config_sha256, so a report can be matched to log
// lines as well as to files.
QString ImageChecksum(const EepromImage& image) {
    return QString::fromStdString(ImageSha256(image));
}

// The name is escaped once and reused for title, subtitle and first row. The date uses the C
// locale and a fixed pattern, so it reads the same on every system.
QString ReportHtml(const ReportSource& source) {
    const ConfigurationRecord& r = source.record;
    Html h(r);
    const QString name = Escaped(source.name);
    h.Raw("<!DOCTYPE html>\n"
          "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"/>\n<title>"
          "Kivo9 commissioning report: " +
          name + "</title>\n<style type=\"text/css\">" + kStyle + "</style>\n</head>\n<body>\n");
    h.Raw("<h1>Kivo9 commissioning report</h1>\n<p class=\"subtitle\">" + name + "</p>\n");
    QList<QPair<QString, QString>> about = {
        {"Configuration file", name},
        {"Report made", Escaped(QLocale::c().toString(source.date, "yyyy-MM-dd HH:mm"))},
        {"Checksum (SHA-256)", "<span class=\"hash\">" + ImageChecksum(source.image) + "</span>"},
    };
    if (!source.problems.isEmpty()) {
        QStringList lines;
        for (const QString& problem : source.problems)
            lines << Escaped(problem);
        // The count comes from the problems list, each problem on its own escaped line.
        about.append(
            {"Warning",
             QStringLiteral("<strong>Not a clean configuration: %1 problem(s), for which a "
                            "write refuses it:</strong><br/>")
                     .arg(source.problems.size()) +
                 lines.join(QStringLiteral("<br/>"))});
    }
    // Version lines are there when the configuration was read from a unit.
    if (!r.txtVer[0].empty()) {
        // The MAC address row appears only with the version lines. The build row also needs the
        // second line.
        about.append({"Unit firmware", h.Value(FieldId::txtVer, 0)});
        if (!r.txtVer[1].empty()) about.append({"Unit build", h.Value(FieldId::txtVer, 1)});
        about.append({"Unit MAC address", Mac(h)});
    }
    // The about table comes before the five sections, which follow in a fixed order.
    h.Pairs(about);
    Inputs(h);
    Protocols(h, r);
    Ports(h);
    NetworkAndTransmitter(h, r);
    UiFields(h);
    h.Raw("</body>\n</html>\n");
    return h.Text();
}

} // namespace kivo::report
