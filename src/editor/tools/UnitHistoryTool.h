// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tools, "Unit History…": the versions the history keeps of the connected unit (or of a unit
// typed in), each with its changes; a version opened as a new untitled configuration, or set
// beside the form. The window's own reads and writes keep their versions through the link.
#include <QObject>
#include <QPointer>

#include "Prompts.h"
#include "UnitHistoryDialog.h"

class QAction;
class QMenu;
class QWidget;

namespace kivo::editor {

class ConfigurationDocument;
class ConfigurationForm;
class UnitSession;

class UnitHistoryTool : public QObject {
  public:
    // Adds its action to `tools`.
    UnitHistoryTool(QMenu* tools, ConfigurationForm& form, ConfigurationDocument& document,
                    UnitSession& unit, const WindowPrompts& prompts, QWidget* window);

    QAction* action() const { return action_; }
    // The dialog, while it is shown.
    UnitHistoryDialog* dialog() const { return dialog_; }

  private:
    void showHistory();
    void openVersion(const history::Version& version);
    QStringList compareWithForm(const history::Version& version) const;

    ConfigurationForm& form_;
    ConfigurationDocument& document_;
    UnitSession& unit_;
    const WindowPrompts& prompts_;
    QWidget* window_;
    QAction* action_ = nullptr;
    QPointer<UnitHistoryDialog> dialog_;
};

} // namespace kivo::editor
