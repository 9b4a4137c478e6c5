// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kivo commands. Each takes its arguments with the command name first ("show", FILE ...)
// and returns the exit status (CliSupport.h). A new command is one function here, one file
// Cmd<Name>.cpp and one line in the command table of main.cpp.
#include <QCoreApplication>
#include <QStringList>
#include <memory>

namespace kivo::cli {

// Configuration files
int CmdExport(const QStringList& arguments);
int CmdImport(const QStringList& arguments);
int CmdShow(const QStringList& arguments);
int CmdDiff(const QStringList& arguments);
int CmdCheck(const QStringList& arguments);
int CmdSet(const QStringList& arguments);
int CmdReport(const QStringList& arguments);
// The application object: the report's drawing needs Qt's GUI side, every other command Qt Core.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv);

// The unit
int CmdInfo(const QStringList& arguments);
int CmdRead(const QStringList& arguments);
int CmdWrite(const QStringList& arguments);
int CmdVerify(const QStringList& arguments);
int CmdMacWrite(const QStringList& arguments);
int CmdReset(const QStringList& arguments);
int CmdTestMode(const QStringList& arguments);
int CmdAutoBaud(const QStringList& arguments);
int CmdPorts(const QStringList& arguments);
int CmdProvision(const QStringList& arguments);
int CmdHistory(const QStringList& arguments);

// About the tool
int CmdFields(const QStringList& arguments);
int CmdHelp(const QStringList& arguments);

} // namespace kivo::cli
