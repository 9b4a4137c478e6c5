// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordFields.h"

#include <array>
#include <stdexcept>
#include <type_traits>

namespace kivo {
namespace {

using R = ConfigurationRecord;
using F = FieldId;
using K = FieldKind;
using S = FieldSource;
using Keys = KeyFilter;

template <typename T> struct ArrayCount { static constexpr int value = 0; };
template <typename T, std::size_t N> struct ArrayCount<std::array<T, N>> {
    static constexpr int value = static_cast<int>(N);
};

// Elements of record member M; 0 for a single value.
template <auto M> constexpr int CountOf() {
    return ArrayCount<std::remove_cvref_t<decltype(std::declval<R&>().*M)>>::value;
}

// Element `index` of record member M.
template <auto M> FieldRef Reach(R& record, int index) {
    auto& member = record.*M;
    if constexpr (CountOf<M>() > 0)
        return &member.at(static_cast<std::size_t>(index));
    else
        return &member;
}

constexpr int kInputs = 8; // txtRepTimeOpen: the inputs' times, then the UI fields' values

constexpr auto kFuncItemsOfInputs = std::span<const ListItem>(kFuncItems).first(4);
static_assert(FuncItemCount(0) == 4 && FuncItemCount(kSlotFirstUi) == 5);

// The member's identifier, name, element count and where the record holds it.
#define KIVO_MEMBER(name) F::name, #name, CountOf<&R::name>(), &Reach<&R::name>

// One row per record member, in the record's order: kind, key filter, source, then the list
// items, entry rule and unit of its elements, and of the UI fields' elements where the member
// holds them too. Delays and hop counts take any key and rely on their rule.
// clang-format off
constexpr std::array<MemberRow, kFieldIdCount> kMembers{{
    {KIVO_MEMBER(txtRIC),                K::Text,   Keys::Digits,  S::Form,    {{}, Rule::RICinvalid, ""}},
    {KIVO_MEMBER(lstFunc),               K::List,   Keys::None,    S::Form,    {kFuncItemsOfInputs, {}, ""},
                                                                   kSlotFirstUi, {kFuncItems, {}, ""}},
    {KIVO_MEMBER(txtMsg),                K::Text,   Keys::Message, S::Form,    {}},
    {KIVO_MEMBER(lstType),               K::List,   Keys::None,    S::Form,    {kTypeItems, {}, ""}},
    {KIVO_MEMBER(lstBaud),               K::List,   Keys::None,    S::Form,    {kBaudItems, {}, ""}},
    // The UI field values share the control array but are stored as whole words.
    {KIVO_MEMBER(txtRepTimeOpen),        K::Text,   Keys::Digits,  S::Form,    {{}, Rule::TimeGT2550, "s"},
                                                                   kInputs,    {{}, Rule::TimeGT65535, ""}},
    {KIVO_MEMBER(txtRepTimeClose),       K::Text,   Keys::Digits,  S::Form,    {{}, Rule::TimeGT2550, "s"}},
    {KIVO_MEMBER(txtFilterTimeConstant), K::Text,   Keys::Digits,  S::Form,    {{}, Rule::TimeGT2550, "ms"}},
    {KIVO_MEMBER(txtInServiceTime),      K::Text,   Keys::Digits,  S::Form,    {{}, Rule::TimeGT655350, "s"}},
    {KIVO_MEMBER(txtComp2),              K::Text,   Keys::Digits,  S::Form,    {}},
    {KIVO_MEMBER(txtPreTxDelay),         K::Text,   Keys::None,    S::Form,    {{}, Rule::TimeGT65535, "ms"}},
    {KIVO_MEMBER(txtPreTxHopCnt),        K::Text,   Keys::None,    S::Form,    {{}, Rule::TimeGT255, ""}},
    {KIVO_MEMBER(txtPostTxDelay),        K::Text,   Keys::None,    S::Form,    {{}, Rule::TimeGT65535, "ms"}},
    {KIVO_MEMBER(txtPostTxHopCnt),       K::Text,   Keys::None,    S::Form,    {{}, Rule::TimeGT255, ""}},
    {KIVO_MEMBER(chkPocsInv),            K::Check,  Keys::None,    S::Form,    {}},
    {KIVO_MEMBER(chkMsgSuppress),        K::Check,  Keys::None,    S::Form,    {}},
    {KIVO_MEMBER(chkCommsMonitor),       K::Check,  Keys::None,    S::Form,    {}},
    {KIVO_MEMBER(chkTxTemperature),      K::Check,  Keys::None,    S::Form,    {}},
    {KIVO_MEMBER(lstPortProtocol),       K::List,   Keys::None,    S::Form,    {kProtocolItems, {}, ""}},
    {KIVO_MEMBER(lstPortFormat),         K::List,   Keys::None,    S::Form,    {kFormatItems, {}, ""}},
    {KIVO_MEMBER(lstBaudKivo9),          K::List,   Keys::None,    S::Form,    {kRateItems, {}, ""}},
    {KIVO_MEMBER(txtMAC),                K::Text,   Keys::Hex,     S::Form,    {{}, Rule::MACinvalid, ""}},
    {KIVO_MEMBER(txtIP),                 K::Text,   Keys::Digits,  S::Form,    {{}, Rule::IPinvalid, ""}},
    {KIVO_MEMBER(optSynth),              K::Option, Keys::None,    S::Form,    {}},
    {KIVO_MEMBER(optECTX),               K::Option, Keys::None,    S::Form,    {}},
    {KIVO_MEMBER(txtRCnt),               K::Text,   Keys::None,    S::Derived, {}},
    {KIVO_MEMBER(txtNCnt),               K::Text,   Keys::None,    S::Derived, {}},
    {KIVO_MEMBER(txtVer),                K::Text,   Keys::None,    S::Unit,    {}},
    {KIVO_MEMBER(LayoutVersion),         K::Text,   Keys::None,    S::Save,    {}},
}};
// clang-format on

#undef KIVO_MEMBER

// The table is indexed by FieldId.
constexpr bool InFieldIdOrder(const std::array<MemberRow, kFieldIdCount>& rows) {
    for (std::size_t m = 0; m < rows.size(); ++m)
        if (static_cast<std::size_t>(rows[m].id) != m) return false;
    return true;
}

static_assert(InFieldIdOrder(kMembers), "one row per FieldId, in FieldId order");

} // namespace

const MemberRow& MemberOf(FieldId id) {
    return kMembers.at(static_cast<std::size_t>(id));
}

std::span<const MemberRow> MemberRows() {
    return kMembers;
}

std::string_view MemberName(FieldId id) {
    return MemberOf(id).name;
}

int ElementCount(FieldId id) {
    return MemberOf(id).count;
}

std::string FieldName(FieldId id, int index) {
    std::string name(MemberName(id));
    if (ElementCount(id) > 0) name += "[" + std::to_string(index) + "]";
    return name;
}

FieldRef RefOf(ConfigurationRecord& r, FieldId id, int i) {
    return MemberOf(id).reach(r, i);
}

std::string& TextOf(ConfigurationRecord& record, FieldId id, int index) {
    return *std::get<std::string*>(RefOf(record, id, index));
}

int& IntOf(ConfigurationRecord& record, FieldId id, int index) {
    return *std::get<int*>(RefOf(record, id, index));
}

void CopyElement(const ConfigurationRecord& from, ConfigurationRecord& to, FieldId id, int index) {
    // RefOf only hands out addresses; reading through them leaves `from` unchanged.
    auto& source = const_cast<ConfigurationRecord&>(from);
    std::visit([&](auto* value) { *std::get<decltype(value)>(RefOf(to, id, index)) = *value; },
               RefOf(source, id, index));
}

} // namespace kivo
