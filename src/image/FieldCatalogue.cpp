// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldCatalogue.h"

#include <array>
#include <stdexcept>
#include <unordered_map>

#include "Captions.h"
#include "Layout.h"
#include "TextNumbers.h"

namespace kivo {
namespace {

using F = FieldId;

// Entries form one flat list in member order. Element (id, i) lives at entries[firstOfMember[id] +
// i]. The byName keys view the entries' own name strings, so entries must not grow once byName is
// filled.
struct Catalogue {
    std::vector<FieldInfo> entries;
    std::array<std::size_t, kFieldIdCount> firstOfMember{};
    std::unordered_map<std::string_view, std::size_t> byName;
};

// Places the image bytes of the elements a layout row holds.
void PlaceRow(Catalogue& c, const LayoutRow& row) {
    auto place = [&](FieldId id, int index, int offset, int width) {
        // Using at() means a row naming an element the catalogue lacks throws std::out_of_range
        // instead of writing out of bounds.
        FieldInfo& e = c.entries.at(c.firstOfMember[static_cast<std::size_t>(id)] +
                                    static_cast<std::size_t>(index));
        e.address = row.address + offset;
        e.width = width;
    };
    const int slot = row.index;
    switch (row.encoding) {
    case Encoding::MessageRecord:
        place(F::txtMsg, slot, kMessageOffset, kMessageFieldLength);
        // A full record places its 70-byte message first and then places the same four fields as a
        // short record.
        [[fallthrough]];
    case Encoding::ShortMessageRecord:
        place(F::lstType, slot, kTypeOffset, 1);
        place(F::lstBaud, slot, kBaudOffset, 1);
        place(F::txtRIC, slot, kRicOffset, kRicLength);
        place(F::lstFunc, slot, kFunctionOffset, 1);
        break;
    // All three flags share the single byte at offset 0; the bit each one uses is Packer's
    // concern.
    case Encoding::OptionBits:
        place(F::chkPocsInv, 0, 0, 1);
        place(F::chkMsgSuppress, 0, 0, 1);
        place(F::chkCommsMonitor, 0, 0, 1);
        break;
    case Encoding::DefaultTypeBaud:
        place(F::lstType, kSlotDefaults, 0, 1);
        place(F::lstBaud, kSlotDefaults, 0, 1);
        break;
    // optECTX gets the same byte as optSynth, even though no bit is stored for it.
    case Encoding::TransmitterBits:
        place(F::optSynth, 0, 0, 1);
        place(F::optECTX, 0, 0, 1);
        place(F::chkTxTemperature, 0, 0, 1);
        break;
    // Every other encoding holds exactly the one element the row names, across the row's full
    // width. The slot-28 function is one of these.
    default:
        place(row.field, row.index, 0, row.width);
        break;
    }
}

Catalogue Build() {
    Catalogue c;
    for (const MemberRow& member : MemberRows()) {
        c.firstOfMember[static_cast<std::size_t>(member.id)] = c.entries.size();
        // A member with count 0 is a single value and gets one entry with index 0. CatalogueEntry
        // uses the same rule.
        const int count = member.count > 0 ? member.count : 1;
        for (int i = 0; i < count; ++i) {
            const ElementTraits& traits = member.TraitsOf(i);
            c.entries.push_back({FieldName(member.id, i), member.id, i,
                                 ElementCaption(member.id, i), traits.unit, member.kind,
                                 traits.items, traits.rule, member.keys, member.source});
        }
    }
    // Addresses are set only after every entry exists. Entries that no row touches keep address
    // -1, which is how Stored() tells them apart.
    for (const LayoutRow& row : LayoutTable())
        PlaceRow(c, row);
    for (std::size_t e = 0; e < c.entries.size(); ++e)
        c.byName.emplace(c.entries[e].name, e);
    return c;
}

const Catalogue& TheCatalogue() {
    // Built once, on first use; C++ guarantees that this static is initialised only once even
    // across threads.
    static const Catalogue catalogue = Build();
    return catalogue;
}

std::optional<int> ParseFlag(std::string_view text) {
    // Only the exact texts "0" and "1" are accepted; "01", " 1" and "true" are refused.
    if (text == "0") return 0;
    if (text == "1") return 1;
    return std::nullopt;
}

} // namespace

const std::vector<FieldInfo>& FieldCatalogue() {
    return TheCatalogue().entries;
}

const FieldInfo* FindField(std::string_view name) {
    const auto& byName = TheCatalogue().byName;
    const auto it = byName.find(name);
    return it == byName.end() ? nullptr : &TheCatalogue().entries[it->second];
}

const FieldInfo& CatalogueEntry(FieldId id, int index) {
    // This mirrors Build's count rule, so every index that passes the check has an entry.
    const int count = ElementCount(id) > 0 ? ElementCount(id) : 1;
    if (index < 0 || index >= count)
        throw std::out_of_range(std::string(MemberName(id)) + " has no element " +
                                std::to_string(index));
    const Catalogue& c = TheCatalogue();
    return c
        .entries[c.firstOfMember[static_cast<std::size_t>(id)] + static_cast<std::size_t>(index)];
}

std::string FieldInfo::Get(const ConfigurationRecord& record) const {
    // RefOf takes a non-const record, so the const is cast away; this function only reads through
    // the pointers.
    auto& r = const_cast<ConfigurationRecord&>(record); // only read below
    const FieldRef ref = RefOf(r, id, index);
    if (const auto* text = std::get_if<std::string*>(&ref)) return **text;
    if (const auto* number = std::get_if<int*>(&ref)) return std::to_string(**number);
    // Only a bool pointer is left at this point; for a check or option it gives "1" or "0".
    return *std::get<bool*>(ref) ? "1" : "0";
}

bool FieldInfo::Set(ConfigurationRecord& record, std::string_view text) const {
    const FieldRef ref = RefOf(record, id, index);
    switch (kind) {
    case FieldKind::Text:
        if (auto* number = std::get_if<int*>(&ref)) { // LayoutVersion
            // The text must be all digits and 255 or less.
            const auto value = IsDigitText(text) ? RoundDecimalText(text) : std::nullopt;
            if (!value || *value > 255) return false;
            **number = static_cast<int>(*value);
            return true;
        }
        *std::get<std::string*>(ref) = std::string(text);
        return true;
    case FieldKind::List: {
        int position = -1;
        // Only the exact text "-1" means nothing chosen. Otherwise digits below the item count are
        // needed: with three items "0".."2" pass, while "3" and "-2" are refused.
        if (text != "-1") {
            const auto value = IsDigitText(text) ? RoundDecimalText(text) : std::nullopt;
            if (!value || *value >= static_cast<std::int64_t>(items.size())) return false;
            position = static_cast<int>(*value);
        }
        *std::get<int*>(ref) = position;
        return true;
    }
    case FieldKind::Check: {
        const auto flag = ParseFlag(text);
        if (!flag) return false;
        *std::get<int*>(ref) = *flag;
        return true;
    }
    case FieldKind::Option: {
        const auto flag = ParseFlag(text);
        if (!flag) return false;
        // Exactly one transmitter type is selected.
        const bool synth = (id == F::optSynth) == (*flag == 1);
        record.optSynth = synth;
        record.optECTX = !synth;
        return true;
    }
    }
    // Reached only for a kind value that none of the cases above handles.
    return false;
}

std::string FieldInfo::Display(const ConfigurationRecord& record) const {
    if (kind != FieldKind::List) return Get(record);
    // Get gives a list's position as decimal text. A position outside the items is shown as its
    // number rather than used as an index.
    const int position = std::stoi(Get(record));
    if (position == -1) return "(none)";
    if (position < 0 || position >= static_cast<int>(items.size()))
        return "(position " + std::to_string(position) + ")";
    return std::string(items[static_cast<std::size_t>(position)].text);
}

} // namespace kivo
