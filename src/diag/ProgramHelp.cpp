// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramHelp.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kivo {

namespace {

void Print(std::FILE* stream, const QString& text) {
    // The text is encoded as UTF-8 and flushed at once, because each caller below ends the process
    // with std::exit straight after printing.
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

// Where a line's continuations start: under the text of an option or a table row
// ("  -p, --port <PORT>  Serial port"), else under the line's first character.
qsizetype HangingIndent(const QString& line) {
    // Needs at least one leading space, then the option text, then two or more spaces before the
    // next non-blank; the match length is that column. For "  -p, --port <PORT>  Serial port" it
    // is 21, the column where "Serial" starts. A line without leading spaces never matches and
    // falls to the plain indent count below.
    static const QRegularExpression option(QStringLiteral("^ +\\S.*?  +(?=\\S)"));
    const QRegularExpressionMatch match = option.match(line);
    if (match.hasMatch()) return match.capturedLength();
    qsizetype indent = 0;
    while (indent < line.size() && line[indent] == ' ')
        ++indent;
    return indent;
}

QString WrapLine(const QString& line, int width) {
    if (line.size() <= width) return line;
    const qsizetype prefix = HangingIndent(line);
    // A prefix wider than half the width would leave too little room for the words, so
    // continuations then hang at 8 columns. With width 80, a prefix of 30 is kept, but a prefix of
    // 45 becomes 8.
    const qsizetype hang = prefix <= width / 2 ? prefix : 8;
    QStringList pieces;
    QString current = line.left(prefix);
    bool bare = true; // nothing after the indent yet
    // SkipEmptyParts collapses runs of blanks in the text into single spaces once a line is
    // wrapped.
    for (const QString& word : line.mid(prefix).split(' ', Qt::SkipEmptyParts)) {
        // `bare` lets a word longer than the width sit alone on its own line instead of leaving an
        // empty piece before it.
        if (!bare && current.size() + 1 + word.size() > width) {
            pieces << current;
            current = QString(hang, ' ');
            bare = true;
        }
        current += (bare ? QString() : QStringLiteral(" ")) + word;
        bare = false;
    }
    pieces << current;
    return pieces.join('\n');
}

} // namespace

int TerminalColumns() {
    winsize size{};
    // When stdout is not a terminal, the ioctl fails, or the terminal reports 20 columns or fewer,
    // the width falls back to 80.
    if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 20)
        return size.ws_col;
    return 80;
}

QString WrapText(const QString& text, int width) {
    QStringList lines = text.split('\n');
    for (QString& line : lines)
        line = WrapLine(line, width);
    return lines.join('\n');
}

QString HelpText(const QCommandLineParser& parser, const QString& usage) {
    QString help = parser.helpText();
    // Only the parser's own first line, up to its first newline, is replaced; the rest of the help
    // is kept and wrapped.
    help.replace(0, help.indexOf('\n'), QStringLiteral("Usage: ") + usage);
    return WrapText(help);
}

void ProcessCommandLine(QCommandLineParser& parser, const QStringList& arguments,
                        const QString& usage) {
    const QString name = QCoreApplication::applicationName();
    // parse() is used rather than process() so that the error text, the "--help" hint and the exit
    // status are this function's own.
    if (!parser.parse(arguments)) {
        Print(stderr, name + QStringLiteral(": ") + parser.errorText() +
                          QStringLiteral("\nTry '%1 --help'.\n").arg(name));
        // A wrong command line exits with status 1; help and version below exit with 0, so no
        // caller continues past any of them.
        std::exit(1);
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        Print(stdout, HelpText(parser, usage));
        std::exit(0);
    }
    if (parser.isSet(QStringLiteral("version"))) {
        Print(stdout, name + ' ' + QCoreApplication::applicationVersion() + '\n');
        std::exit(0);
    }
}

} // namespace kivo
