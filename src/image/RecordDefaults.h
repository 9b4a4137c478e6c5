// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up values, form reset and the editing aids that change many fields at once.
#include "ConfigurationRecord.h"

namespace kivo {

// The window's state after start-up: list initial values, IP "0", MAC 50-46-4A-00-00-00,
// then ClearForm.
ConfigurationRecord StartupRecord();
// Form reset (New): see the fields it resets and the ones it leaves alone.
void ClearForm(ConfigurationRecord& record);
// "Copy": type and baud of the defaults slot 28 into every slot.
void CopyDefaults(ConfigurationRecord& record);
// "Increment": bump txtMAC[3..5] as a 24-bit counter. False if a MAC text is not hexadecimal.
bool IncrementMac(ConfigurationRecord& record);

} // namespace kivo
