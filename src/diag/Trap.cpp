// SPDX-License-Identifier: GPL-3.0-or-later
#include "Trap.h"

#include "ErrorHandler.h"
#include "GlobalErrorHandler.h"

namespace kivo {

bool ReportTrappedError(ErrorKind kind, std::string_view module, std::string_view procedure,
                        std::string message) noexcept {
    try {
        const ErrorReport report{std::chrono::system_clock::now(), kind, std::string(module),
                                 std::string(procedure), std::move(message)};
        try {
            if (const auto handler = GlobalErrorHandler()) {
                if (kind == ErrorKind::Event) return handler->HandleEventError(report);
                handler->HandleProcError(report);
                return false;
            }
        } catch (const std::exception& e) {
            PresentOnStderr({report.when, ErrorKind::Proc, kModuleErrorHandler,
                             kind == ErrorKind::Event ? "HandleEventError" : "HandleProcError",
                             e.what()});
        }
        // No handler (before start-up or after shut-down): the report still reaches someone,
        // and an event does not carry on past an error nobody could answer.
        PresentOnStderr(report);
    } catch (...) {
        // Out of memory while reporting: nothing more can be done safely.
    }
    return false;
}

} // namespace kivo
