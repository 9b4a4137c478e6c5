// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three read-only note boxes: a bold "Note" heading, then paragraphs with the emphasis the
// unit's documentation uses.
#include <QString>

namespace kivo::editor {

QString MacNoteHtml();
QString IpNoteHtml();
QString PcCommsNoteHtml();

} // namespace kivo::editor
