// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteTexts.h"

namespace kivo::editor {

namespace {
// Arial where the system has it, a sans-serif face otherwise.
QString Note(const QString& paragraphs) {
    // The paragraphs follow a bold Note heading inside one div. Its font-family list is tried from
    // left to right, ending with the generic sans-serif. The result is HTML for
    // QTextBrowser::setHtml.
    return QStringLiteral("<div style=\"font-family: Arial, 'DejaVu Sans', sans-serif;\">"
                          "<p><b>Note</b></p>%1</div>")
        .arg(paragraphs);
}
} // namespace

// Bold marks the warning about non-unique addresses; italics mark the caption of the Write MAC
// button.
QString MacNoteHtml() {
    return Note(QStringLiteral(
        "<p>MAC addresses should be assigned once only at the time of acceptance testing and "
        "should be unique.</p>"
        "<p><b>Non-unique addresses may cause network failures to occur</b>.</p>"
        "<p>To maintain integrity the MAC address is not written with the remainder of the "
        "configuration data... the <i>Write MAC</i> button must be used to send the MAC address "
        "to the Kivo9 board.</p>"));
}

// The last paragraph is bold as a whole, with the closing full stop left outside the bold.
QString IpNoteHtml() {
    return Note(QStringLiteral(
        "<p>The Trelliwave system requires a fixed (permanent) IP address.</p>"
        "<p>This address should be allocated by the Network Administrator.</p>"
        "<p><b>Incorrect setting of this address may result in disruption of other network "
        "traffic and the incorrect functioning of other systems and network components</b>.</p>"));
}

// Plain paragraphs only, after the shared heading.
QString PcCommsNoteHtml() {
    return Note(QStringLiteral(
        "<p>The Trelliwave system is configured via a serial link to Port 1/2. The PC must be set "
        "to the same baud rate as the unit. The Auto Baud Detect button may be used to discover "
        "the correct setting for a particular system.</p>"
        "<p>If the unit's baud rate is changed it will take effect after the next reset and the "
        "PC baud rate will have to be changed to match it to maintain communications.</p>"));
}

} // namespace kivo::editor
