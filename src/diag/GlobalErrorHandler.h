// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MGenericErrorHandler: the one ErrorHandler of the run, made first at start-up and released
// last at shut-down.
#include <memory>
#include <string>

#include "ErrorHandler.h"

namespace kivo {

inline constexpr const char* kApplicationName = "Kivo-Dovi";
inline constexpr const char* kDebugFileName = "Kivo.dbg";

// Gives the process the organisation and application names that per-user folders and settings
// derive from.
void SetApplicationIdentity();
// Moves the backups and the debug file of earlier releases, which kept them one folder deeper
// (<data>/Kivo-Dovi/Kivo-Dovi), into the data folder; what is there already is kept.
void MoveEarlierDataFolder();
// Kivo.dbg in the per-user application data folder of the current identity.
std::string DefaultDebugFilePath();

// Sets the application identity, creates the data folder and makes the handler that appends to
// Kivo.dbg there. False, and no handler, when the folder cannot be made (the failure is printed
// on stderr, as there is no handler to take it).
bool GlobalErrorHandlerCreate(ReportPresenter presenter = {});
// Releases the handler; later reports go to stderr.
void GlobalErrorHandlerDestroy();

// The current handler, empty before GlobalErrorHandlerCreate and after GlobalErrorHandlerDestroy.
// Shared so that a report in progress on another thread keeps it alive.
std::shared_ptr<ErrorHandler> GlobalErrorHandler();
// Replaces the current handler (tests, or a presenter with its own debug file).
void InstallErrorHandler(std::shared_ptr<ErrorHandler> handler);

} // namespace kivo
