// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names of the record's fields for people, in the window's words ("Input 3 Open RIC").
#include <string>

#include "RecordFields.h"

namespace kivo {

// "Comp 1 base ID", "Input 2 Close", "In-service call", "Defaults", "UI Field 4" ...
std::string SlotCaption(int slot);
// Caption of one record element: "Input 3 Open RIC", "Port 2 protocol", "MAC byte 4".
std::string ElementCaption(FieldId id, int index);

} // namespace kivo
