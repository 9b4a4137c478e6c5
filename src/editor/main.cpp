// SPDX-License-Identifier: GPL-3.0-or-later
// kivo-dovi: the window a technician configures a Kivo9 unit with.
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

#include "MainWindow.h"
#include "ProgramHelp.h"

namespace {

// True when an argument before any "--" asks for the help or the version text, which need no
// display: they are answered before the window's application exists (over SSH, in a script).
bool AsksForText(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--") return false;
        for (const char* spelling : {"-h", "--help", "--help-all", "-?", "-v", "--version"})
            if (argument == spelling) return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName("Kivo-Dovi");
    QCoreApplication::setApplicationVersion(KIVO_VERSION);

    QCommandLineParser parser;
    parser.setApplicationDescription("Configures a Kivo9 paging encoder over a serial cable.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption engineering(
        "engineering", "Start with every tab and command in reach (for service engineers: MAC "
                       "write, transmitter test modes, reset).");
    parser.addOption(engineering);
    const QCommandLineOption trace(
        "trace", "Append every byte sent to and received from the unit, with times, to <file>.",
        "file");
    parser.addOption(trace);
    parser.addPositionalArgument("file", "A configuration file (*.Kivo9) to open at start.",
                                 "[file]");
    const QString usage = "kivo-dovi [options] [file]";
    if (AsksForText(argc, argv)) {
        const QCoreApplication text(argc, argv);
        kivo::ProcessCommandLine(parser, QCoreApplication::arguments(), usage);
    }

    QApplication app(argc, argv);
    // Wayland desktops find the window's icon and name through its desktop entry.
    QGuiApplication::setDesktopFileName(KIVO_APP_ID);
    kivo::ProcessCommandLine(parser, QApplication::arguments(), usage);
    if (parser.positionalArguments().size() > 1) {
        std::fprintf(stderr, "kivo-dovi: one configuration file at most\n");
        return 1;
    }

    kivo::editor::WindowOptions options;
    options.engineering = parser.isSet(engineering);
    options.traceFile = parser.value(trace);
    if (!parser.positionalArguments().isEmpty())
        options.startFile = parser.positionalArguments().constFirst();
    kivo::editor::MainWindow window(options);
    window.show();
    return QApplication::exec();
}
