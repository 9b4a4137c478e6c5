// SPDX-License-Identifier: GPL-3.0-or-later
// kivo provision BASE.Kivo9 --mac-from XX:XX:XX --mac-to XX:XX:XX --log FILE.csv: one
// configuration to unit after unit on the port, each with the next MAC address of the range.
#include <cstdlib>
#include <unistd.h>

#include <QFileInfo>

#include "CliSupport.h"
#include "Commands.h"
#include "DeviceSession.h"
#include "Encode.h"
#include "Provisioner.h"
#include "StopSignals.h"

namespace kivo::cli {

namespace {

using namespace kivo::provision;

// Relays the provisioner's progress to the terminal. Waiting and step texts go through Tell under
// the command's name, and each finished unit is printed as one line on standard output.
class TerminalEvents : public ProvisionEvents {
  public:
    explicit TerminalEvents(QString command) : command_(std::move(command)) {}
    void Waiting(const std::string& text) override { Tell(command_, QString::fromStdString(text)); }
    void Step(const std::string& text) override { Tell(command_, QString::fromStdString(text)); }
    // Runs once the provisioner has claimed a MAC address for the unit. When the environment
    // variable is set, the process ends at once with status 99; _exit skips destructors and
    // buffered output, so a test can then check that the state file holds the advanced address.
    void AddressTaken(MacCounter mac) override {
        Tell(command_, QString::fromStdString("MAC address " + MacText(mac) + " taken"));
        // Test hook: end the way a crash or a power cut would, right after the state file
        // advanced and before the address reached the unit.
        if (qEnvironmentVariableIsSet("KIVO_PROVISION_CRASH_AFTER_STATE")) ::_exit(99);
    }
    // Prints "MAC: result (N s)". The seconds are rounded to the nearest whole second by adding
    // 0.5 before the cast truncates: 2.4 s prints 2 and 2.5 s prints 3. A unit logged with an
    // empty mac prints "no MAC address" instead.
    void UnitLogged(const UnitEntry& entry) override {
        PrintOut(QString::fromStdString(
            (entry.mac.empty() ? std::string("no MAC address") : entry.mac) + ": " + entry.result +
            " (" + std::to_string(static_cast<int>(entry.seconds + 0.5)) + " s)\n"));
    }

  private:
    // The name that Tell puts in front of every message.
    QString command_;
};

// Parses the option's value as the last three bytes of a MAC address. On failure it sets status to
// what Refuse returns and gives back nothing, so the caller returns that status. On success status
// is left as it was.
std::optional<MacCounter> MacOption(const QCommandLineParser& parser, const char* name,
                                    const QString& command, int& status) {
    const auto mac = ParseMac(parser.value(name).toStdString());
    if (!mac)
        status = Refuse(command, QStringLiteral("--%1 %2 is not three hexadecimal bytes XX:XX:XX "
                                                "(the first three are always 50:46:4A)")
                                     .arg(name, parser.value(name)));
    return mac;
}

// Turns how the run ended into the exit status. A stop gives the signal's status, and a port or
// disk failure gives kExitFailed however the units went. Only a run that reached its count or used
// up its range looks at the units: for example, 10 units ok and 1 failed gives kExitFailed.
int RunExitStatus(const RunSummary& summary) {
    switch (summary.end) {
    case RunEnd::Stopped:
        return StopExitStatus(); // 130 for Ctrl+C, 143 SIGTERM, 129 SIGHUP
    case RunEnd::PortFailed:
    case RunEnd::DiskFailed:
        return kExitFailed;
    case RunEnd::CountReached:
    case RunEnd::RangeUsed:
        break;
    }
    return summary.failed > 0 ? kExitFailed : kExitOk;
}

} // namespace

// Refusals come before any unit: options first, then checking and packing the configuration, then
// opening the port, then Prepare. Only after all of these does Run start, with the stop signals
// caught.
int CmdProvision(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Prepares unit after unit on one port for a production line. For each unit: waits "
        "until a unit answers, connects, writes BASE.Kivo9's configuration with its verify, "
        "writes the next MAC address of the range to block 240 and reads it back, resets the "
        "unit, logs it, and waits until the unit is gone before waiting for the next. A unit "
        "that fails is logged and the line goes on.\n"
        "No MAC address is ever given twice: the next one is kept in FILE.csv.next-mac and "
        "saved there before it is written to a unit, so a crash can skip an address but never "
        "repeat one. Run again, the same command (the same --mac-from, or none) continues from "
        "that file; another --mac-from below the file's next address is refused unless "
        "--restart.\n"
        "The log is CSV with a header: time, MAC, the unit's two version lines, the SHA-256 of "
        "the configuration image, result (ok or why not) and seconds; one line per unit, "
        "written as the unit ends.\n"
        "Ctrl+C, SIGTERM and SIGHUP stop between steps. Exit status: 0 every unit ok, 2 "
        "refused, 3 a unit, the port or the disk failed, 130 stopped by Ctrl+C (143 SIGTERM, "
        "129 SIGHUP).\n" +
        DeviceOptionsNote());
    AddDeviceOptions(parser);
    parser.addOption({"mac-from",
                      "The range's first MAC address (last three bytes); left out, the state "
                      "file's next.",
                      "XX:XX:XX"});
    parser.addOption({"mac-to", "The range's last MAC address; it is never passed.", "XX:XX:XX"});
    parser.addOption({"log", "The CSV log (appended); the state file goes beside it.", "FILE.csv"});
    parser.addOption({"count", "Stop after N units provisioned (failed ones do not count).", "N"});
    parser.addOption({"restart", "Start at --mac-from even below the state file's next address "
                                 "(those addresses may be in units already)."});
    AddForceOption(parser, "Provision");
    parser.addPositionalArgument("BASE.Kivo9", "The configuration every unit gets.");
    if (auto status = ParseCommandLine(parser, arguments,
                                       "provision [options] BASE.Kivo9 --mac-from XX:XX:XX "
                                       "--mac-to XX:XX:XX --log FILE.csv [--count N]",
                                       1, 1))
        return *status;
    const QString command = arguments[0];
    // Neither option has a default. The first one missing ends the command with the usage status.
    for (const char* required : {"mac-to", "log"}) {
        if (parser.isSet(required)) continue;
        Tell(command, QStringLiteral("--%1 is required").arg(required));
        return kExitUsage;
    }
    // --restart only makes sense against an explicit starting address, so it is refused on its
    // own.
    if (parser.isSet("restart") && !parser.isSet("mac-from")) {
        Tell(command, "--restart needs --mac-from");
        return kExitUsage;
    }
    // status is the out-parameter of MacOption and DeviceSession::Open. Its value is returned only
    // when one of them fails.
    int status = kExitOk;
    ProvisionPlan plan;
    // --mac-to is parsed before --mac-from, so when both are malformed only --mac-to is reported.
    const auto to = MacOption(parser, "mac-to", command, status);
    if (!to) return status;
    plan.to = *to;
    // Without --mac-from, plan.from stays empty and Prepare chooses the starting address.
    if (parser.isSet("mac-from")) {
        plan.from = MacOption(parser, "mac-from", command, status);
        if (!plan.from) return status;
    }
    if (parser.isSet("count")) {
        bool ok = false;
        // The value is refused when toInt fails or gives a number below 1: "0", "-3" and "abc" are
        // all refused.
        plan.count = parser.value("count").toInt(&ok);
        if (!ok || plan.count < 1)
            return Refuse(command,
                          "--count " + parser.value("count") + " is not a number of units");
    }
    plan.restart = parser.isSet("restart");
    plan.logPath = parser.value("log").toStdString();
    // The configuration file is stored as an absolute path, so it does not depend on the current
    // folder.
    plan.configurationFile =
        QFileInfo(parser.positionalArguments()[0]).absoluteFilePath().toStdString();

