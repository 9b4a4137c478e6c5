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

FieldKind KindOf(FieldId id) {
    switch (id) {
    case F::lstFunc:
    case F::lstType:
    case F::lstBaud:
    case F::lstPortProtocol:
    case F::lstPortFormat:
    case F::lstBaudKivo9:
        return FieldKind::List;
    case F::chkPocsInv:
    case F::chkMsgSuppress:
    case F::chkCommsMonitor:
    case F::chkTxTemperature:
        return FieldKind::Check;
    case F::optSynth:
    case F::optECTX:
        return FieldKind::Option;
    default:
        return FieldKind::Text;
    }
}

std::span<const ListItem> ItemsOf(FieldId id, int index) {
    switch (id) {
    case F::lstFunc:
        return std::span<const ListItem>(kFuncItems)
            .first(static_cast<std::size_t>(FuncItemCount(index)));
    case F::lstType:
        return kTypeItems;
    case F::lstBaud:
        return kBaudItems;
    case F::lstPortProtocol:
        return kProtocolItems;
    case F::lstPortFormat:
        return kFormatItems;
    case F::lstBaudKivo9:
        return kRateItems;
    default:
        return {};
    }
}

constexpr int kInputs = 8;

// The window's validate table.
std::optional<Rule> RuleOf(FieldId id, int index) {
    switch (id) {
    case F::txtRIC:
        return Rule::RICinvalid;
    case F::txtRepTimeOpen:
        // The UI field values share the control array but are stored as whole words.
        return index < kInputs ? Rule::TimeGT2550 : Rule::TimeGT65535;
    case F::txtRepTimeClose:
    case F::txtFilterTimeConstant:
        return Rule::TimeGT2550;
    case F::txtInServiceTime:
        return Rule::TimeGT655350;
    case F::txtPreTxDelay:
    case F::txtPostTxDelay:
        return Rule::TimeGT65535;
    case F::txtPreTxHopCnt:
    case F::txtPostTxHopCnt:
        return Rule::TimeGT255;
    case F::txtIP:
        return Rule::IPinvalid;
    case F::txtMAC:
        return Rule::MACinvalid;
    default:
        return std::nullopt;
    }
}

// The window's key filters: delays and hop counts take any key and rely on their rule.
KeyFilter KeysOf(FieldId id) {
    switch (id) {
    case F::txtRIC:
    case F::txtRepTimeOpen:
    case F::txtRepTimeClose:
    case F::txtFilterTimeConstant:
    case F::txtInServiceTime:
    case F::txtIP:
    case F::txtComp2:
        return KeyFilter::Digits;
    case F::txtMAC:
        return KeyFilter::Hex;
    case F::txtMsg:
        return KeyFilter::Message;
    default:
        return KeyFilter::None;
    }
}

std::string_view UnitOf(FieldId id, int index) {
    switch (id) {
    case F::txtRepTimeOpen:
        return index < kInputs ? "s" : "";
    case F::txtRepTimeClose:
    case F::txtInServiceTime:
        return "s";
    case F::txtFilterTimeConstant:
    case F::txtPreTxDelay:
    case F::txtPostTxDelay:
        return "ms";
    default:
        return "";
    }
}

struct Catalogue {
    std::vector<FieldInfo> entries;
    std::array<std::size_t, kFieldIdCount> firstOfMember{};
    std::unordered_map<std::string_view, std::size_t> byName;
};

