// kivo write FILE.Kivo9: write a configuration file to the unit, verify it and reset the unit.
#include "CliSupport.h"
#include "CmdDevice.h"
#include "Commands.h"
#include "Encode.h"
#include "RecordCheck.h"

namespace kivo::cli {

int CmdWrite(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Opens FILE.Kivo9 as the window does, packs its configuration, writes blocks 0..239 to "
        "the unit, reads them back to verify (three passes at most) and resets the unit. A "
        "configuration that breaks the window's rules (as 'kivo check' lists them) is refused "
        "before anything is sent, unless --force.\n" +
        DeviceOptionsNote());
    AddDeviceOptions(parser);
    AddForceOption(parser, "Write");
    parser.addPositionalArgument("FILE.Kivo9", "The configuration file to write.");
    if (auto status = ParseCommandLine(parser, arguments, "write [options] FILE.Kivo9", 1, 1))
        return *status;
    const QString command = arguments[0];
    EepromImage image;
    ConfigurationRecord record;
    DecodeResult decode;
    if (!OpenConfiguration(command, parser.positionalArguments()[0], image, record, &decode))
        return kExitInvalid;
    if (!PassesRules(command, parser, record, image, &decode, "sent")) return kExitInvalid;
    EepromImage packed = image;
    if (const auto problems = PackEEprom(record, packed); !problems.empty())
        return Refuse(command, QString::fromStdString(DescribePackProblems(problems)));
    int status = kExitOk;
    auto session = DeviceSession::OpenConnected(command, parser, status);
    if (!session) return status;
    UnitLink& link = session->link();
    link.SetConfiguration(image, record);
    link.SetImageLoaded();
    switch (link.cmdPut_Click()) {
    case LinkOutcome::Done:
        PrintOut("Written and verified\n");
        return kExitOk;
    case LinkOutcome::Refused:
        return kExitInvalid;
    case LinkOutcome::Failed:
        break;
    }
    return kExitFailed;
}

} // namespace kivo::cli
