// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One rule set for a configuration: what decoding its image found, the window's entry rule of
// every field, the Comp 2 ranges, and whether it packs. `kivo check` lists the problems;
// writing to the unit and saving a record refuse a configuration that has any.
#include <string>
#include <vector>

#include "ConfigurationRecord.h"
#include "Decode.h"
#include "EepromImage.h"

namespace kivo {

struct RecordProblem {
    std::string field;   // as in the JSON record, e.g. "txtRIC[3]"
    std::string caption; // "Input 1 Open RIC"; empty for a name the catalogue does not know
    std::string what;    // the value and the rule it breaks, for a person
};

// Every problem, one per field at most for the rules; `decode` (when the record was decoded from
// `image`) adds what decoding found. Texts are single-byte (Latin-1), as the record holds them.
std::vector<RecordProblem> CheckRecord(const ConfigurationRecord& record, const EepromImage& image,
                                       const DecodeResult* decode);

// "Input 1 Open RIC (txtRIC[3]): 2007664 may not be a valid RIC. ..."
std::string DescribeRecordProblem(const RecordProblem& problem);

} // namespace kivo
