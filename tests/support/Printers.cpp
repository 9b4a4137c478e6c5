// SPDX-License-Identifier: GPL-3.0-or-later
#include "Printers.h"

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <vector>

#include "FieldCatalogue.h"
#include "Layout.h"
#include "RecordDefaults.h"

namespace kivo {

namespace {

constexpr int kMostLines = 12; // a failure names this many differences, then counts the rest

// An inclusive range of addresses; first == last is a single byte.
struct Run {
    int first;
    int last;
};

// The runs of addresses for which `in(address)` holds.
template <typename In> std::vector<Run> Runs(In in) {
    std::vector<Run> runs;
    // Addresses are scanned in ascending order, and a run grows while each hit directly follows
    // it. Hits at 3, 4, 5 and 9 give {3, 5} and {9, 9}.
    for (int a = 0; a < static_cast<int>(kEepromSize); ++a) {
        if (!in(a)) continue;
        if (!runs.empty() && runs.back().last == a - 1)
            runs.back().last = a;
        else
            runs.push_back({a, a});
    }
    return runs;
}

std::string Addresses(const Run& run) {
    // A lone address prints as itself; 112 to 127 prints as "112 to 127 (16 bytes)".
    if (run.first == run.last) return std::to_string(run.first);
    return std::to_string(run.first) + " to " + std::to_string(run.last) + " (" +
           std::to_string(run.last - run.first + 1) + " bytes)";
}

std::string Hex(const EepromImage& image, const Run& run) {
    constexpr int kMostBytes = 16;
    std::ostringstream text;
    text << std::hex << std::uppercase << std::setfill('0');
    // Shows at most the first 16 bytes, as two uppercase hex digits each. A run of 17 or more
    // bytes ends with an ellipsis; a run of exactly 16 does not.
    for (int a = run.first; a <= run.last && a < run.first + kMostBytes; ++a)
        text << (a == run.first ? "" : " ") << std::setw(2)
             << static_cast<int>(image[static_cast<std::size_t>(a)]);
    if (run.last >= run.first + kMostBytes) text << " …";
    return text.str();
}

// Lines, cut after kMostLines with a count of the rest.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    // Each line is indented by two spaces. With 15 lines, 12 are shown and "… and 3 more" closes
    // the text.
    for (std::size_t i = 0; i < lines.size() && i < kMostLines; ++i)
        text += "  " + lines[i] + "\n";
    if (lines.size() > kMostLines)
        text += "  … and " + std::to_string(lines.size() - kMostLines) + " more\n";
    return text;
}

// 32-bit FNV-1a over every byte in address order; the unsigned multiply wraps modulo 2^32. Equal
// images print the same tag, so two printed images whose ranges agree can still be told apart.
std::uint32_t Fnv1a(const EepromImage& image) {
    std::uint32_t hash = 2166136261u;
    for (const std::uint8_t byte : image)
        hash = (hash ^ byte) * 16777619u;
    return hash;
}

} // namespace

void PrintTo(const ConfigurationRecord& record, std::ostream* os) {
    const ConfigurationRecord startup = StartupRecord();
    std::vector<std::string> changed;
    // Each catalogue field is compared by its text against StartupRecord. A record that differs
    // only in a member no field covers therefore prints as the start-up form.
    for (const FieldInfo& field : FieldCatalogue())
        if (field.Get(record) != field.Get(startup))
            changed.push_back(field.name + "=\"" + field.Get(record) + "\"");
    if (changed.empty()) {
        *os << "{the start-up form}";
        return;
    }
    *os << "{the start-up form but";
    for (std::size_t i = 0; i < changed.size() && i < kMostLines; ++i)
        *os << (i ? ", " : " ") << changed[i];
    if (changed.size() > kMostLines) *os << " … and " << changed.size() - kMostLines << " more";
    *os << "}";
}

void PrintImage(const EepromImage& image, std::ostream* os) {
    std::ostringstream hash;
    hash << std::hex << std::setw(8) << std::setfill('0') << Fnv1a(image);
    // Any byte other than 0xFF counts as content; the hash is printed as eight lowercase hex
    // digits.
    const auto runs = Runs([&](int a) { return image[static_cast<std::size_t>(a)] != 0xFF; });
    *os << "{image #" << hash.str() << ", ";
    if (runs.empty()) {
        *os << "all bytes FF}";
        return;
    }
    *os << "bytes other than FF at";
    // Lists at most eight ranges, each as first-last or a lone address; beyond that it gives the
    // total number of ranges.
    for (std::size_t i = 0; i < runs.size() && i < 8; ++i)
        *os << (i ? ", " : " ") << runs[i].first
            << (runs[i].last > runs[i].first ? "-" + std::to_string(runs[i].last) : "");
    if (runs.size() > 8) *os << " … (" << runs.size() << " ranges)";
    *os << "}";
}

namespace test {

std::string DifferingFields(const ConfigurationRecord& actual,
                            const ConfigurationRecord& expected) {
    std::vector<std::string> lines;
    for (const FieldInfo& field : FieldCatalogue())
        if (field.Get(actual) != field.Get(expected))
            lines.push_back(field.caption + " (" + field.name + "): \"" + field.Get(actual) +
                            "\", expected \"" + field.Get(expected) + "\"");
    return Lines(lines);
}

std::string DifferingAddresses(const EepromImage& actual, const EepromImage& expected) {
    std::vector<std::string> lines;
    for (const Run& run : Runs([&](int a) {
             return actual[static_cast<std::size_t>(a)] != expected[static_cast<std::size_t>(a)];
         })) {
        // A run is labelled by the layout row at its first address only, so a run crossing into
        // the next field is named after the first. Addresses with no row are called spare bytes.
        const LayoutRow* row = RowAtAddress(run.first);
        lines.push_back(Addresses(run) + " (" + (row ? row->caption : "spare bytes") +
                        "): " + Hex(actual, run) + ", expected " + Hex(expected, run));
    }
    return Lines(lines);
}

::testing::AssertionResult SameRecord(const char* actualText, const char* expectedText,
                                      const ConfigurationRecord& actual,
                                      const ConfigurationRecord& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    // Records can compare unequal while every field's text agrees; that case gets the "member no
    // field shows" note instead of an empty list.
    const std::string fields = DifferingFields(actual, expected);
    return ::testing::AssertionFailure()
           << actualText << " and " << expectedText << " differ"
           << (fields.empty() ? " in a member no field shows\n" : " in\n") << fields;
}

::testing::AssertionResult SameImage(const char* actualText, const char* expectedText,
                                     const EepromImage& actual, const EepromImage& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    // Each run of differing bytes gets one line, with the field name and both sides in hex.
    return ::testing::AssertionFailure() << actualText << " and " << expectedText << " differ at\n"
                                         << DifferingAddresses(actual, expected);
}

} // namespace test
} // namespace kivo
