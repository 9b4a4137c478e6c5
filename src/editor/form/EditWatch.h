// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which changes of the form are edits of the configuration: every control that the record
// holds and a user can change. The PC port choices and the fields the unit reports (its
// version lines) are not.
#include <functional>

#include "ConfigurationRecord.h"

class QObject;

namespace kivo::editor {

struct FormControls;

// Calls `changed` after any change of a record control, by the user or by the program.
void WatchRecordEdits(const FormControls& c, QObject* context,
                      const std::function<void()>& changed);

// Whether two records hold the same configuration as far as editing goes: the fields the unit
// reports (the firmware version lines, which connecting fills in) are left out.
bool SameEdits(ConfigurationRecord a, ConfigurationRecord b);

} // namespace kivo::editor
