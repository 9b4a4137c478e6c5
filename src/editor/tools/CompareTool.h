// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tools, "Compare with Unit…": the unit is read into an image of its own on the link's thread;
// the form changes only when the user takes a unit's value, each take one undo step.
#include <QObject>
#include <QPointer>
#include <vector>

#include "CompareDialog.h"
#include "ConfigurationRecord.h"
#include "EepromImage.h"
#include "Prompts.h"

class QAction;
class QMenu;
class QWidget;

namespace kivo::editor {

class ConfigurationDocument;
class ConfigurationForm;
class UnitSession;

class CompareTool : public QObject {
    Q_OBJECT
  public:
    // Adds its action to `tools`.
    CompareTool(QMenu* tools, ConfigurationForm& form, ConfigurationDocument& document,
                UnitSession& unit, const WindowPrompts& prompts, QWidget* window);

    QAction* action() const { return action_; }
    // The last comparison, while it is shown.
    CompareDialog* dialog() const { return dialog_; }

  private:
    void showComparison(const EepromImage& unitImage);
    void takeUnitValues(const ConfigurationRecord& unit,
                        const std::vector<const FieldInfo*>& fields);
    void updateAction();

    ConfigurationForm& form_;
    ConfigurationDocument& document_;
    UnitSession& unit_;
    const WindowPrompts& prompts_;
    QWidget* window_;
    QAction* action_ = nullptr;
    QPointer<CompareDialog> dialog_;
};

} // namespace kivo::editor
