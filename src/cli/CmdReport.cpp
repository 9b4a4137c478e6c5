// SPDX-License-Identifier: GPL-3.0-or-later
// kivo report FILE.Kivo9 -o REPORT.pdf|REPORT.html: the commissioning report of a configuration
// file, as the window's Tools, Export Report makes it.
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstring>
#include <memory>

#include "CliSupport.h"
#include "Commands.h"
#include "Report.h"

namespace kivo::cli {

namespace {

// The handler that was installed before ours. It is kept so that every other message still reaches
// it; it stays null until MakeApplication installs the filter for report.
QtMessageHandler previousHandler = nullptr;

// The offscreen platform asks for a runtime folder that the report never uses; its warning
// about a missing one would only puzzle the user.
void WithoutRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context,
                                 const QString& message) {
    // Only messages starting with this prefix are dropped.
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
    if (previousHandler) previousHandler(type, context, message);
}

} // namespace

// Chooses the application object before any command line parsing, by looking only at whether
// argv[1] is exactly "report". Every other command gets a plain QCoreApplication without the GUI
// side.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv) {
    // The report lays out text and draws PDF pages, which takes Qt's GUI side; it never needs a
    // display, so it runs on the offscreen platform unless told otherwise.
    if (argc > 1 && std::strcmp(argv[1], "report") == 0) {
        // A QT_QPA_PLATFORM that is already set is left alone.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        previousHandler = qInstallMessageHandler(WithoutRuntimeFolderWarning);
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

// Checks the output name, then the paper, then opens the file. A configuration with rule problems
// is still reported, with the problems warned about and passed to the report's header.
int CmdReport(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the commissioning report of a configuration file: the file, the date, the "
        "unit's version lines and MAC when the file was read from a unit, the alarm inputs "
        "with their three triggers, the Comp 1/Comp 2 and in-service calls, the serial ports, "
        "the network address, the transmitter and the UI fields. Every page of the PDF carries "
        "its number and the SHA-256 of the configuration image, which matches the report to "
        "its file. The output's extension chooses PDF (.pdf) or XHTML (.html). An existing "
        "output file is replaced only once the report is complete. A configuration that "
        "'kivo check' refuses gets its report too, with each problem warned about on stderr "
        "and named in the report's header."));
    parser.addPositionalArgument(QStringLiteral("FILE.Kivo9"),
                                 QStringLiteral("The configuration file."));
    // The options are kept as objects so that isSet and value can be asked with them rather than
    // with name strings.
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The report to write: a .pdf or .html file."),
                                    QStringLiteral("REPORT.pdf"));
    const QCommandLineOption paper(
        QStringLiteral("paper"),
        QStringLiteral("The PDF's paper: a4 or letter (default: as the system's locale has it)."),
        QStringLiteral("SIZE"));
    parser.addOption(output);
    parser.addOption(paper);
    const QString syntax = QStringLiteral("report [options] FILE.Kivo9 -o REPORT.pdf");
    if (auto status = ParseCommandLine(parser, arguments, syntax, 1, 1)) return *status;
    const QString command = arguments[0];
    if (!parser.isSet(output)) {
        Tell(command, QStringLiteral("the output file is missing: -o REPORT.pdf"));
        return kExitUsage;
    }
    const QString target = parser.value(output);
    // "-" is refused because the report is written to a named file whose extension picks the
    // format.
    if (IsStdio(target)) {
        Tell(command, QStringLiteral("-o - is not taken: the report goes to a file, whose name "
                                     "ends in .pdf or .html"));
        return kExitUsage;
    }
    // The extension decides the format. Any name that FormatForPath does not recognise is a usage
    // error.
    if (!report::FormatForPath(target)) {
        Tell(command, target + QStringLiteral(": the report's name ends in .pdf or .html"));
        return kExitUsage;
    }
    // The name is lowercased first, so "A4" and "Letter" are accepted. Any other value ends the
    // command with the usage status.
    report::Paper size = report::DefaultPaper();
    if (parser.isSet(paper)) {
        const QString name = parser.value(paper).toLower();
        if (name == QLatin1String("a4"))
            size = report::Paper::A4;
        else if (name == QLatin1String("letter"))
            size = report::Paper::Letter;
        else {
            Tell(command, QStringLiteral("--paper takes a4 or letter, not ") + parser.value(paper));
            return kExitUsage;
        }
    }

    const QString path = parser.positionalArguments()[0];
    report::ReportSource source;
    DecodeResult decode;
    // decode is filled here and passed on to CheckRecord.
    if (!OpenConfiguration(command, path, source.image, source.record, &decode))
        return kExitInvalid;
    // A configuration that kivo check refuses still gets its report, marked as such.
    for (const RecordProblem& problem : CheckRecord(source.record, source.image, &decode)) {
        source.problems << FromRecordText(DescribeRecordProblem(problem));
        Warn(command, source.problems.back());
    }
    if (!source.problems.isEmpty())
        Warn(command, QStringLiteral("%1 problem(s), as 'kivo check' finds them; the report's "
                                     "header says so")
                          .arg(source.problems.size()));
    source.name = QFileInfo(path).fileName();
    // The date is the time the report is written, not the file's time.
    source.date = QDateTime::currentDateTime();
    // An empty string from WriteReport means success. Any other text is the error, told as it is,
    // and the command exits with kExitFailed.
    if (const QString error = report::WriteReport(source, target, size); !error.isEmpty()) {
        Tell(command, error);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace kivo::cli
