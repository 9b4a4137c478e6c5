// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Image encoding: ConfigurationRecord -> EepromImage, edited in place.
#include <string>
#include <vector>

#include "ConfigurationRecord.h"
#include "EepromImage.h"

namespace kivo {

// A record field whose text does not convert within its range (or a list without selection).
struct PackProblem {
    std::string field; // record field name as in the JSON record, e.g. "txtIP[2]"
    std::string text;  // the field's text (or list position)
    std::string range; // what is allowed, e.g. "0 to 255"
};

// Checks every field first; changes no byte unless all of them convert. On success every layout
// version 2 field is written, the layout byte becomes 2 and bytes no field covers are untouched.
// Returns the failing fields (empty on success).
std::vector<PackProblem> PackEEprom(const ConfigurationRecord& record, EepromImage& image);

// One message for a person naming every failing field.
std::string DescribePackProblems(const std::vector<PackProblem>& problems);

} // namespace kivo
