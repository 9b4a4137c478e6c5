// kivo-dovi: the window a technician configures a Kivo9 unit with.
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

#include "MainWindow.h"
#include "ProgramHelp.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kivo-Dovi");
    QApplication::setApplicationVersion(KIVO_VERSION);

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
    kivo::ProcessCommandLine(parser, QApplication::arguments(), "kivo-dovi [options] [file]");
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
