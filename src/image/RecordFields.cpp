#include "RecordFields.h"

#include <array>
#include <stdexcept>

namespace kivo {
namespace {

struct MemberRow {
    std::string_view name;
    int count;
};

// Indexed by FieldId.
constexpr std::array<MemberRow, kFieldIdCount> kMembers{{
    {"txtRIC", kSlotCount},
    {"lstFunc", kSlotCount},
    {"txtMsg", kSlotCount},
    {"lstType", kSlotCount},
    {"lstBaud", kSlotCount},
    {"txtRepTimeOpen", 14},
    {"txtRepTimeClose", 8},
    {"txtFilterTimeConstant", 8},
    {"txtInServiceTime", 0},
    {"txtComp2", 4},
    {"txtPreTxDelay", 0},
    {"txtPreTxHopCnt", 0},
    {"txtPostTxDelay", 0},
    {"txtPostTxHopCnt", 0},
    {"chkPocsInv", 0},
    {"chkMsgSuppress", 0},
    {"chkCommsMonitor", 0},
    {"chkTxTemperature", 0},
    {"lstPortProtocol", 6},
    {"lstPortFormat", 4},
    {"lstBaudKivo9", 4},
    {"txtMAC", 6},
    {"txtIP", 4},
    {"optSynth", 0},
    {"optECTX", 0},
    {"txtRCnt", 0},
    {"txtNCnt", 0},
    {"txtVer", 3},
    {"LayoutVersion", 0},
}};

const MemberRow& Row(FieldId id) {
    return kMembers.at(static_cast<std::size_t>(id));
}

template <typename Array> auto* At(Array& array, int index) {
    return &array.at(static_cast<std::size_t>(index));
}

} // namespace

std::string_view MemberName(FieldId id) {
    return Row(id).name;
}

int ElementCount(FieldId id) {
    return Row(id).count;
}

std::string FieldName(FieldId id, int index) {
    std::string name(MemberName(id));
    if (ElementCount(id) > 0) name += "[" + std::to_string(index) + "]";
    return name;
}

FieldRef RefOf(ConfigurationRecord& r, FieldId id, int i) {
    switch (id) {
    case FieldId::txtRIC:
        return At(r.txtRIC, i);
    case FieldId::lstFunc:
        return At(r.lstFunc, i);
    case FieldId::txtMsg:
        return At(r.txtMsg, i);
    case FieldId::lstType:
        return At(r.lstType, i);
    case FieldId::lstBaud:
        return At(r.lstBaud, i);
    case FieldId::txtRepTimeOpen:
        return At(r.txtRepTimeOpen, i);
    case FieldId::txtRepTimeClose:
        return At(r.txtRepTimeClose, i);
    case FieldId::txtFilterTimeConstant:
        return At(r.txtFilterTimeConstant, i);
    case FieldId::txtInServiceTime:
        return &r.txtInServiceTime;
    case FieldId::txtComp2:
        return At(r.txtComp2, i);
    case FieldId::txtPreTxDelay:
        return &r.txtPreTxDelay;
    case FieldId::txtPreTxHopCnt:
        return &r.txtPreTxHopCnt;
    case FieldId::txtPostTxDelay:
        return &r.txtPostTxDelay;
    case FieldId::txtPostTxHopCnt:
        return &r.txtPostTxHopCnt;
    case FieldId::chkPocsInv:
        return &r.chkPocsInv;
    case FieldId::chkMsgSuppress:
        return &r.chkMsgSuppress;
    case FieldId::chkCommsMonitor:
        return &r.chkCommsMonitor;
    case FieldId::chkTxTemperature:
        return &r.chkTxTemperature;
    case FieldId::lstPortProtocol:
        return At(r.lstPortProtocol, i);
    case FieldId::lstPortFormat:
        return At(r.lstPortFormat, i);
    case FieldId::lstBaudKivo9:
        return At(r.lstBaudKivo9, i);
    case FieldId::txtMAC:
        return At(r.txtMAC, i);
    case FieldId::txtIP:
        return At(r.txtIP, i);
    case FieldId::optSynth:
        return &r.optSynth;
    case FieldId::optECTX:
        return &r.optECTX;
    case FieldId::txtRCnt:
        return &r.txtRCnt;
    case FieldId::txtNCnt:
        return &r.txtNCnt;
    case FieldId::txtVer:
        return At(r.txtVer, i);
    case FieldId::LayoutVersion:
        return &r.LayoutVersion;
    }
    throw std::invalid_argument("unknown record field");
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
