// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Help and version texts the same way in every program: the program's name (not the path it
// was started by) in the usage line, text wrapped to the terminal.
#include <QCommandLineParser>
#include <QString>

namespace kivo {

// The width of the terminal stdout is; 80 when it is not one.
int TerminalColumns();
// Breaks lines longer than `width` at blanks. A continuation lines up under the text its line
// began with: after the indent, or, for an option's line, under its description.
QString WrapText(const QString& text, int width = TerminalColumns());
// The parser's help with "Usage: <usage>" as its first line, wrapped to the terminal.
QString HelpText(const QCommandLineParser& parser, const QString& usage);
// parser.process() for the programs, with HelpText for --help, "<name> <version>" for --version
// and "<name>: <error>" (status 1) for a wrong command line; each of those ends the program.
void ProcessCommandLine(QCommandLineParser& parser, const QStringList& arguments,
                        const QString& usage);

} // namespace kivo
