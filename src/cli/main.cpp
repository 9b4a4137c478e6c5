// kivo: the Kivo-Dovi command-line tool. Each command is one line of the table below.
#include <span>

#include <QCoreApplication>
#include <QStringList>

#include "CliSupport.h"
#include "Commands.h"
#include "GlobalErrorHandler.h"
#include "TextTable.h"
#include "Trap.h"

namespace {

using namespace kivo::cli;

struct Command {
    const char* name;
    const char* summary;
    int (*run)(const QStringList& arguments);
};

// clang-format off
const Command kCommands[] = {
    {"export", "Print a configuration file as a JSON record",           CmdExport},
    {"import", "Save a JSON record as a configuration file",            CmdImport},
    {"show",   "Print a configuration file for a person",               CmdShow},
    {"diff",   "Compare two configuration files field by field",        CmdDiff},
    {"check",  "Check a configuration file against the window's rules", CmdCheck},
    {"set",    "Set fields of a configuration file",                    CmdSet},
    {"report", "Write a configuration's commissioning report (PDF, HTML)", CmdReport},
    {"info",      "Connect to the unit and print its version lines",     CmdInfo},
    {"read",      "Read the unit into a configuration file",             CmdRead},
    {"write",     "Write a configuration file to the unit and verify it", CmdWrite},
    {"verify",    "Compare the unit with a configuration file",          CmdVerify},
    {"mac-write", "Write the unit's MAC address alone",                  CmdMacWrite},
    {"reset",     "Reset the unit",                                      CmdReset},
    {"test-mode", "Switch the unit's transmitter mode (0..5)",           CmdTestMode},
    {"autobaud",  "Find the rate the unit answers at",                   CmdAutoBaud},
    {"ports",     "List serial ports; map COM1..COM16 to devices",       CmdPorts},
};
// clang-format on

QString Usage() {
    QList<QStringList> rows;
    for (const Command& c : kCommands)
        rows.append({QStringLiteral("  ") + c.name, QString::fromLatin1(c.summary)});
    return QStringLiteral("Usage: kivo COMMAND [options] [arguments]\n\n"
                          "Configures a Kivo9 paging encoder and its configuration files.\n\n"
                          "Commands:\n") +
           AlignColumns(rows) +
           QStringLiteral("\nkivo COMMAND --help describes a command.\n"
                          "Exit status: 0 done, 1 wrong command line, 2 refused file or value "
                          "(nothing changed), 3 failure of the unit, link or disk.\n");
}

const Command* FindCommand(const QString& name) {
    for (const Command& c : kCommands)
        if (name == QLatin1String(c.name)) return &c;
    return nullptr;
}

} // namespace

int main(int argc, char* argv[]) {
    const auto app = MakeApplication(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(KIVO_VERSION));
    // Reports of unexpected errors go to Kivo.dbg and stderr; without the data folder, to stderr.
    kivo::GlobalErrorHandlerCreate(kivo::PresentOnStderr);

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString name = arguments.value(0);
    int status = kExitUsage;
    if (AsksForHelp({name})) {
        PrintOut(Usage());
        status = kExitOk;
    } else if (name == QLatin1String("--version")) {
        PrintOut(QStringLiteral("kivo ") + QCoreApplication::applicationVersion() + '\n');
        status = kExitOk;
    } else if (const Command* command = FindCommand(name)) {
        status = kExitFailed; // unless the command runs to its end
        kivo::TrapProc("kivo", command->name, [&] { status = command->run(arguments); });
    } else {
        if (!name.isEmpty()) Tell(name, QStringLiteral("no such command"));
        std::fputs(Usage().toUtf8().constData(), stderr);
    }
    kivo::GlobalErrorHandlerDestroy();
    return status;
}
