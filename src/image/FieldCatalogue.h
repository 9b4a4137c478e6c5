// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every element of the configuration record with its name, caption, kind, entry rule and the
// image bytes it occupies: its member's row (RecordFields.h), its caption and its layout row. Tools
// that show, compare, check, set, export or import records walk this catalogue instead of knowing
// the record's members.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ConfigurationRecord.h"
#include "ListTables.h"
#include "RecordFields.h"
#include "Validators.h"

namespace kivo {

struct FieldInfo {
    std::string name;      // "txtRIC[3]", "chkPocsInv" (the JSON record's key)
    FieldId id;            // the record member
    int index;             // element index; 0 for a single value
    std::string caption;   // "Input 1 Open RIC", for people
    std::string_view unit; // "s", "ms" or ""
    FieldKind kind;
    std::span<const ListItem> items;  // the list's items (List kind only)
    std::optional<Rule> rule;         // the window's entry rule, if the field has one
    KeyFilter keys = KeyFilter::None; // the window's key filter (text fields)
    FieldSource source = FieldSource::Form;
    int address = -1; // first image byte, -1 for fields the image doesn't hold
    int width = 0;    // image bytes from address on (nominal record offsets)

    std::string_view Member() const { return MemberName(id); }
    bool IsArrayElement() const { return ElementCount(id) > 0; }
    bool Stored() const { return address >= 0; }
    // The field as text: texts as held, lists as position, checks and options "0"/"1".
    std::string Get(const ConfigurationRecord& record) const;
    // Sets the field from that form of text; false (record unchanged) if the text doesn't fit
    // the kind: a list position outside -1..items-1, a check or option other than "0"/"1".
    // Texts are taken as they are: entry rules are CheckRule's business.
    bool Set(ConfigurationRecord& record, std::string_view text) const;
    // For people: lists give the item's text ("N,8,1", "(none)"), other kinds Get().
    std::string Display(const ConfigurationRecord& record) const;
};

// All elements, grouped by record member in the record's order, elements by index.
const std::vector<FieldInfo>& FieldCatalogue();
// The entry named like "txtRIC[3]"; nullptr if there is none.
const FieldInfo* FindField(std::string_view name);
// The entry of one record element (std::out_of_range for an index the member doesn't have).
const FieldInfo& CatalogueEntry(FieldId id, int index);

} // namespace kivo
