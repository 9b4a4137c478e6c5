// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordCheck.h"

#include <algorithm>

#include "Encode.h"
#include "FieldCatalogue.h"
#include "RecordFields.h"
#include "Validators.h"

namespace kivo {

namespace {

// Collects problems in the order they are found; the caption comes from the catalogue and is empty
// when FindField knows no such field.
class Findings {
  public:
    void Add(const std::string& field, std::string what) {
        const FieldInfo* info = FindField(field);
        problems_.push_back(
            {field, info ? std::string(info->caption) : std::string(), std::move(what)});
    }
    // Lets CheckMessageBytes and CheckPacking add nothing for a field an earlier check already
    // reported.
    bool Has(const std::string& field) const {
        return std::ranges::any_of(problems_,
                                   [&](const RecordProblem& p) { return p.field == field; });
    }
    // Hands over the collected problems; CheckRecord calls it once, after every check.
    std::vector<RecordProblem> Take() { return std::move(problems_); }

  private:
    std::vector<RecordProblem> problems_;
};

void CheckDecoding(const DecodeResult& decode, Findings& findings) {
    for (const DecodeProblem& p : decode.problems) {
        std::string where;
        // A negative address marks a problem with no place in the image, so its text stands alone;
        // address 120 with bytes 0A FF gives "at 120 [0A FF]: " before the text.
        if (p.address >= 0) {
            where = "at " + std::to_string(p.address) + " [";
            for (std::size_t i = 0; i < p.bytes.size(); ++i)
                where += (i ? " " : "") + Hex2(p.bytes[i]);
            where += "]: ";
        }
        findings.Add(p.field, where + p.text);
    }
    // An invalid layout is reported against LayoutVersion, a single value, so the index 0 is
    // ignored.
    if (decode.invalidLayout)
        findings.Add(FieldName(FieldId::LayoutVersion, 0), kInvalidLayoutMessage);
}

// The validators of the window's fields, as when each field is left.
void CheckRules(const ConfigurationRecord& record, Findings& findings) {
    for (const FieldInfo& field : FieldCatalogue()) {
        // Fields without an entry rule are skipped; CheckRule gives a message only when the value
        // breaks the rule.
        if (!field.rule) continue;
        if (const auto message = CheckRule(*field.rule, field.Get(record)))
            findings.Add(field.name, *message);
    }
}

void CheckComp2(const ConfigurationRecord& record, Findings& findings) {
    // The message quotes all four texts: elements 0 and 1 are the numeric range, 2 and 3 the alpha
    // range.
    if (!Comp2Overlap(record.txtComp2)) return;
    const auto& r = record.txtComp2;
    findings.Add(FieldName(FieldId::txtComp2, 0),
                 std::string(kComp2OverlapText) + " (numeric " + r[0] + " to " + r[1] + ", alpha " +
                     r[2] + " to " + r[3] +
                     ": both ranges must run upwards and the numeric range must end below the "
                     "alpha range)");
}

// A message text holding bytes a pager cannot show (FF as an erased part reads, control
// characters): kept as read, but not sent to a unit unnoticed.
void CheckMessageBytes(const ConfigurationRecord& record, Findings& findings) {
    for (const FieldInfo& field : FieldCatalogue()) {
        if (field.id != FieldId::txtMsg || findings.Has(field.name)) continue;
        const std::string text = field.Get(record);
        std::string bytes;
        for (const char ch : text) {
            const auto byte = static_cast<unsigned char>(ch);
            // Lists bytes below 0x20, DEL and 0xFF in hexadecimal; a text "A", 0x07, "B" gives
            // "(07)".
            if (byte < 0x20 || byte == 0x7F || byte == 0xFF)
                bytes += (bytes.empty() ? "" : " ") + Hex2(byte);
        }
        if (!bytes.empty())
            findings.Add(field.name, "holds bytes a pager cannot show (" + bytes + ")");
    }
}

// Whatever would keep the configuration from being stored, unless a rule above named the field.
void CheckPacking(const ConfigurationRecord& record, const EepromImage& image, Findings& findings) {
    // Packs into a copy so the caller's image is unchanged; only the reported problems are kept.
    EepromImage packed = image;
    for (const PackProblem& p : PackEEprom(record, packed))
        if (!findings.Has(p.field))
            findings.Add(p.field,
                         "holds \"" + p.text + "\", which cannot be stored; allowed: " + p.range);
}

} // namespace

std::vector<RecordProblem> CheckRecord(const ConfigurationRecord& record, const EepromImage& image,
                                       const DecodeResult* decode) {
    Findings findings;
    // The order matters: the message and packing checks skip fields that the earlier checks named.
    // Decoding problems are added only when a decode result is passed.
    if (decode) CheckDecoding(*decode, findings);
    CheckRules(record, findings);
    CheckComp2(record, findings);
    CheckMessageBytes(record, findings);
    CheckPacking(record, image, findings);
    return findings.Take();
}

std::string DescribeRecordProblem(const RecordProblem& problem) {
    // Without a caption, only the field name leads the line.
    const std::string who =
        problem.caption.empty() ? problem.field : problem.caption + " (" + problem.field + ")";
    return who + ": " + problem.what;
}

} // namespace kivo
