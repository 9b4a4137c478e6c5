// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorHandler.h"

#include <cstdio>
#include <utility>

#include <QFile>
#include <QString>

namespace kivo {

ErrorHandler::ErrorHandler(std::string debugFilePath, ReportPresenter presenter)
    : debugFilePath_(std::move(debugFilePath)), presenter_(std::move(presenter)) {}

// Event and procedure reports differ only in the kind set on a copy. The caller's report is left
// unchanged.
bool ErrorHandler::HandleEventError(const ErrorReport& report) {
    ErrorReport event = report;
    event.kind = ErrorKind::Event;
    return Handle(event);
}

void ErrorHandler::HandleProcError(const ErrorReport& report) {
    ErrorReport proc = report;
    proc.kind = ErrorKind::Proc;
    // The presenter's answer is ignored, since the procedure ends in any case.
    Handle(proc);
}

void ErrorHandler::RecordOnly(const ErrorReport& report) {
    // Takes the same lock as Handle, so lines from different threads are not interleaved in the
    // file.
    const std::lock_guard lock(mutex_);
    AppendToDebugFile(report);
}

void ErrorHandler::SetPresenter(ReportPresenter presenter) {
    const std::lock_guard lock(mutex_);
    presenter_ = std::move(presenter);
}

bool ErrorHandler::Handle(const ErrorReport& report) {
    ReportPresenter presenter;
    {
        const std::lock_guard lock(mutex_);
        AppendToDebugFile(report);
        // The presenter is copied under the lock, so SetPresenter on another thread cannot replace
        // it while it runs.
        presenter = presenter_;
    }
    // Outside the lock: a window presenter may block on its GUI thread, which may report too.
    return presenter ? presenter(report) : true;
}

void ErrorHandler::AppendToDebugFile(const ErrorReport& report) {
    // Returns before any file is opened.
    if (debugFilePath_.empty()) return;
    // The file is opened and closed for each report, so nothing is held open between reports.
    QFile file(QString::fromStdString(debugFilePath_));
    const std::string line = FormatReportLine(report) + '\n';
    // A failed open, or a write shorter than the line, is reported on stderr with the file's error
    // text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) ||
        file.write(line.data(), static_cast<qint64>(line.size())) !=
            static_cast<qint64>(line.size())) {
        // The debug file is the last resort; losing it must not lose the report itself.
        std::fprintf(stderr, "Cannot append to %s: %s\n", debugFilePath_.c_str(),
                     file.errorString().toLocal8Bit().constData());
    }
}

bool PresentOnStderr(const ErrorReport& report) {
    std::fprintf(stderr, "%s\n", DescribeReport(report).c_str());
    // The flush makes sure the line is out before the caller goes on.
    std::fflush(stderr);
    return true;
}

} // namespace kivo
