// SPDX-License-Identifier: GPL-3.0-or-later
// The report on disk: XHTML as it is, or PDF pages laid out by QTextDocument with a footer on
// every page (the checksum and "Page n of m").
#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFont>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include "Report.h"

namespace kivo::report {

namespace {

// Every length in the layout is in device pixels at this resolution; the paint rectangle and the
// footer height are both converted with it.
constexpr int kResolution = 300; // dots per inch of the PDF's layout
constexpr double kMarginMm = 15;
constexpr double kFooterMm = 9;

QString SaveError(const QSaveFile& file) {
    return QStringLiteral("Could not write %1: %2").arg(file.fileName(), file.errorString());
}

// Pen width 0 is a cosmetic one-pixel hairline. The text starts a quarter of the band's height
// below it. Save and restore keep the page painter's own state for the next page.
void DrawFooter(QPainter& painter, const QRectF& area, const QString& left, const QString& right) {
    painter.save();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(7);
    font.setStyleStrategy(QFont::PreferNoShaping);
    painter.setFont(font);
    painter.setPen(QPen(QColor(0x8c, 0x9a, 0xab), 0));
    painter.drawLine(area.topLeft(), area.topRight());
    painter.setPen(QColor(0x44, 0x44, 0x44));
    const QRectF text = area.adjusted(0, area.height() * 0.25, 0, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, left);
    painter.drawText(text, Qt::AlignRight | Qt::AlignTop, right);
    painter.restore();
}

// Returns an empty string on success, otherwise the reason. The caller then discards the save
// file.
QString WritePdf(const ReportSource& source, QSaveFile& file, Paper paper) {
    QPdfWriter writer(&file);
    writer.setResolution(kResolution);
    writer.setTitle(QStringLiteral("Kivo9 commissioning report: %1").arg(source.name));
    writer.setCreator(QStringLiteral("Kivo-Dovi"));
    writer.setPageLayout(
        QPageLayout(QPageSize(paper == Paper::Letter ? QPageSize::Letter : QPageSize::A4),
                    QPageLayout::Portrait, QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                    QPageLayout::Millimeter));

    QTextDocument document;
    // The layout measures fonts at the writer's 300 dpi, so the pagination matches what is drawn.
    document.documentLayout()->setPaintDevice(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(9);
    // Ligatures ("fi") would make the PDF's text unsearchable for "configuration".
    font.setStyleStrategy(QFont::PreferNoShaping);
    document.setDefaultFont(font);
    // The page layout's 15 mm margins already frame the text.
    document.setDocumentMargin(0);
    document.setHtml(ReportHtml(source));

    const QRectF page = writer.pageLayout().paintRectPixels(kResolution);
    const double footer = kFooterMm / 25.4 * kResolution;
    // On A4 the printable area is 180 by 267 mm, about 2126 by 3153 pixels. Taking the footer off
    // leaves each body slice about 3047 pixels tall.
    const QSizeF body(page.width(), page.height() - footer);
    document.setPageSize(body);
    // Counted after setPageSize, so it is the number of body-sized slices.
    const int pages = document.pageCount();

    const QString checksum = "Configuration SHA-256 " + ImageChecksum(source.image);
    QPainter painter;
    if (!painter.begin(&writer)) return QStringLiteral("Could not start the PDF");
    // Page i draws the document slice starting at i * body height, shifted up to the page top.
    // With a body of 3047, page 2 shows y 3047 to 6094. The footer is drawn after restore(), in
    // unshifted coordinates.
    for (int i = 0; i < pages; ++i) {
        // The writer already holds one page when painting begins.
        if (i > 0) writer.newPage();
        painter.save();
        painter.translate(0, -i * body.height());
        document.drawContents(&painter, QRectF(QPointF(0, i * body.height()), body));
        painter.restore();
        DrawFooter(painter, QRectF(0, body.height(), body.width(), footer), checksum,
                   QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages));
    }
    painter.end();
    return {};
}

} // namespace

// The suffix is matched case-insensitively, so "R.PDF" gives Pdf. A path without a suffix gives
// nothing.
std::optional<ReportFormat> FormatForPath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf")) return ReportFormat::Pdf;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return ReportFormat::Html;
    return std::nullopt;
}

Paper DefaultPaper() {
    switch (QLocale::system().territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Chile:
    case QLocale::Colombia:
    case QLocale::Venezuela:
    case QLocale::Philippines:
        return Paper::Letter;
    default:
        return Paper::A4;
    }
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves any earlier report in place.
QString WriteReport(const ReportSource& source, const QString& path, Paper paper) {
    const std::optional<ReportFormat> format = FormatForPath(path);
    if (!format) return QStringLiteral("%1: a report is a .pdf or .html file").arg(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return SaveError(file);
    if (*format == ReportFormat::Html) {
        // The write's result is not checked here. QSaveFile's commit returns false when a write
        // failed.
        file.write(ReportHtml(source).toUtf8());
    } else if (QString error = WritePdf(source, file, paper); !error.isEmpty()) {
        // Without this, the commit below would publish a partial PDF.
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) return SaveError(file);
    return {};
}

} // namespace kivo::report
