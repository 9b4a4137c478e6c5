// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Problems with a configuration, as the window shows them: a one-line summary, one row per
// field in the technician's words, and the control name and image address for the engineer.
#include <QString>
#include <QStringList>
#include <vector>

#include "Decode.h"
#include "EepromImage.h"
#include "Encode.h"
#include "RecordCheck.h"

namespace kivo::editor {

struct ProblemRow {
    QString field;    // the field's caption
    QString value;    // the stored value (decoding) or the value held (packing)
    QString outcome;  // what the window shows instead, or what is allowed
    QString engineer; // control name, address and bytes
};

struct ProblemReport {
    QString summary;
    QStringList columns; // three headings for field, value and outcome
    std::vector<ProblemRow> rows;
};

// The problems a decoding found, each replaced by its reset value or kept as stored. With the
// decoded `image`, an erased one (almost every byte FF) is named as such in the summary.
ProblemReport DecodeProblemReport(const std::vector<DecodeProblem>& problems,
                                  const EepromImage* image = nullptr);
// The rules a configuration breaks (CheckRecord), under `summary`.
ProblemReport RecordProblemReport(const std::vector<RecordProblem>& problems,
                                  const QString& summary);
// Whether almost every byte of `image` is FF, as an erased EEPROM reads.
bool IsBlankImage(const EepromImage& image);
// The fields that kept the configuration from packing; `what` is what did not happen
// ("The configuration was not saved").
ProblemReport PackProblemReport(const std::vector<PackProblem>& problems, const QString& what);

// The whole report as plain text: summary, rows, then the engineer's details.
QString ReportText(const ProblemReport& report);

// Writes each problem to the debug file under the procedure that found it (InterpretEEprom,
// GetEEpromLong, PackEEprom, PutEEpromWord), as the error handler records other faults.
void RecordDecodeProblems(const std::vector<DecodeProblem>& problems);
void RecordPackProblems(const std::vector<PackProblem>& problems);

} // namespace kivo::editor
