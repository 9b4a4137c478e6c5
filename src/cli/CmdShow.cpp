// SPDX-License-Identifier: GPL-3.0-or-later
// kivo show FILE.Kivo9: the configuration of a file for a person, in the window's captions.
#include <array>

#include "CliSupport.h"
#include "Commands.h"
#include "ConfigurationText.h"
#include "FieldCatalogue.h"
#include "ListTables.h"
#include "Synth.h"
#include "TextTable.h"

namespace kivo::cli {

namespace {

using Rows = QList<QStringList>;

// Turns record text into a QString through FromRecordText.
QString Text(const std::string& text) {
    return FromRecordText(text);
}
// Joins the value and the unit with a space: "250" with "ms" gives "250 ms".
QString WithUnit(const std::string& text, const char* unit) {
    return Text(text) + ' ' + QString::fromLatin1(unit);
}
// Any nonzero value prints "yes".
QString YesNo(int checked) {
    return checked ? QStringLiteral("yes") : QStringLiteral("no");
}
// A list field as the window shows it: the selected item's text.
QString Shown(const ConfigurationRecord& record, FieldId id, int index) {
    // Looks up the catalogue entry for the field and index and shows the selected item's text
    // rather than its stored number.
    return Text(CatalogueEntry(id, index).Display(record));
}

QString Section(const QString& title, const Rows& rows) {
    // The title line, then the aligned rows, then an empty line that separates it from the next
    // section.
    return title + '\n' + AlignColumns(rows) + '\n';
}

// Function, type and baud of a message slot.
QStringList CallCodes(const ConfigurationRecord& r, int slot) {
    // Gives the Function, Type and Baud columns used by both the contacts table and the calls
    // table.
    return {Shown(r, FieldId::lstFunc, slot), Shown(r, FieldId::lstType, slot),
            Shown(r, FieldId::lstBaud, slot)};
}

QString General(const QString& path, const ConfigurationRecord& r) {
    // The second and third version lines go under an empty caption, so they read as more lines of
    // the firmware version.
    return Section(QStringLiteral("General"),
                   {{QStringLiteral("Configuration File Name"), path},
                    {QStringLiteral("Kivo9 Firmware Version"), Text(r.txtVer[0])},
                    {QString(), Text(r.txtVer[1])},
                    {QString(), Text(r.txtVer[2])}});
}

QString Contacts(const ConfigurationRecord& r) {
    // The three trigger captions, in the same order as the open, close and toggle slots below.
    static constexpr std::array<const char*, 3> kTriggers{"Normally Closed - Trigger on Open",
                                                          "Normally Open - Trigger on Close",
                                                          "Trigger on Change"};
    Rows rows{{"Input", "Filter Time Constant", "Trigger", "RIC", "Function", "Type", "Baud",
               "Repeat", "Message"}};
    // The number of inputs is the size of txtRepTimeClose.
    for (int n = 0; n < static_cast<int>(r.txtRepTimeClose.size()); ++n) { // the inputs
        const std::array<int, 3> inputSlots{SlotOpen(n), SlotClose(n), SlotToggle(n)};
        // The open row shows the open repeat time and the close row the close repeat time. The
        // toggle row has no repeat time.
        const std::array<QString, 3> repeats{WithUnit(r.txtRepTimeOpen[n], "s"),
                                             WithUnit(r.txtRepTimeClose[n], "s"), QString()};
        for (std::size_t t = 0; t < inputSlots.size(); ++t) {
            const int k = inputSlots[t];
            const bool first = t == 0;
            // The input number and filter time appear only on an input's first row, so its three
            // rows read as one group.
            rows.append(QStringList{first ? QString::number(n + 1) : QString(),
                                    first ? WithUnit(r.txtFilterTimeConstant[n], "ms") : QString(),
                                    QString::fromLatin1(kTriggers[t]), Text(r.txtRIC[k])} +
                        CallCodes(r, k) + QStringList{repeats[t], Text(r.txtMsg[k])});
        }
    }
    return Section(QStringLiteral("Contacts"), rows);
}

// The other message slots: what each stores in the image, with its own setting.
QString Calls(const ConfigurationRecord& r) {
    // Builds the range text from two consecutive txtComp2 entries: 0 and 1 for numeric, 2 and 3
    // for alpha.
    const auto range = [&](int first) {
        return QStringLiteral("Range %1 to %2")
            .arg(Text(r.txtComp2[first]), Text(r.txtComp2[first + 1]));
    };
    struct Call {
        QString caption;
        int slot;
        bool storesRic, storesMessage;
        QString setting;
    };
    // Slots that store no RIC or no message get an empty cell in that column. Defaults shows
    // neither.
    std::vector<Call> calls{
        {QStringLiteral("In Service Calls"), kSlotInService, true, true,
         QStringLiteral("Repeat Time ") + WithUnit(r.txtInServiceTime, "s")},
        {QStringLiteral("Defaults"), kSlotDefaults, false, false, QString()},
        {QStringLiteral("Comp 1 Base ID"), kSlotComp1, true, false, QString()},
        {QStringLiteral("Comp 2 - Numeric"), kSlotComp2Numeric, true, false, range(0)},
        {QStringLiteral("Comp 2 - Alpha"), kSlotComp2Alpha, true, false, range(2)},
    };
    // Adds one UI field for each slot from kSlotFirstUi up to kSlotCount. Its value comes from
    // txtRepTimeOpen starting at index 8: u = 0 gives "UI Field 1" with txtRepTimeOpen[8].
    for (int u = 0; u < static_cast<int>(kSlotCount) - kSlotFirstUi; ++u)
        calls.push_back({QStringLiteral("UI Field %1").arg(u + 1), kSlotFirstUi + u, true, true,
                         QStringLiteral("Value ") + Text(r.txtRepTimeOpen[8 + u])});
    Rows rows{{"Call", "RIC", "Function", "Type", "Baud", "Setting", "Message"}};
    for (const Call& c : calls)
        rows.append(QStringList{c.caption, c.storesRic ? Text(r.txtRIC[c.slot]) : QString()} +
                    CallCodes(r, c.slot) +
                    QStringList{c.setting, c.storesMessage ? Text(r.txtMsg[c.slot]) : QString()});
    return Section(QStringLiteral("Calls"), rows);
}

QString Ports(const ConfigurationRecord& r) {
    Rows rows{{"Port", "Protocol", "Baud Rate", "Format"}};
    // One row per entry of lstPortProtocol.
    for (int p = 0; p < static_cast<int>(r.lstPortProtocol.size()); ++p) {
        // The serial ports come first; the last two are USB and LAN.
        const bool serial = p < static_cast<int>(r.lstBaudKivo9.size());
        rows.append({QStringLiteral("Port%1").arg(p + 1), Shown(r, FieldId::lstPortProtocol, p),
                     serial ? Shown(r, FieldId::lstBaudKivo9, p) : QStringLiteral("-"),
                     serial ? Shown(r, FieldId::lstPortFormat, p) : QStringLiteral("-")});
    }
    return Section(QStringLiteral("Ports"), rows);
}

QString Engineering(const ConfigurationRecord& r) {
    const auto timing = [&](const std::string& delay, const std::string& hops) {
        // Gives text such as "Fixed 10 ms, Hop Count 3".
        return QStringLiteral("Fixed %1, Hop Count %2").arg(WithUnit(delay, "ms"), Text(hops));
    };
    return Section(QStringLiteral("Eng"),
                   {{QStringLiteral("POCSAG Inverted"), YesNo(r.chkPocsInv)},
                    {QStringLiteral("Suppress Reset Messages"), YesNo(r.chkMsgSuppress)},
                    {QStringLiteral("Monitor Port 2 on Port 1"), YesNo(r.chkCommsMonitor)},
                    {QStringLiteral("Pre-Tx"), timing(r.txtPreTxDelay, r.txtPreTxHopCnt)},
                    {QStringLiteral("Post-Tx"), timing(r.txtPostTxDelay, r.txtPostTxHopCnt)}});
}

QString Network(const ConfigurationRecord& r) {
    QStringList mac, ip;
    for (const auto& byte : r.txtMAC)
        mac << Text(byte);
    for (const auto& byte : r.txtIP)
        ip << Text(byte);
    // The MAC bytes are joined with ':' and the IP bytes with '.'.
    return Section(QStringLiteral("LAN"), {{QStringLiteral("MAC Address"), mac.join(':')},
                                           {QStringLiteral("IP Address"), ip.join('.')}});
}

QString Transmitter(const ConfigurationRecord& r) {
    // optChanSpace 0 shows 5.00 kHz and 1 shows 6.25 kHz. Any other value shows ChannelSpacing in
    // whole hertz, marked as not offered.
    const QString spacing = r.optChanSpace == 0 ? QStringLiteral("5.00 kHz")
                            : r.optChanSpace == 1
                                ? QStringLiteral("6.25 kHz")
                                : QStringLiteral("%1 Hz (not an offered spacing)")
                                      .arg(QString::number(r.ChannelSpacing, 'f', 0));
    return Section(
        QStringLiteral("Tx"),
        {{QStringLiteral("Transmitter Type"),
          r.optSynth ? QStringLiteral("Synth-Tx") : QStringLiteral("ECTX")},
         {QStringLiteral("Synth-Tx Frequency"), Text(FormatFrequency(r.TxFrequency)) + " MHz"},
         {QStringLiteral("Channel Spacing"), spacing},
         {QStringLiteral("R Counter"), Text(r.txtRCnt)},
         {QStringLiteral("N Counter"), Text(r.txtNCnt)},
         {QStringLiteral("Inhibit Tx when temperature is too low"), YesNo(r.chkTxTemperature)}});
}

} // namespace

// Joins the sections in a fixed order. It sits outside the anonymous namespace, so code outside
// this file can call it too.
QString ConfigurationForPeople(const QString& name, const ConfigurationRecord& record) {
    return General(name, record) + Contacts(record) + Calls(record) + Ports(record) +
           Engineering(record) + Network(record) + Transmitter(record);
}

int CmdShow(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prints the configuration held by a file for a person: the alarm inputs with their "
        "Open, Close and Toggle calls, the other calls, ports, options, network and "
        "transmitter, captioned as in the window. FILE may be - for standard input."));
    parser.addPositionalArgument(QStringLiteral("FILE.Kivo9"),
                                 QStringLiteral("The configuration file to show."));
    if (auto status =
            ParseCommandLine(parser, arguments, QStringLiteral("show [options] FILE.Kivo9"), 1, 1))
        return *status;

    const QString path = parser.positionalArguments()[0];
    EepromImage image{};
    ConfigurationRecord record;
    // The command name is arguments[0]. A file that cannot be opened gives kExitInvalid and prints
    // nothing.
    if (!OpenConfiguration(arguments[0], path, image, record)) return kExitInvalid;
    // The whole text is printed in one call.
    PrintOut(ConfigurationForPeople(path, record));
    return kExitOk;
}

} // namespace kivo::cli
