// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The error trap of an entry point: one per procedure, reporting under the procedure's own name.
//
//   bool done = TrapProc(kModuleMain, "ReadProfile", [&] { ... });
//
// A run-time error is an exception; it ends the body, is reported once to the global error
// handler and goes no further.
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "ErrorReport.h"

namespace kivo {

// Hands one trapped error to the global handler, or prints it on stderr when there is none (or
// the handler itself fails). Returns the handler's answer: true = carry on (events only).
bool ReportTrappedError(ErrorKind kind, std::string_view module, std::string_view procedure,
                        std::string message) noexcept;

namespace detail {
template <class Body>
bool RunTrapped(ErrorKind kind, std::string_view module, std::string_view procedure, Body&& body,
                bool& completed) {
    completed = false;
    try {
        std::forward<Body>(body)();
        completed = true;
        return true;
    } catch (const std::exception& e) {
        return ReportTrappedError(kind, module, procedure, e.what());
    } catch (...) {
        return ReportTrappedError(kind, module, procedure, "unknown error");
    }
}
} // namespace detail

// Procedure trap: true when the body ran to its end; false when it ended at an error, which
// has been reported with HandleProcError.
template <class Body>
bool TrapProc(std::string_view module, std::string_view procedure, Body&& body) {
    bool completed = false;
    detail::RunTrapped(ErrorKind::Proc, module, procedure, std::forward<Body>(body), completed);
    return completed;
}

// Event trap: true when the event may carry on with its next step: the body ran to its end, or
// it ended at an error and HandleEventError answered True. An event with several steps gives
// each step its own TrapEvent and stops at the first false.
template <class Body>
bool TrapEvent(std::string_view module, std::string_view procedure, Body&& body) {
    bool completed = false;
    return detail::RunTrapped(ErrorKind::Event, module, procedure, std::forward<Body>(body),
                              completed);
}

} // namespace kivo
