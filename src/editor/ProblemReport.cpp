// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProblemReport.h"

#include <chrono>

#include "ErrorHandler.h"
#include "FieldCatalogue.h"
#include "GlobalErrorHandler.h"

namespace kivo::editor {

namespace {

// Converts one char per byte as Latin-1.
QString Text(const std::string& text) {
    return QString::fromLatin1(text);
}

// Uses the catalogue caption when the field name is known, and the raw name otherwise.
QString Caption(const std::string& name) {
    const FieldInfo* field = FindField(name);
    return field ? Text(field->caption) : Text(name);
}

// Builds the field name and, when the address is not negative, the address in decimal, then as
// three-digit hex, then the stored bytes. The problem text follows. Address 18, for example, reads
// "at 18 (0x012)".
QString EngineerLine(const DecodeProblem& p) {
    QString line = Text(p.field);
    if (p.address >= 0) {
        QStringList bytes;
        for (const std::uint8_t b : p.bytes)
            bytes << Text(Hex2(b));
        line += QStringLiteral(" at %1 (0x%2) [%3]")
                    .arg(p.address)
                    .arg(p.address, 3, 16, QLatin1Char('0'))
                    .arg(bytes.join(' '));
    }
    return line + ": " + Text(p.text);
}

// An address is added only for catalogue fields that are stored. The line ends with the quoted
// text and the allowed range.
QString EngineerLine(const PackProblem& p) {
    const FieldInfo* field = FindField(p.field);
    QString line = Text(p.field);
    if (field && field->Stored())
        line += QStringLiteral(" at %1 (0x%2)")
                    .arg(field->address)
                    .arg(field->address, 3, 16, QLatin1Char('0'));
    return line + QStringLiteral(": holds \"%1\", allowed %2").arg(Text(p.text), Text(p.range));
}

// Chooses the singular word only when n is 1: Count(1, …) gives "1 problem" and Count(3, …) gives
// "3 problems"; zero takes the plural.
QString Count(std::size_t n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// Passes a Proc entry with the current time and the main module to RecordOnly, and does nothing
// when no global handler is set.
void Record(const char* procedure, const QString& line) {
    if (const auto handler = GlobalErrorHandler())
        handler->RecordOnly({std::chrono::system_clock::now(), ErrorKind::Proc, kModuleMain,
                             procedure, line.toStdString()});
}

// A word field whose number is out of the word's range fails where the word is stored.
bool WordOutOfRange(const PackProblem& p) {
    // True for two-byte fields whose text is non-empty and all digits: "300" qualifies, while "3a"
    // and "" do not.
    const FieldInfo* field = FindField(p.field);
    return field && field->width == 2 && !p.text.empty() &&
           p.text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

// Counts the bytes that are not 0xFF. An image with at most 16 such bytes counts as blank, and so
// does an empty image.
bool IsBlankImage(const EepromImage& image) {
    // A few bytes (a layout byte, a checksum written later) may differ on an erased part.
    constexpr std::size_t kLeeway = 16;
    std::size_t other = 0;
    for (const std::uint8_t byte : image)
        other += byte != 0xFF;
    return other <= kLeeway;
}

// Each row holds the caption (or the field name when there is none), what went wrong, the field
// name and the described problem. The summary reads like "summary: 2 problems".
ProblemReport RecordProblemReport(const std::vector<RecordProblem>& problems,
                                  const QString& summary) {
    ProblemReport report;
    report.columns = QStringList{"Field", "Problem", "Name"};
    for (const RecordProblem& p : problems)
        report.rows.push_back({p.caption.empty() ? Text(p.field) : Text(p.caption), Text(p.what),
                               Text(p.field), Text(DescribeRecordProblem(p))});
    report.summary = summary + ": " + Count(problems.size(), "problem", "problems");
    return report;
}

ProblemReport DecodeProblemReport(const std::vector<DecodeProblem>& problems,
                                  const EepromImage* image) {
    ProblemReport report;
    report.columns = QStringList{"Field", "Stored value", "Shown instead"};
    std::size_t replaced = 0;
    for (const DecodeProblem& p : problems) {
        if (p.replaced) ++replaced;
        report.rows.push_back({Caption(p.field), Text(p.stored),
                               p.replaced ? Text(p.shown) : "Kept: " + Text(p.shown),
                               EngineerLine(p)});
    }
    // The wording depends on which count is zero. With 3 problems and 1 replaced, it reads "3
    // stored values were not valid: 1 replaced, 2 kept as stored".
    const std::size_t kept = problems.size() - replaced;
    const QString values = Count(problems.size(), "stored value was", "stored values were");
    if (kept == 0)
        report.summary = values + (replaced == 1 ? " not valid and was replaced"
                                                 : " not valid and were replaced");
    else if (replaced == 0)
        report.summary = values + (kept == 1 ? " not valid and is kept as stored"
                                             : " not valid and are kept as stored");
    else
        report.summary =
            values +
            QStringLiteral(" not valid: %1 replaced, %2 kept as stored").arg(replaced).arg(kept);
    // A blank image replaces whatever summary was chosen above.
    if (image && IsBlankImage(*image))
        report.summary = "The image is blank (erased EEPROM): every value was replaced by its "
                         "start-up value";
    return report;
}

ProblemReport PackProblemReport(const std::vector<PackProblem>& problems, const QString& what) {
    ProblemReport report;
    report.columns = QStringList{"Field", "Holds", "Allowed"};
    for (const PackProblem& p : problems)
        report.rows.push_back(
            {Caption(p.field), "\"" + Text(p.text) + "\"", Text(p.range), EngineerLine(p)});
    report.summary = what + ": " + Count(problems.size(), "field holds", "fields hold") +
                     " a value that cannot be stored";
    return report;
}

// Produces the summary, a blank line, one line per row labelled with the third column's heading,
// then "Details:" followed by each engineer line.
QString ReportText(const ProblemReport& report) {
    QString text = report.summary + "\n";
    for (const ProblemRow& row : report.rows)
        text += QStringLiteral("\n%1: %2 (%3: %4)")
                    .arg(row.field, row.value, report.columns.value(2), row.outcome);
    text += "\n\nDetails:";
    for (const ProblemRow& row : report.rows)
        text += "\n" + row.engineer;
    return text;
}

// Each problem is recorded under the procedure it names itself.
void RecordDecodeProblems(const std::vector<DecodeProblem>& problems) {
    for (const DecodeProblem& p : problems)
        Record(p.procedure.c_str(), EngineerLine(p));
}

// Word values out of range are recorded under PutEEpromWord, and all other problems under
// PackEEprom.
void RecordPackProblems(const std::vector<PackProblem>& problems) {
    for (const PackProblem& p : problems)
        Record(WordOutOfRange(p) ? "PutEEpromWord" : "PackEEprom", EngineerLine(p));
}

} // namespace kivo::editor
