#pragma once
// The kivo commands. Each takes its arguments with the command name first ("show", FILE ...)
// and returns the exit status (CliSupport.h). A new command is one function here, one file
// Cmd<Name>.cpp and one line in the command table of main.cpp.
#include <QStringList>

namespace kivo::cli {

// Configuration files
int CmdExport(const QStringList& arguments);
int CmdImport(const QStringList& arguments);
int CmdShow(const QStringList& arguments);

} // namespace kivo::cli
