// SPDX-License-Identifier: GPL-3.0-or-later
#include "Encode.h"

#include "Codecs.h"
#include "FieldCatalogue.h"
#include "Layout.h"
#include "TextNumbers.h"

namespace kivo {
namespace {

using E = Encoding;
using F = FieldId;

// Converts the record's fields row by row into a staged image, collecting every field that
// doesn't convert. A row is written only when all of its fields convert.
class Packer {
  public:
    // The packer writes only into the staged copy it is given. PackEEprom copies that copy back
    // only when no row failed, so a single bad field leaves the caller's image exactly as it was.
    Packer(const ConfigurationRecord& record, EepromImage& staged)
        : record_(const_cast<ConfigurationRecord&>(record)), image_(staged) {}

    // Each case writes its bytes only when its own conversions succeed. A failed conversion has
    // already been recorded through Refuse, so the remaining rows still run and one pass collects
    // every failing field.
    void Row(const LayoutRow& row) {
        const int a = row.address;
        switch (row.encoding) {
        case E::MessageRecord:
        case E::ShortMessageRecord:
            Slot(row);
            break;
        case E::TenthsByte:
        case E::WholeByte:
        case E::DecimalByte:
        case E::HexByte:
            // Number is only reached for the seven numeric encodings, and each of them has an
            // entry in kNumericForms, so the value already lies within that form's maximum.
            if (const auto v = Number(row)) Put(a, static_cast<int>(*v));
            break;
        case E::TenthsWord:
        case E::WholeWord:
            if (const auto v = Number(row)) PutEEpromWord(image_, a, static_cast<std::int32_t>(*v));
            break;
        case E::Long:
            if (const auto v = Number(row)) PutEEpromLong(image_, a, static_cast<std::int32_t>(*v));
            break;
        case E::RateCode:
            // Position -1 (nothing chosen) is accepted here and stored as code 1. Position 0
            // ("1200") stores 2 and position 3 ("9600") stores 5.
            if (const auto p = Position(row.field, row.index, kNoneStored)) Put(a, *p + 2);
            break;
        case E::ProtocolCode:
        case E::FormatCode:
            // Position has already checked the index against these same catalogue items, so CodeAt
            // cannot be empty. For protocols, list position 5 stores code 6 and position 6 stores
            // code 5.
            if (const auto p = Position(row.field, row.index))
                Put(a, *CodeAt(CatalogueEntry(row.field, row.index).items, *p));
            break;
        case E::OptionBits: {
            const auto pocsInv = Flag(F::chkPocsInv);
            const auto suppress = Flag(F::chkMsgSuppress);
            const auto monitor = Flag(F::chkCommsMonitor);
            // The byte is written only when all three flags are 0 or 1. For example, monitor 1,
            // suppress 0 and pocsInv 1 give 128 + 8 = 136.
            if (pocsInv && suppress && monitor)
                Put(a, 128 * *monitor + 64 * *suppress + 8 * *pocsInv);
            break;
        }
        case E::DefaultTypeBaud: {
            const auto type = Position(F::lstType, kSlotDefaults);
            const auto baud = Position(F::lstBaud, kSlotDefaults);
            // The type position goes in bit 7 and the baud position in the low bits. For example,
            // "Num." (1) with "2400" (2) gives 130.
            if (type && baud) Put(a, 128 * *type + *baud);
            break;
        }
        case E::DefaultFunction: {
            // Slot 28 stores the position as a number; "ALL" isn't offered there.
            if (const auto function = Position(F::lstFunc, kSlotDefaults)) Put(a, *function);
            break;
        }
        case E::TransmitterBits:
            if (const auto temperature = Flag(F::chkTxTemperature))
                Put(a, (record_.optSynth ? 1 : 0) + 2 * *temperature);
            break;
        case E::LayoutByte:
            // The layout byte is always 2, whatever the record's LayoutVersion holds.
            Put(a, kLayoutVersionWritten);
            break;
        }
    }

    std::vector<PackProblem> problems;

