// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QRect>

// A list of problems in a dialog that always fits the screen: the summary on top, the rows in
// a scrolling table, the engineer's details behind a button.
#include "ProblemReport.h"
#include "Prompts.h"

class QDialog;
class QWidget;

namespace kivo::editor {

// The dialog, not yet shown (tests look at it). It fits `screenArea`, by default the available
// area of the parent's screen. With `proceed` ("Write anyway") it asks: that button accepts,
// "Cancel" (the default) rejects; without it, OK closes it.
QDialog* MakeProblemDialog(QWidget* parent, const Message& message, const ProblemReport& report,
                           QRect screenArea = {}, const QString& proceed = {});

} // namespace kivo::editor
