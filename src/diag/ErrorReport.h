// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One report of a run-time error: where it arose and what went wrong.
#include <chrono>
#include <string>

namespace kivo {

// Module names the reports carry.
inline constexpr const char* kModuleMain = "frmMain";
inline constexpr const char* kModuleComms = "Comms";
inline constexpr const char* kModuleErrorHandler = "MGenericErrorHandler";

// Event procedures may carry on after a report; other procedures end at their trap.
enum class ErrorKind { Event, Proc };

struct ErrorReport {
    std::chrono::system_clock::time_point when;
    ErrorKind kind = ErrorKind::Proc;
    std::string module;    // "frmMain", "Comms", "MGenericErrorHandler", ...
    std::string procedure; // the procedure in which the error arose
    std::string message;   // the error text
};

// Local time with milliseconds, "2024-05-01 14:03:07.250".
std::string FormatTimestamp(std::chrono::system_clock::time_point when);
// One line: timestamp, module, procedure and message separated by tabs, as Kivo.dbg holds it.
std::string FormatReportLine(const ErrorReport& report);
// For a person: "Error in frmMain.ReadProfile: <message>".
std::string DescribeReport(const ErrorReport& report);

} // namespace kivo
