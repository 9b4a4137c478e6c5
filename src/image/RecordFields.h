// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The members of ConfigurationRecord by identifier, so that tables (the image layout, the field
// catalogue) can name a record field and reach it without knowing its C++ type. Each member is
// one row of one table (RecordFields.cpp): its name, element count, kind, list items, entry
// rule, key filter and unit. Everything that walks the fields reads that row.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "ConfigurationRecord.h"
#include "ListTables.h"
#include "Validators.h"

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

enum class FieldKind {
    Text,   // a text box (numbers are texts too); LayoutVersion is shown as a number text
    List,   // a drop-down list: the text is the list position, "-1" for no selection
    Check,  // a check box: "0" or "1"
    Option, // an option button: "0" or "1"; optSynth and optECTX exclude each other
};

// Who sets a field: the user, or the program on the user's behalf.
enum class FieldSource {
    Form,    // the user, in the form
    Derived, // the form, from other fields (the synthesizer counters)
    Unit,    // the unit or the file reports it (the version lines)
    Save,    // every save writes it (the layout version); the form has no control for it
};

// Where one record element lives. Texts are std::string, lists/check boxes/LayoutVersion int,
// option buttons bool.
using FieldRef = std::variant<std::string*, int*, bool*>;

// What the elements of a member share. Members whose last elements belong to the UI fields
// (lstFunc, txtRepTimeOpen) have a second set for those elements.
struct ElementTraits {
    std::span<const ListItem> items; // the list's items (List kind only)
    std::optional<Rule> rule;        // the window's entry rule, if the field has one
    std::string_view unit;           // "s", "ms" or ""
};

// One record member.
struct MemberRow {
    FieldId id;
    std::string_view name; // "txtRIC"
    int count;             // elements of an array member; 0 for a single value
    FieldRef (*reach)(ConfigurationRecord& record, int index);
    FieldKind kind;
    KeyFilter keys; // the window's key filter (text fields)
    FieldSource source;
    ElementTraits traits;
    int uiFrom = -1; // the first element that is a UI field's, -1 when none is
    ElementTraits uiTraits{};

    const ElementTraits& TraitsOf(int index) const {
        return uiFrom >= 0 && index >= uiFrom ? uiTraits : traits;
    }
};

// The row of a member, and all rows in FieldId order.
const MemberRow& MemberOf(FieldId id);
std::span<const MemberRow> MemberRows();

// The member's name as in the record ("txtRIC").
std::string_view MemberName(FieldId id);
// Number of elements of an array member; 0 for a single value.
int ElementCount(FieldId id);
// "txtRIC[3]" for an array element, "optSynth" for a single value (index ignored).
std::string FieldName(FieldId id, int index);

// Where one record element lives (std::out_of_range for an index the member doesn't have).
FieldRef RefOf(ConfigurationRecord& record, FieldId id, int index);

// Shorthands for the element types; std::bad_variant_access if the member has another type.
std::string& TextOf(ConfigurationRecord& record, FieldId id, int index);
int& IntOf(ConfigurationRecord& record, FieldId id, int index);
// Copies one element from `from` to `to`.
void CopyElement(const ConfigurationRecord& from, ConfigurationRecord& to, FieldId id, int index);

} // namespace kivo
