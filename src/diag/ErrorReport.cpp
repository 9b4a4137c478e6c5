// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorReport.h"

#include <QDateTime>

namespace kivo {

// QDateTime::fromMSecsSinceEpoch gives local time, so the same instant prints differently on
// machines with different time zones.
std::string FormatTimestamp(std::chrono::system_clock::time_point when) {
    // duration_cast truncates, so any sub-millisecond part of the time point is dropped before
    // formatting.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
        .toStdString();
}

// Tabs and line breaks inside a field would break the one-line-per-report form of the file.
static std::string OneLine(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return out;
}

// Only the text fields go through OneLine; the timestamp format holds no tab or line break, so the
// three tabs always split the line into exactly four fields.
std::string FormatReportLine(const ErrorReport& report) {
    return FormatTimestamp(report.when) + '\t' + OneLine(report.module) + '\t' +
           OneLine(report.procedure) + '\t' + OneLine(report.message);
}

std::string DescribeReport(const ErrorReport& report) {
    // Fields go in unchanged here, unlike FormatReportLine, so a message with line breaks stays
    // multi-line for the reader.
    return "Error in " + report.module + "." + report.procedure + ": " + report.message;
}

} // namespace kivo