  private:
    void Put(int a, int byte) {
        image_[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(byte);
    }

    void Refuse(FieldId id, int index, std::string range) {
        const FieldInfo& field = CatalogueEntry(id, index);
        // The reported text is the field's current value in the Get form, so list fields show
        // their position number.
        problems.push_back({field.name, field.Get(record_), std::move(range)});
    }

    std::optional<std::int64_t> Number(const LayoutRow& row) {
        const std::string& text = TextOf(record_, row.field, row.index);
        const auto value = ConvertText(row.encoding, text);
        if (!value) Refuse(row.field, row.index, std::string(NumericFormOf(row.encoding)->range));
        return value;
    }

    // Lists whose image form has a code for "nothing chosen" (the function letter just below
    // "A", the rate code 1) store position -1 as that code.
    static constexpr bool kNoneStored = true;

    std::optional<int> Position(FieldId id, int index, bool noneStored = false) {
        const int position = IntOf(record_, id, index);
        const auto count = static_cast<int>(CatalogueEntry(id, index).items.size());
        // Accepts positions 0 to count-1, and also -1 when noneStored is set. With four items,
        // 0..3 pass; -1 passes only for rate and function lists; 4 is refused.
        if ((position >= 0 || (noneStored && position == -1)) && position < count) return position;
        Refuse(id, index, "a list position 0 to " + std::to_string(count - 1));
        return std::nullopt;
    }

    std::optional<int> Flag(FieldId id) {
        const int value = IntOf(record_, id, 0);
        // Anything other than exactly 0 or 1 is refused, including other nonzero values.
        if (value == 0 || value == 1) return value;
        Refuse(id, 0, "0 or 1");
        return std::nullopt;
    }

    // Type letter, baud letter, RIC text, function letter and message, cut or zero-filled to the
    // record. A RIC of fewer than seven digits is stored as it is: the rest moves forward.
    void Slot(const LayoutRow& row) {
        // All five checks run before the early return, so every bad element of the slot is
        // reported, not just the first one.
        const int k = row.index;
        const auto type = Position(F::lstType, k);
        const auto baud = Position(F::lstBaud, k);
        const auto function = Position(F::lstFunc, k, kNoneStored);
        const std::string& ric = record_.txtRIC[static_cast<std::size_t>(k)];
        // At most seven digits are accepted, and anything with a non-digit is refused.
        const bool ricOk = IsDigitText(ric) && ric.size() <= static_cast<std::size_t>(kRicLength);
        if (!ricOk) Refuse(F::txtRIC, k, "1 to 7 decimal digits");

        // A zero byte would end the message early when the record is read back.
        const std::string& message = record_.txtMsg[static_cast<std::size_t>(k)];
        const bool withMessage = row.encoding == E::MessageRecord;
        const bool messageOk = !withMessage || message.find('\0') == std::string::npos;
        if (!messageOk) Refuse(F::txtMsg, k, "any characters but the zero byte");
        if (!type || !baud || !function || !ricOk || !messageOk) return;

        std::string joined;
        joined += static_cast<char>(*CodeAt(kTypeItems, *type));
        joined += static_cast<char>(*CodeAt(kBaudItems, *baud));
        joined += ric;
        // The function position becomes a letter: 0 gives 'A', 4 ("ALL") gives 'E', and -1 gives
        // the character just below 'A'.
        joined += static_cast<char>('A' + *function);
        if (withMessage) joined += message;
        WriteEEpromString(image_, row.address, joined, row.width);
    }

    ConfigurationRecord& record_; // read only; the accessors hand out addresses
    EepromImage& image_;
};

} // namespace

std::vector<PackProblem> PackEEprom(const ConfigurationRecord& record, EepromImage& image) {
    // Packing works on a copy of the caller's image, so bytes that no row covers keep their
    // current values.
    EepromImage staged = image;
    Packer packer(record, staged);
    for (const LayoutRow& row : LayoutTable())
        packer.Row(row);
    // Copied back only on full success; on any failure the caller's image is left unchanged.
    if (packer.problems.empty()) image = staged;
    return std::move(packer.problems);
}

std::string DescribePackProblems(const std::vector<PackProblem>& problems) {
    // No problems produce an empty string, not a heading with nothing under it.
    if (problems.empty()) return {};
    std::string text = problems.size() == 1
                           ? "The configuration was not packed; this field does not convert:"
                           : "The configuration was not packed; these fields do not convert:";
    for (const PackProblem& p : problems) {
        const FieldInfo* field = FindField(p.field);
        text += "\n" + p.field;
        // A name with no catalogue entry is still listed, just without a caption.
        if (field) text += " (" + field->caption + ")";
        text += " holds \"" + p.text + "\"; allowed: " + p.range;
    }
    return text;
}

} // namespace kivo
