// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A unit's history: the unit (the connected one, or a MAC typed or picked from the units the
// history knows), its versions newest first with time, action and who, the selected version's
// changes from the one before, and the selected version beside the form.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "HistoryStore.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace kivo::editor {

class UnitHistoryDialog : public QDialog {
  public:
    using VersionFn = std::function<void(const history::Version& version)>;
    // The lines that differ between a version (first) and the form (second).
    using CompareFn = std::function<QStringList(const history::Version& version)>;

    // Reads `folder`; shows `unit` (a key, or empty for none yet).
    UnitHistoryDialog(QWidget* parent, const std::string& folder, const std::string& unit,
                      VersionFn open, CompareFn compare);

    // Shows the unit the unit box names (as printed, its last three bytes, "unknown"); false
    // (said in the summary) when it names none or several.
    bool showUnit();
    // The versions shown, newest first.
    const std::vector<history::Version>& versions() const { return versions_; }
    // The version selected (0: the newest); -1: none.
    int selected() const;
    void select(int row);

    QComboBox* unitBox() const { return unit_; }
    QTreeWidget* list() const { return list_; }
    QLabel* summary() const { return summary_; }
    QPlainTextEdit* changes() const { return changes_; }
    QPlainTextEdit* comparison() const { return comparison_; }
    QPushButton* openButton() const { return open_; }
    QPushButton* compareButton() const { return compare_; }

  private:
    void fillUnits(const std::string& unit);
    void showSelected();
    void compareSelected();

    history::HistoryStore store_;
    VersionFn openVersion_;
    CompareFn compareVersion_;
    std::vector<history::Version> versions_;
    bool showing_ = false; // showUnit is running
    QComboBox* unit_ = nullptr;
    QLabel* summary_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QPlainTextEdit* changes_ = nullptr;
    QLabel* comparisonHeading_ = nullptr;
    QPlainTextEdit* comparison_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* compare_ = nullptr;
};

// A version's changes from `before` (null: the first version kept), one line each, as
// `kivo history` prints them.
QStringList VersionChangeLines(const history::Version& version, const history::Version* before);

} // namespace kivo::editor