// Places the image bytes of the elements a layout row holds.
void PlaceRow(Catalogue& c, const LayoutRow& row) {
    auto place = [&](FieldId id, int index, int offset, int width) {
        FieldInfo& e = c.entries.at(c.firstOfMember[static_cast<std::size_t>(id)] +
                                    static_cast<std::size_t>(index));
        e.address = row.address + offset;
        e.width = width;
    };
    const int slot = row.index;
    switch (row.encoding) {
    case Encoding::MessageRecord:
        place(F::txtMsg, slot, kMessageOffset, kMessageFieldLength);
        [[fallthrough]];
    case Encoding::ShortMessageRecord:
        place(F::lstType, slot, kTypeOffset, 1);
        place(F::lstBaud, slot, kBaudOffset, 1);
        place(F::txtRIC, slot, kRicOffset, kRicLength);
        place(F::lstFunc, slot, kFunctionOffset, 1);
        break;
    case Encoding::OptionBits:
        place(F::chkPocsInv, 0, 0, 1);
        place(F::chkMsgSuppress, 0, 0, 1);
        place(F::chkCommsMonitor, 0, 0, 1);
        break;
    case Encoding::DefaultTypeBaud:
        place(F::lstType, kSlotDefaults, 0, 1);
        place(F::lstBaud, kSlotDefaults, 0, 1);
        break;
    case Encoding::TransmitterBits:
        place(F::optSynth, 0, 0, 1);
        place(F::optECTX, 0, 0, 1);
        place(F::chkTxTemperature, 0, 0, 1);
        break;
    default:
        place(row.field, row.index, 0, row.width);
        break;
    }
}

Catalogue Build() {
    Catalogue c;
    for (int m = 0; m < kFieldIdCount; ++m) {
        const auto id = static_cast<FieldId>(m);
        c.firstOfMember[static_cast<std::size_t>(m)] = c.entries.size();
        const int count = ElementCount(id) > 0 ? ElementCount(id) : 1;
        for (int i = 0; i < count; ++i)
            c.entries.push_back({FieldName(id, i), id, i, ElementCaption(id, i), UnitOf(id, i),
                                 KindOf(id), ItemsOf(id, i), RuleOf(id, i), KeysOf(id)});
    }
    for (const LayoutRow& row : LayoutTable())
        PlaceRow(c, row);
    for (std::size_t e = 0; e < c.entries.size(); ++e)
        c.byName.emplace(c.entries[e].name, e);
    return c;
}

const Catalogue& TheCatalogue() {
    static const Catalogue catalogue = Build();
    return catalogue;
}

std::optional<int> ParseFlag(std::string_view text) {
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
    const int count = ElementCount(id) > 0 ? ElementCount(id) : 1;
    if (index < 0 || index >= count)
        throw std::out_of_range(std::string(MemberName(id)) + " has no element " +
                                std::to_string(index));
    const Catalogue& c = TheCatalogue();
    return c
        .entries[c.firstOfMember[static_cast<std::size_t>(id)] + static_cast<std::size_t>(index)];
}

std::string FieldInfo::Get(const ConfigurationRecord& record) const {
    auto& r = const_cast<ConfigurationRecord&>(record); // only read below
    const FieldRef ref = RefOf(r, id, index);
    if (const auto* text = std::get_if<std::string*>(&ref)) return **text;
    if (const auto* number = std::get_if<int*>(&ref)) return std::to_string(**number);
    return *std::get<bool*>(ref) ? "1" : "0";
}

bool FieldInfo::Set(ConfigurationRecord& record, std::string_view text) const {
    const FieldRef ref = RefOf(record, id, index);
    switch (kind) {
    case FieldKind::Text:
        if (auto* number = std::get_if<int*>(&ref)) { // LayoutVersion
            const auto value = IsDigitText(text) ? RoundDecimalText(text) : std::nullopt;
            if (!value || *value > 255) return false;
            **number = static_cast<int>(*value);
            return true;
        }
        *std::get<std::string*>(ref) = std::string(text);
        return true;
    case FieldKind::List: {
        int position = -1;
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
    return false;
}

std::string FieldInfo::Display(const ConfigurationRecord& record) const {
    if (kind != FieldKind::List) return Get(record);
    const int position = std::stoi(Get(record));
    if (position == -1) return "(none)";
    if (position < 0 || position >= static_cast<int>(items.size()))
        return "(position " + std::to_string(position) + ")";
    return std::string(items[static_cast<std::size_t>(position)].text);
}

} // namespace kivo
