// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a PDF says, as pdftotext reads it, and its page size as pdfinfo tells it.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kivo::report::test {

// Runs a poppler tool on `path`; its standard output, or an empty text when it failed.
inline QString RunPoppler(const QString& tool, QStringList arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString PdfText(const QString& path) {
    return RunPoppler("pdftotext", {"-layout", path, "-"});
}

inline QString PdfInfo(const QString& path) {
    return RunPoppler("pdfinfo", {path});
}

} // namespace kivo::report::test
