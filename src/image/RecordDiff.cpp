// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordDiff.h"

#include "Decode.h"
#include "QuotedText.h"

namespace kivo {

std::vector<const FieldInfo*> DifferingFields(const ConfigurationRecord& a,
                                              const ConfigurationRecord& b) {
    std::vector<const FieldInfo*> fields;
    // Compares each catalogue entry's text in both records and keeps pointers to the catalogue's
    // entries, in catalogue order.
    for (const FieldInfo& field : FieldCatalogue())
        if (field.Get(a) != field.Get(b)) fields.push_back(&field);
    return fields;
}

std::vector<ByteRun> UnexplainedByteRuns(const EepromImage& a, const EepromImage& b,
                                         const std::vector<const FieldInfo*>& fields) {
    std::vector<bool> explained(kEepromSize, false);
    // Marks every byte a differing stored field occupies; a field at 100 with width 3 marks 100,
    // 101 and 102. Fields that are not stored mark nothing.
    for (const FieldInfo* field : fields)
        if (field->Stored())
            for (int i = 0; i < field->width; ++i)
                explained[static_cast<std::size_t>(field->address + i)] = true;

    std::vector<ByteRun> runs;
    for (int address = 0; address < static_cast<int>(kEepromSize); ++address) {
        const auto i = static_cast<std::size_t>(address);
        // Equal bytes and bytes a differing field explains are skipped, so they also break a run.
        if (a[i] == b[i] || explained[i]) continue;
        const LayoutRow* row = RowAtAddress(address);
        // A run grows only when the address follows its last one and lies in the same row. If 10
        // and 11 differ in one row, they form one run 10 to 11; an equal 12 and a differing 13
        // start a new run.
        if (!runs.empty() && runs.back().last == address - 1 && runs.back().row == row)
            runs.back().last = address;
        else
            runs.push_back({address, address, row});
    }
    return runs;
}

ConfigurationDifferences CompareConfigurations(const EepromImage& imageA,
                                               const ConfigurationRecord& recordA,
                                               const EepromImage& imageB,
                                               const ConfigurationRecord& recordB) {
    ConfigurationDifferences d;
    // Fields come first because the byte runs leave out what those fields occupy.
    d.fields = DifferingFields(recordA, recordB);
    d.bytes = UnexplainedByteRuns(imageA, imageB, d.fields);
    return d;
}

std::string ValueForPeople(const FieldInfo& field, const ConfigurationRecord& record) {
    const std::string text = field.Display(record);
    switch (field.kind) {
    case FieldKind::Check:
    case FieldKind::Option:
        // Only the text "1" reads "yes"; any other text reads "no".
        return text == "1" ? "yes" : "no";
    case FieldKind::Text:
        // Only messages and version lines are quoted, so `kivo set` takes them back; other texts
        // such as numbers stay bare.
        if (field.id == FieldId::txtMsg || field.id == FieldId::txtVer) return QuoteText(text);
        return text;
    case FieldKind::List:
        return text;
    }
    // Reached only for a kind value outside the enumerators.
    return text;
}

namespace {

std::string RunAddresses(const ByteRun& run) {
    // One byte shows just its address, "2600"; more show "2600 to 2603 (4 bytes)".
    if (run.Count() == 1) return std::to_string(run.first);
    return std::to_string(run.first) + " to " + std::to_string(run.last) + " (" +
           std::to_string(run.Count()) + " bytes)";
}

std::string RunBytes(const EepromImage& image, const ByteRun& run) {
    constexpr int kShown = 16; // longer runs are told by their addresses
    // Exactly 16 bytes are still listed; 17 or more give an ellipsis.
    if (run.Count() > kShown) return "\u2026";
    std::string bytes;
    for (int a = run.first; a <= run.last; ++a) {
        if (!bytes.empty()) bytes += ' ';
        bytes += Hex2(image[static_cast<std::size_t>(a)]);
    }
    return bytes;
}

} // namespace

std::string DescribeByteRun(const ByteRun& run, const EepromImage& a, const EepromImage& b) {
    const std::string where =
        run.row ? "Bytes of " + run.row->caption + " that read the same, " : "Spare bytes ";
    // Image a's bytes come before the arrow, image b's after it.
    return where + RunAddresses(run) + ": " + RunBytes(a, run) + " \u2192 " + RunBytes(b, run);
}

namespace {

// The record's Latin-1 text as UTF-8.
std::string Utf8(const std::string& latin1) {
    std::string out;
    for (const char c : latin1) {
        const auto u = static_cast<unsigned char>(c);
        // A Latin-1 byte is its own code point. 0xE9 becomes 0xC0|(0xE9>>6) = C3, then
        // 0x80|(0xE9&0x3F) = A9.
        if (u < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

} // namespace

std::string DescribeFieldChange(const FieldInfo& field, const ConfigurationRecord& a,
                                const ConfigurationRecord& b) {
    // Values are Latin-1 from ValueForPeople and are converted so that the line is UTF-8.
    return field.caption + " (" + field.name + "): " + Utf8(ValueForPeople(field, a)) + " \u2192 " +
           Utf8(ValueForPeople(field, b));
}

std::vector<std::string> DescribeDifferences(const ConfigurationDifferences& d,
                                             const EepromImage& imageA,
                                             const ConfigurationRecord& recordA,
                                             const EepromImage& imageB,
                                             const ConfigurationRecord& recordB) {
    std::vector<std::string> lines;
    // Field changes are listed first, then the byte runs, each in the order found.
    for (const FieldInfo* field : d.fields)
        lines.push_back(DescribeFieldChange(*field, recordA, recordB));
    for (const ByteRun& run : d.bytes)
        lines.push_back(DescribeByteRun(run, imageA, imageB));
    return lines;
}

} // namespace kivo
