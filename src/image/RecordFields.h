#pragma once
// The members of ConfigurationRecord by identifier, so that tables (the image layout, the field
// catalogue) can name a record field and reach it without knowing its C++ type.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "ConfigurationRecord.h"

namespace kivo {

enum class FieldId : std::uint8_t {
    txtRIC,
    lstFunc,
    txtMsg,
    lstType,
    lstBaud,
    txtRepTimeOpen,
    txtRepTimeClose,
    txtFilterTimeConstant,
    txtInServiceTime,
    txtComp2,
    txtPreTxDelay,
    txtPreTxHopCnt,
    txtPostTxDelay,
    txtPostTxHopCnt,
    chkPocsInv,
    chkMsgSuppress,
    chkCommsMonitor,
    chkTxTemperature,
    lstPortProtocol,
    lstPortFormat,
    lstBaudKivo9,
    txtMAC,
    txtIP,
    optSynth,
    optECTX,
    txtRCnt,
    txtNCnt,
    txtVer,
    LayoutVersion,
};
constexpr int kFieldIdCount = static_cast<int>(FieldId::LayoutVersion) + 1;

// The member's name as in the record ("txtRIC").
std::string_view MemberName(FieldId id);
// Number of elements of an array member; 0 for a single value.
int ElementCount(FieldId id);
// "txtRIC[3]" for an array element, "optSynth" for a single value (index ignored).
std::string FieldName(FieldId id, int index);

// Where one record element lives. Texts are std::string, lists/check boxes/LayoutVersion int,
// option buttons bool.
using FieldRef = std::variant<std::string*, int*, bool*>;
FieldRef RefOf(ConfigurationRecord& record, FieldId id, int index);

// Shorthands for the element types; std::bad_variant_access if the member has another type.
std::string& TextOf(ConfigurationRecord& record, FieldId id, int index);
int& IntOf(ConfigurationRecord& record, FieldId id, int index);
// Copies one element from `from` to `to`.
void CopyElement(const ConfigurationRecord& from, ConfigurationRecord& to, FieldId id, int index);

} // namespace kivo
