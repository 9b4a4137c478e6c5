// SPDX-License-Identifier: GPL-3.0-or-later
// kivo autobaud: find the rate the unit answers at, and keep it as the port's rate.
#include "CliSupport.h"
#include "Commands.h"
#include "DeviceSession.h"
#include "ListTables.h"
#include "PortMap.h"

namespace kivo::cli {

// Refuses -b, opens a session from the saved or given port and format, runs the link's rate
// search, then prints the rate and the unit's two version lines and saves the rate. An interrupted
// search that found nothing, or a search with no answer, ends without saving.
int CmdAutoBaud(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Tries the rates from 115200 down to 1200 with the chosen serial format until the unit "
        "connects, and prints the rate and the unit's version lines. The rate found is saved "
        "as the rate the window and kivo use without -b (with the port, when it is a COMn), as "
        "the window's own search keeps its result. -b is refused: the search picks the rate.\n" +
        DeviceOptionsNote());
    AddDeviceOptions(parser, false);
    AddJsonOption(parser, "Print a JSON object: port, device, rate, format, banner, compiled, "
                          "saved (whether the rate was saved).");
    // When ParseCommandLine yields a status, the command ends with it; otherwise the options are
    // ready to read below.
    if (auto status = ParseCommandLine(parser, arguments, "autobaud [options]", 0, 0))
        return *status;
    const QString command = arguments[0];
    // Checked before the session opens, so no port is touched and DeviceSession::Open never
    // applies a rate for autobaud.
    if (parser.isSet("rate")) {
        Tell(command, "-b does not go with autobaud: it tries every rate");
        return kExitUsage;
    }
    int status = kExitOk;
    auto session = DeviceSession::Open(command, parser, status);
    if (!session) return status;
    // Armed before the search, so Ctrl+C stops AutoBaud between blocks instead of killing the
    // program part way through.
    session->StopOnInterrupt();
    UnitLink& link = session->link();
    link.AutoBaud();
    // An interrupt that came after the unit connected is not treated as one here: that run falls
    // through and saves the rate like any other.
    if (session->Interrupted() && !link.IsConnected())
        return session->EndInterrupted("no rate found; nothing saved");
    if (!link.IsConnected()) {
        // A non-empty OpenFailure means the port itself could not be opened; only when it opened
        // does the fault lie with the cable, power or format.
        if (const QString why = session->OpenFailure(); !why.isEmpty()) return session->Fail(why);
        return session->Fail(
            "no unit answered at any rate on " + session->Device() + " with " +
            QString::fromLatin1(
                kFormatItems[static_cast<std::size_t>(link.Selection().formatIndex)].text.data()) +
            ": check the cable, the unit's power and the format (-f)");
    }
    // Saved before printing; the result only changes the JSON "saved" field and the closing note.
    const bool saved = SaveFoundRate(link.Selection());
    // The first version line is the banner and the second the compiled line, as the JSON keys
    // show.
    const auto& lines = link.Record().txtVer;
    // The rate text comes from the rate position the search left in the selection.
    const QString rate = QString::fromLatin1(
        kRateItems[static_cast<std::size_t>(link.Selection().rateIndex)].text.data());
    if (parser.isSet("json")) {
        QJsonObject json = session->WhereJson();
        json.insert("banner", FromRecordText(lines[0]));
        json.insert("compiled", FromRecordText(lines[1]));
        json.insert("saved", saved);
        PrintJson(json);
    } else {
        PrintOut(QStringLiteral("The unit answers at %1 baud\n").arg(rate) +
                 FromRecordText(lines[0]) + '\n' + FromRecordText(lines[1]) + '\n');
    }
    // The port is named only when ComPortNumber accepts it, matching SaveFoundRate, which stores
    // the port only then: COM3 gives ", with COM3"; a device path adds nothing.
    if (saved)
        Tell(command, QStringLiteral("saved %1 as the rate kivo and the window use without -b%2")
                          .arg(rate, ComPortNumber(link.Selection().port)
                                         ? QStringLiteral(", with ") +
                                               QString::fromStdString(link.Selection().port)
                                         : QString()));
    else
        Warn(command, "the rate could not be saved in the per-user settings");
    // A rate that could not be saved is only a warning, so the exit status stays ok.
    return kExitOk;
}

} // namespace kivo::cli
