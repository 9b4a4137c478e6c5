// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What differs between two configurations: the record's fields, in catalogue order, then the
// image bytes that differ although no differing field explains them (spare bytes, unused bits,
// bytes after the end of a message). File comparison, the comparison with the unit and the
// window's undo captions all use this one rule.
#include <string>
#include <vector>

#include "ConfigurationRecord.h"
#include "EepromImage.h"
#include "FieldCatalogue.h"
#include "Layout.h"

namespace kivo {

// The catalogue entries whose values differ, in catalogue order.
std::vector<const FieldInfo*> DifferingFields(const ConfigurationRecord& a,
                                              const ConfigurationRecord& b);

// A run of neighbouring addresses whose bytes differ, inside one layout row or none.
struct ByteRun {
    int first;
    int last;
    const LayoutRow* row; // the row the run lies in; nullptr for spare bytes
    int Count() const { return last - first + 1; }
};

// Differing bytes of the two images that none of `fields` occupies.
std::vector<ByteRun> UnexplainedByteRuns(const EepromImage& a, const EepromImage& b,
                                         const std::vector<const FieldInfo*>& fields);

struct ConfigurationDifferences {
    std::vector<const FieldInfo*> fields;
    std::vector<ByteRun> bytes;
    bool Empty() const { return fields.empty() && bytes.empty(); }
};

ConfigurationDifferences CompareConfigurations(const EepromImage& imageA,
                                               const ConfigurationRecord& recordA,
                                               const EepromImage& imageB,
                                               const ConfigurationRecord& recordB);

// A field's value for a person (Latin-1, as the record holds it): list items by their text,
// check boxes and options "yes"/"no", messages and version lines in their written form (in
// double quotes, QuotedText.h), so that `kivo set` takes each back.
std::string ValueForPeople(const FieldInfo& field, const ConfigurationRecord& record);

// One line for a person (UTF-8): where the run lies, its addresses and both images' bytes,
// "Spare bytes 2600 to 2603 (4 bytes): 00 00 00 00 → 12 34 56 78". Runs longer than 16 bytes
// show "…" for their bytes.
std::string DescribeByteRun(const ByteRun& run, const EepromImage& a, const EepromImage& b);

// One line for a person (UTF-8): the field's caption, its name and both values,
// "Input 3 Open RIC (txtRIC[2]): 0000001 → 0000002".
std::string DescribeFieldChange(const FieldInfo& field, const ConfigurationRecord& a,
                                const ConfigurationRecord& b);
// Every difference as a line for a person: the fields, then the byte runs.
std::vector<std::string> DescribeDifferences(const ConfigurationDifferences& d,
                                             const EepromImage& imageA,
                                             const ConfigurationRecord& recordA,
                                             const EepromImage& imageB,
                                             const ConfigurationRecord& recordB);

} // namespace kivo
