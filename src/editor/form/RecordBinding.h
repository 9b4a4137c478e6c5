// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window shows a ConfigurationRecord and yields one. Showing sets every control as an edit
// would, so the controls' reactions run (Comp 2 check, transmitter type, channel spacing).
#include "ConfigurationRecord.h"

namespace kivo::editor {

struct FormControls;
struct FormNumbers;

void ShowRecord(FormControls& c, FormNumbers& n, const ConfigurationRecord& record);
ConfigurationRecord ReadRecord(const FormControls& c, const FormNumbers& n);

} // namespace kivo::editor
