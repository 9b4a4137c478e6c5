// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The central error handler: every trapped run-time error is appended to the debug file and
// handed to the presenter (the window shows it, the command-line tool prints it on stderr).
#include <functional>
#include <mutex>
#include <string>

#include "ErrorReport.h"

namespace kivo {

// Shows a report to the user. For event errors its answer is the handler's answer: true lets
// the event carry on. Called on the reporting thread, outside the handler's lock.
using ReportPresenter = std::function<bool(const ErrorReport&)>;

class ErrorHandler {
  public:
    // Reports are appended to `debugFilePath` (its folder must exist). An empty path keeps no file.
    explicit ErrorHandler(std::string debugFilePath, ReportPresenter presenter = {});

    // Reports an error of an event procedure; true asks the caller to carry on.
    bool HandleEventError(const ErrorReport& report);
    // Reports an error of any other procedure; the procedure ends.
    void HandleProcError(const ErrorReport& report);

    // Writes a report to the debug file only: for problems the program has already shown in
    // its own way (the window's problem list).
    void RecordOnly(const ErrorReport& report);

    void SetPresenter(ReportPresenter presenter);
    const std::string& DebugFilePath() const { return debugFilePath_; }

  private:
    bool Handle(const ErrorReport& report);
    void AppendToDebugFile(const ErrorReport& report);

    const std::string debugFilePath_;
    std::mutex mutex_; // reports may come from the window's link thread
    ReportPresenter presenter_;
};

// Prints DescribeReport(report) as one line on stderr and answers true.
bool PresentOnStderr(const ErrorReport& report);

} // namespace kivo
