// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which key filter and validator guards which field of the window: every text field whose
// catalogue entry has a key filter or an entry rule.
namespace kivo::editor {

struct FormControls;
class FieldGuard;

void GuardFields(FormControls& c, FieldGuard& guard);

} // namespace kivo::editor
