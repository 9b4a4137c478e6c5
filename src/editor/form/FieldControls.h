// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds the control of every field catalogue entry by its object name ("txtRIC_3",
// "chkPocsInv"), once, so that binding, edit watching and field guards walk the catalogue
// instead of keeping lists of controls.
class QWidget;

namespace kivo::editor {

struct FormControls;

// Fills c.fields from the controls under `form`. std::logic_error when a field that the user,
// the form or the unit sets has no control, more than one, or one of the wrong kind: a
// programming error that start-up must not hide.
void IndexFieldControls(FormControls& c, const QWidget* form);

} // namespace kivo::editor
