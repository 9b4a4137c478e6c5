#pragma once
// What differs between two configurations, field by field in the window's captions, then the
// image bytes no field shows. kivo diff compares two files with it, kivo verify a file with
// the unit.
#include <vector>

#include <QJsonObject>
#include <QStringList>

#include "ConfigurationRecord.h"
#include "EepromImage.h"
#include "FieldCatalogue.h"

namespace kivo::cli {

// One configuration: its image and the record decoded from it.
struct Configuration {
    const EepromImage& image;
    const ConfigurationRecord& record;
};

// A run of neighbouring addresses whose bytes differ, inside one layout row or none.
struct ByteRun {
    int first;
    int last;
};

struct Differences {
    std::vector<const FieldInfo*> fields;
    // Bytes that differ although no differing field explains them: spare bytes, which no field
    // covers, and bytes inside a field that reads the same either way (unused bits, bytes after
    // the end of a message).
    std::vector<ByteRun> bytes;
    bool Empty() const { return fields.empty() && bytes.empty(); }
};

Differences Compare(const Configuration& a, const Configuration& b);

// "Input 3 Open RIC (txtRIC[2]): 0000001 → 0000002", then "Spare bytes 2600: 00 → 12".
QStringList DifferenceLines(const Differences& d, const Configuration& a, const Configuration& b);
// {"fields": [{"field", "caption", "a", "b"}], "bytes": [{"first", "last", "where", "a", "b"}]},
// field values as kivo export writes them, bytes as hexadecimal text.
QJsonObject DifferenceJson(const Differences& d, const Configuration& a, const Configuration& b);

} // namespace kivo::cli