    // The configuration is checked and packed once, before any unit.
    DecodeResult decode;
    // Fills plan.image and plan.record and records decode details, which PassesRules then uses. A
    // file that fails either step ends the command before the port is opened.
    if (!OpenConfiguration(command, parser.positionalArguments()[0], plan.image, plan.record,
                           &decode))
        return kExitInvalid;
    if (!PassesRules(command, parser, plan.record, plan.image, &decode, "provisioned"))
        return kExitInvalid;
    // Packs the record into plan.image. Any packing problem refuses the whole run.
    if (const auto problems = PackEEprom(plan.record, plan.image); !problems.empty())
        return Refuse(command, QString::fromStdString(DescribePackProblems(problems)));

    // The port options as every unit command takes them.
    const auto session = DeviceSession::Open(command, parser, status);
    if (!session) return status;
    // Only the chosen port's selection goes into the plan. The provisioner talks through a link of
    // its own, not the session's.
    plan.selection = session->link().Selection();

    TerminalReporter reporter(command);
    TerminalEvents events(command);
    Provisioner provisioner(reporter, events);
    provisioner.SetHistory(&session->history());
    // The trace is set on the provisioner's link, since that is the link that carries the units'
    // traffic.
    if (parser.isSet("trace")) {
        std::string error;
        if (!provisioner.link().comms().SetTraceFile(parser.value("trace").toStdString(), error))
            return session->Fail("cannot write the trace: " + QString::fromStdString(error));
    }
    // Prepare settles the address range and the state file. A refusal exits through Refuse, a
    // failure through the session, and Ready may carry a note that is printed.
    const Prepared prepared = provisioner.Prepare(plan);
    switch (prepared.status) {
    case Prepared::Refused:
        return Refuse(command, QString::fromStdString(prepared.text));
    case Prepared::Failed:
        return session->Fail(QString::fromStdString(prepared.text));
    case Prepared::Ready:
        if (!prepared.text.empty()) Tell(command, QString::fromStdString(prepared.text));
        break;
    }
    Tell(command, "provisioning on " + session->Where() + "; log " + parser.value("log"));
    // The stop signals are caught only around Run, which polls StopFlag between steps. They are
    // released before the summary is printed.
    CatchStopSignals("\nkivo provision: stopping after this step (Ctrl+C again to end at once)\n");
    const RunSummary summary = provisioner.Run(StopFlag());
    ReleaseStopSignals();
    // The summary is printed in every case, before the exit status is worked out from it.
    PrintOut(QString::fromStdString(DescribeSummary(summary)) + '\n');
    return RunExitStatus(summary);
}

} // namespace kivo::cli
