// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commissioning report a technician leaves at the site: what the configuration is (file,
// date, the unit's version lines and MAC when it came from a unit), the alarm inputs with their
// three triggers, the Comp 1/Comp 2 and in-service calls, the serial ports, the network
// address, the transmitter and the UI fields; every page carries its number and the SHA-256 of
// the configuration image, so that a report can be matched to its file.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "ConfigurationRecord.h"
#include "EepromImage.h"

namespace kivo::report {

struct ReportSource {
    QString name;   // the configuration's file name as the user knows it
    QDateTime date; // when the report was made
    ConfigurationRecord record;
    EepromImage image{}; // the image the record packs into (as the file holds it)
    // What the rules every write and import applies found wrong, one line each: the header
    // then says the configuration would be refused. Empty for a clean one.
    QStringList problems;
};

enum class ReportFormat { Pdf, Html };
enum class Paper { A4, Letter };

// By the path's extension (.pdf, .html or .htm, any case); nullopt for another.
std::optional<ReportFormat> FormatForPath(const QString& path);
// Letter where the system's locale uses it (the Americas' letter countries), A4 elsewhere.
Paper DefaultPaper();

// The SHA-256 of the image as 64 lower-case hexadecimal digits.
QString ImageChecksum(const EepromImage& image);

// The report as an XHTML document (well-formed XML), also the source of the PDF.
QString ReportHtml(const ReportSource& source);

// Writes the report to `path` in the format its extension names, replacing the file only once
// the whole report is written. The PDF needs a QGuiApplication (any platform, also offscreen).
// An empty text when done, otherwise what went wrong, for a person.
QString WriteReport(const ReportSource& source, const QString& path, Paper paper);

} // namespace kivo::report
