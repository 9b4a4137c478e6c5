// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builders of the window's tabs. Each creates its controls, names them and records them in
// FormControls; nothing here reacts to edits (see FormBehaviour).
class QWidget;

namespace kivo::editor {

struct FormControls;

QWidget* BuildInfoTab(FormControls& c);
QWidget* BuildGeneralTab(FormControls& c);
QWidget* BuildProtocolsTab(FormControls& c);
QWidget* BuildContactsTab(FormControls& c);
QWidget* BuildCommsTab(FormControls& c);
QWidget* BuildLanTab(FormControls& c);
QWidget* BuildEngTab(FormControls& c);
QWidget* BuildTxTab(FormControls& c);
QWidget* BuildUiTab(FormControls& c);

// The whole client area: SSTab1 with its nine tabs, the command buttons, the status labels and
// the progress bar. tmrConnect is made a child of `owner`.
QWidget* BuildForm(FormControls& c, QWidget* owner);

} // namespace kivo::editor
