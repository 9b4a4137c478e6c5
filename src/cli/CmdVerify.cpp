// kivo verify FILE.Kivo9: compare the unit's configuration blocks with a configuration file.
#include "CliSupport.h"
#include "CmdDevice.h"
#include "Commands.h"
#include "Encode.h"

namespace kivo::cli {

int CmdVerify(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Reads blocks 0..239 back from the unit and compares them with FILE.Kivo9 packed as "
        "'kivo write' would send it. Exit status 0 when they are equal, 3 when they differ or "
        "the unit fails.\n" +
        DeviceOptionsNote());
    AddDeviceOptions(parser);
    parser.addPositionalArgument("FILE.Kivo9", "The configuration file to compare with.");
    if (auto status = ParseCommandLine(parser, arguments, "verify [options] FILE.Kivo9", 1, 1))
        return *status;
    const QString command = arguments[0];
    const QString path = parser.positionalArguments()[0];
    EepromImage image;
    ConfigurationRecord record;
    if (!OpenConfiguration(command, path, image, record)) return kExitInvalid;
    if (const auto problems = PackEEprom(record, image); !problems.empty())
        return Refuse(command, QString::fromStdString(DescribePackProblems(problems)));
    int status = kExitOk;
    auto session = DeviceSession::OpenConnected(command, parser, status);
    if (!session) return status;
    const int before = session->reporter().MessagesShown();
    session->link().SetConfiguration(image, record);
    if (session->link().cmdVerify()) {
        PrintOut("The unit holds " + path + '\n');
        return kExitOk;
    }
    if (session->reporter().MessagesShown() == before)
        Tell(command, "the unit's configuration differs from " + path);
    return kExitFailed;
}

} // namespace kivo::cli
