// kivo autobaud: find the rate the unit answers at.
#include "CliSupport.h"
#include "CmdDevice.h"
#include "Commands.h"
#include "ListTables.h"

namespace kivo::cli {

int CmdAutoBaud(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Tries the rates from 115200 down to 1200 with the chosen serial format until the unit "
        "connects, and prints the rate and the unit's version lines.\n" +
        DeviceOptionsNote());
    AddDeviceOptions(parser);
    if (auto status = ParseCommandLine(parser, arguments, "autobaud [options]", 0, 0))
        return *status;
    int status = kExitOk;
    auto session = DeviceSession::Open(arguments[0], parser, status);
    if (!session) return status;
    UnitLink& link = session->link();
    link.cmdAutoBaud_Click();
    if (!link.IsConnected()) {
        const std::string& why = link.comms().LastError();
        return session->Fail(why.empty() ? "no unit answered at any rate on " + session->Where()
                                         : QString::fromStdString(why));
    }
    const auto& lines = link.Record().txtVer;
    PrintOut(
        QStringLiteral("The unit answers at %1 baud\n")
            .arg(kRateItems[static_cast<std::size_t>(link.Selection().rateIndex)].text.data()) +
        FromRecordText(lines[0]) + '\n' + FromRecordText(lines[1]) + '\n');
    return kExitOk;
}

} // namespace kivo::cli
