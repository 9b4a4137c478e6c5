// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small constructors for the window's controls: each sets the object name the rest of the
// program finds the control by, its caption and its tool tip.
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <span>

#include "ListTables.h"

class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kivo::editor {

struct FormControls;

// Object name of a control-array element: "txtRIC_3".
QString ArrayName(const char* base, std::size_t index);

QLineEdit* MakeEdit(const QString& name, const QString& toolTip = {}, int width = 0);
// Read-only box with the menu-bar background (file name, version lines, counters).
QLineEdit* MakeLockedEdit(const QString& name, const QString& toolTip = {}, int width = 0);
// Pick list whose items carry their codes as item data.
QComboBox* MakeCodedList(const QString& name, std::span<const ListItem> items,
                         const QString& toolTip = {});
// Pick list of plain texts (no codes).
QComboBox* MakePlainList(const QString& name, const QStringList& items,
                         const QString& toolTip = {});
QPushButton* MakeButton(const QString& name, const QString& caption, const QString& toolTip = {});
QGroupBox* MakeFrame(const QString& name, const QString& caption);
QLabel* MakeLabel(const QString& text, const QString& name = {});

// A row of widgets, packed to the left.
QHBoxLayout* MakeRow(std::initializer_list<QWidget*> widgets);
// A decoration picture drawn in code.
QLabel* MakePicture(const QString& name, int size);

// The five controls of message slot k, laid into `grid` at (row, column..column+4):
// RIC, function, message, pager type, baud.
void AddSlotRow(FormControls& c, std::size_t k, QGridLayout* grid, int row, int column);
// Column captions above slot rows.
void AddSlotHeader(QGridLayout* grid, int row, int column);

} // namespace kivo::editor
