// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "RecordDiff.h"

namespace kivo::cli {

// One configuration: its image and the record decoded from it.
struct Configuration {
    const EepromImage& image;
    const ConfigurationRecord& record;
};

// The differing fields, then the differing bytes no differing field explains (the one rule of
// RecordDiff, which the window's comparison with the unit uses too).
using Differences = ConfigurationDifferences;

Differences Compare(const Configuration& a, const Configuration& b);

// "Input 3 Open RIC (txtRIC[2]): 0000001 → 0000002", then "Spare bytes 2600: 00 → 12".
QStringList DifferenceLines(const Differences& d, const Configuration& a, const Configuration& b);
// {"fields": [{"field", "caption", "a", "b"}], "bytes": [{"first", "last", "where", "a", "b"}]},
// field values as kivo export writes them, bytes as hexadecimal text.
QJsonObject DifferenceJson(const Differences& d, const Configuration& a, const Configuration& b);

} // namespace kivo::cli
