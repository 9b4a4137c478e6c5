// SPDX-License-Identifier: GPL-3.0-or-later
#include "Layout.h"

#include <algorithm>
#include <array>
#include <vector>

#include "Captions.h"
#include "Codecs.h"
#include "Decode.h"
#include "TextNumbers.h"

namespace kivo {
namespace {

using E = Encoding;
using F = FieldId;

// A run of `count` equal fields: field j is at address + j * stride and holds record element
// (or slot) firstIndex + j * indexStep.
struct Run {
    int address;
    int stride;
    int count;
    int width;
    Encoding encoding;
    FieldId field;
    int firstIndex;
    // Use 3 to step through slots of the same kind (Close slots 4, 7, 10...), 1 for consecutive
    // elements, and 0 for a single field.
    int indexStep;
    // Copied into each LayoutRow; these rows are present only in layout version 2 images.
    bool layout2Only = false;
};

// The map, in address order. Slot numbers: Open 3 + 3n, Close 4 + 3n, Toggle 5 + 3n.
constexpr std::array<Run, 32> kRuns{{
    {0, 80, 8, 80, E::MessageRecord, F::txtMsg, 4, 3},    // Close messages of inputs 1..8
    {640, 80, 8, 80, E::MessageRecord, F::txtMsg, 3, 3},  // Open messages
    {1280, 80, 8, 80, E::MessageRecord, F::txtMsg, 5, 3}, // Toggle messages
    {1920, 1, 4, 1, E::RateCode, F::lstBaudKivo9, 0, 1},
    {1924, 0, 1, 1, E::OptionBits, F::chkPocsInv, 0, 0},
    {1925, 0, 1, 80, E::MessageRecord, F::txtMsg, kSlotInService, 0},
    {2005, 0, 1, 2, E::TenthsWord, F::txtInServiceTime, 0, 0},
    {2007, 1, 8, 1, E::TenthsByte, F::txtFilterTimeConstant, 0, 1},
    {2015, 1, 8, 1, E::TenthsByte, F::txtRepTimeClose, 0, 1},
    {2023, 1, 8, 1, E::TenthsByte, F::txtRepTimeOpen, 0, 1},
    {2031, 2, 4, 2, E::WholeWord, F::txtComp2, 0, 1},
    {2039, 0, 1, 10, E::ShortMessageRecord, F::txtRIC, kSlotComp2Numeric, 0},
    {2049, 0, 1, 10, E::ShortMessageRecord, F::txtRIC, kSlotComp2Alpha, 0},
    {2059, 0, 1, 10, E::ShortMessageRecord, F::txtRIC, kSlotComp1, 0},
    {2069, 0, 1, 2, E::WholeWord, F::txtPreTxDelay, 0, 0},
    {2071, 0, 1, 2, E::WholeWord, F::txtPostTxDelay, 0, 0},
    {2073, 0, 1, 1, E::WholeByte, F::txtPreTxHopCnt, 0, 0},
    {2074, 0, 1, 1, E::WholeByte, F::txtPostTxHopCnt, 0, 0},
    {2075, 0, 1, 1, E::DefaultTypeBaud, F::lstType, kSlotDefaults, 0},
    {2076, 0, 1, 1, E::DefaultFunction, F::lstFunc, kSlotDefaults, 0},
    {2077, 1, 6, 1, E::ProtocolCode, F::lstPortProtocol, 0, 1},
    // 2083..2085 spare
    {2086, 1, 4, 1, E::DecimalByte, F::txtIP, 0, 1},
    {2090, 1, 4, 1, E::FormatCode, F::lstPortFormat, 0, 1},
    {2094, 80, 6, 80, E::MessageRecord, F::txtMsg, kSlotFirstUi, 1}, // UI Fields 1..6
    {2574, 2, 6, 2, E::WholeWord, F::txtRepTimeOpen, 8, 1},          // UI Field values
    // 2586..2589 spare
    {2590, 0, 1, 4, E::Long, F::txtRCnt, 0, 0, true},
    {2594, 0, 1, 4, E::Long, F::txtNCnt, 0, 0, true},
    {2598, 0, 1, 1, E::TransmitterBits, F::optSynth, 0, 0, true},
    {kLayoutAddress, 0, 1, 1, E::LayoutByte, F::LayoutVersion, 0, 0},
    // 2600..3839 spare; block 240 holds the MAC address only
    {static_cast<int>(kMacAddress), 1, 6, 1, E::HexByte, F::txtMAC, 0, 1},
    // 3846..4095 spare
}};

std::string RowCaption(Encoding encoding, FieldId field, int index) {
    // Record rows are named by slot. Bit and default rows are named for the whole byte, since it
    // holds several fields. Every other row uses its element's caption.
    switch (encoding) {
    case E::MessageRecord:
    case E::ShortMessageRecord:
        return SlotCaption(index) + " message record";
    case E::OptionBits:
        return "Option bits";
    case E::DefaultTypeBaud:
        return "Defaults pager type and baud rate";
    case E::DefaultFunction:
        return "Defaults function";
    case E::TransmitterBits:
        return "Transmitter type and temperature inhibit";
    default:
        return ElementCaption(field, index);
    }
}

// One row is produced per run element. For example, {2574, 2, 6, ...} gives rows at 2574, 2576 ...
// 2584 for txtRepTimeOpen[8..13], and the first run's element 2 sits at address 160 with slot 10.
std::vector<LayoutRow> ExpandRuns() {
    std::vector<LayoutRow> rows;
    for (const Run& run : kRuns) {
        for (int j = 0; j < run.count; ++j) {
            const int index = run.firstIndex + j * run.indexStep;
            rows.push_back({run.address + j * run.stride, run.width, run.encoding, run.field, index,
                            run.layout2Only, RowCaption(run.encoding, run.field, index)});
        }
    }
    return rows;
}

const std::vector<LayoutRow>& Rows() {
    // Built once and never changed afterwards, so the span from LayoutTable and the pointers from
    // RowAtAddress stay valid for the life of the program.
    static const std::vector<LayoutRow> rows = ExpandRuns();
    return rows;
}

// Which row covers each address (-1: spare byte).
const std::array<int, kEepromSize>& RowOfAddress() {
    // Built once. Where rows overlap, a later row overwrites an earlier one. at() throws if a row
    // runs past byte 4095. For example, address 2010 maps to txtFilterTimeConstant[3], while 2083
    // stays -1.
    static const std::array<int, kEepromSize> map = [] {
        std::array<int, kEepromSize> m{};
        m.fill(-1);
        const auto& rows = Rows();
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (int a = rows[r].address; a < rows[r].address + rows[r].width; ++a)
                m.at(static_cast<std::size_t>(a)) = static_cast<int>(r);
        return m;
    }();
    return map;
}

// The maximum is the stored value, while the range text describes the record text: a tenths byte
// stores up to 255, which allows texts up to "2550".
struct NumericRow {
    Encoding encoding;
    NumericForm form;
};

constexpr std::array<NumericRow, 7> kNumericForms{{
    {E::TenthsByte, {1, false, 255, "0 to 2550"}},
    {E::TenthsWord, {1, false, 65535, "0 to 655350"}},
    {E::WholeWord, {0, false, 65535, "0 to 65535"}},
    {E::WholeByte, {0, false, 255, "0 to 255"}},
    {E::DecimalByte, {0, false, 255, "0 to 255"}},
    {E::HexByte, {0, true, 255, "00 to FF (hexadecimal)"}},
    {E::Long, {0, false, 2147483647, "0 to 2147483647"}},
}};

} // namespace

std::span<const LayoutRow> LayoutTable() {
    return Rows();
}

bool AddressCoveredByField(int address) {
    return RowAtAddress(address) != nullptr;
}

const LayoutRow* RowAtAddress(int address) {
    // Addresses outside 0..4095 give nullptr instead of indexing the map.
    if (address < 0 || address >= static_cast<int>(kEepromSize)) return nullptr;
    const int row = RowOfAddress()[static_cast<std::size_t>(address)];
    return row < 0 ? nullptr : &Rows()[static_cast<std::size_t>(row)];
}

std::optional<NumericForm> NumericFormOf(Encoding encoding) {
    // Record, code, bit, default and layout encodings have no entry, so they get nullopt.
    for (const auto& row : kNumericForms)
        if (row.encoding == encoding) return row.form;
    return std::nullopt;
}

std::optional<std::int64_t> ConvertText(Encoding encoding, std::string_view text) {
    const auto form = NumericFormOf(encoding);
    if (!form) return std::nullopt;
    const auto value =
        form->hexadecimal ? ParseHexText(text) : RoundDecimalText(text, form->tenthsShift);
    // A value that parses but exceeds the stored maximum is refused. A tenths byte's "300" stores
    // 30, but "2560" would need 256 and is refused.
    if (!value || *value > form->maximum) return std::nullopt;
    return value;
}

// This is the inverse of ConvertText: a tenths value is multiplied back by 10, so 30 gives "300",
// and a hex byte 10 gives "0A". Encodings without a numeric form give the plain decimal number.
std::string NumberToText(Encoding encoding, std::int64_t stored) {
    const auto form = NumericFormOf(encoding);
    if (form && form->hexadecimal) return Hex2(static_cast<int>(stored));
    if (form && form->tenthsShift == 1) stored *= 10;
    return std::to_string(stored);
}

} // namespace kivo
