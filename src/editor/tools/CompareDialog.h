// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's configuration beside the unit's: one row per field that differs (caption, value
// in the window, value in the unit, "Take the unit's value"), then the differing image bytes no
// field shows, as address ranges. The window's values are read again after every take.
#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

#include "ConfigurationRecord.h"
#include "FieldCatalogue.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace kivo::editor {

class CompareDialog : public QDialog {
  public:
    using RecordFn = std::function<ConfigurationRecord()>;
    using TakeFn = std::function<void(const std::vector<const FieldInfo*>& fields)>;

    // `form` yields the window's record; `take` sets fields of the window to the unit's values;
    // `byteLines` are the differing bytes no field shows.
    CompareDialog(QWidget* parent, RecordFn form, ConfigurationRecord unit, QStringList byteLines,
                  TakeFn take);

    // The fields that differ now, as the rows show them.
    const std::vector<const FieldInfo*>& differences() const { return fields_; }
    QTableWidget* table() const { return table_; }
    // Reads the window again and shows what still differs.
    void refresh();

  private:
    RecordFn form_;
    ConfigurationRecord unit_;
    TakeFn take_;
    std::vector<const FieldInfo*> fields_;
    QLabel* summary_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPushButton* takeAll_ = nullptr;
};

// The fields a comparison with the unit lists: every differing field but the version lines,
// which are the unit's own and not part of a configuration.
std::vector<const FieldInfo*> ComparedFields(const ConfigurationRecord& form,
                                             const ConfigurationRecord& unit);
// Puts `fields` in the order their controls have in `window` (tab by tab), as the form shows
// them rather than as the record holds them.
void SortInFormOrder(std::vector<const FieldInfo*>& fields, const QWidget* window);

} // namespace kivo::editor
