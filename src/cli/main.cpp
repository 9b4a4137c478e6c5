// SPDX-License-Identifier: GPL-3.0-or-later
// kivo: the Kivo-Dovi command-line tool. Each command is one line of the table below.
#include <span>

#include <QCoreApplication>
#include <QStringList>

#include "CliSupport.h"
#include "Commands.h"
#include "GlobalErrorHandler.h"
#include "NearestNames.h"
#include "ProgramHelp.h"
#include "TextTable.h"
#include "Trap.h"

namespace {

using namespace kivo::cli;

// `run` receives the arguments with the command's name first, as main passes them and as CmdHelp
// builds them for --help.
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
    {"provision", "Write one configuration to many units, each its own MAC", CmdProvision},
    {"history",   "List the units seen and each unit's versions, what changed", CmdHistory},
    {"fields",    "List the field names with their captions and values", CmdFields},
    {"help",      "Describe kivo or one of its commands",                CmdHelp},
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
           QStringLiteral("\nkivo help COMMAND (or kivo COMMAND --help) describes a command; "
                          "kivo --version prints the version.\n\nExit status:\n") +
           QString::fromLatin1(kExitStatusTable);
}

// An exact, case-sensitive match on the name; null when no command matches.
const Command* FindCommand(const QString& name) {
    for (const Command& c : kCommands)
        if (name == QLatin1String(c.name)) return &c;
    return nullptr;
}

// One line for a name that is no command: the nearest ones, and where the list is.
QString NoSuchCommand(const QString& name) {
    QStringList names;
    for (const Command& c : kCommands)
        names << QString::fromLatin1(c.name);
    // The suggestions come from the command names alone, at most three of them.
    const QStringList nearest = NearestNames(name, names);
    return QStringLiteral("no such command%1 ('kivo help' lists them)")
        .arg(nearest.isEmpty()
                 ? QString()
                 : QStringLiteral("; did you mean %1?").arg(nearest.join(QStringLiteral(", "))));
}

} // namespace

namespace kivo::cli {

int CmdHelp(const QStringList& arguments) {
    const QString about = QStringLiteral("help [COMMAND]");
    // arguments[0] is "help" itself, so only the words after it are checked for a help request.
    if (AsksForHelp(arguments.mid(1))) {
        PrintOut(WrapText(QStringLiteral("Usage: kivo %1\n\nDescribes kivo (without COMMAND) or "
                                         "one of its commands, as 'kivo COMMAND --help' does.\n")
                              .arg(about)));
        return kExitOk;
    }
    // Asking about more than one command is a usage error.
    if (arguments.size() > 2) {
        Tell(arguments[0], QStringLiteral("usage: kivo ") + about);
        return kExitUsage;
    }
    if (arguments.size() == 1) {
        PrintOut(kivo::WrapText(Usage()));
        return kExitOk;
    }
    const Command* command = FindCommand(arguments[1]);
    if (!command) {
        Tell(arguments[1], NoSuchCommand(arguments[1]));
        return kExitUsage;
    }
    // The command is run as if invoked with --help, so each command prints its own description.
    return command->run({arguments[1], QStringLiteral("--help")});
}

} // namespace kivo::cli

int main(int argc, char* argv[]) {
    const auto app = MakeApplication(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(KIVO_VERSION));
    // Reports of unexpected errors go to Kivo.dbg and stderr; without the data folder, to stderr.
    kivo::GlobalErrorHandlerCreate(kivo::PresentOnStderr);

    // The program path is dropped, so arguments[0] is the command name, or empty when none is
    // given.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString name = arguments.value(0);
    int status = kExitUsage;
    // Only the first word is checked, so a help option after a command name is left to that
    // command.
    if (AsksForHelp({name})) {
        PrintOut(kivo::WrapText(Usage()));
        status = kExitOk;
    } else if (name == QLatin1String("--version")) {
        PrintOut(QStringLiteral("kivo ") + QCoreApplication::applicationVersion() + '\n');
        status = kExitOk;
    } else if (const Command* command = FindCommand(name)) {
        status = kExitFailed; // unless the command runs to its end
        // The lambda stores the command's status by reference. If the run never gets to return,
        // status stays kExitFailed.
        kivo::TrapProc("kivo", command->name, [&] { status = command->run(arguments); });
    } else if (name.isEmpty()) {
        // With no command at all, the usage goes to stderr, not stdout, and the status stays
        // kExitUsage.
        std::fputs(kivo::WrapText(Usage()).toUtf8().constData(), stderr);
    } else {
        Tell(name, NoSuchCommand(name));
    }
    // What went to stdout must have got there: a full disk or /dev/full is a failure.
    if (const auto failure = OutputFailure()) {
        Tell(name.isEmpty() ? QStringLiteral("output") : name,
             QStringLiteral("cannot write to standard output: ") + *failure);
        // Only a success or "differs" status turns into a failure. A status that already reports
        // failure or misuse is kept.
        if (status == kExitOk || status == kExitDiffers) status = kExitFailed;
    }
    // Called after the output check, so any error handled up to here is still reported.
    kivo::GlobalErrorHandlerDestroy();
    return status;
}
