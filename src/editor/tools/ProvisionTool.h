// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tools, "Provision Units…" (engineering layout): the production run. It runs on the link's
// thread beside the unit commands; while it runs the unit session is busy.
#include <QObject>
#include <QPointer>

#include "Prompts.h"

class QMenu;
class QWidget;

namespace kivo::editor {

class ConfigurationDocument;
class ConfigurationForm;
class ProvisionDialog;
class UnitSession;

class ProvisionTool : public QObject {
    Q_OBJECT
  public:
    // Adds its action to `tools`.
    ProvisionTool(QMenu* tools, ConfigurationForm& form, ConfigurationDocument& document,
                  UnitSession& unit, const WindowPrompts& prompts, QWidget* window);
    ~ProvisionTool() override;

    void MenuToolsProvision_Click();
    // A run ends between two steps; the session stops being busy once it has.
    void requestStop();
    ProvisionDialog* dialog() const;

  private:
    ConfigurationForm& form_;
    ConfigurationDocument& document_;
    UnitSession& unit_;
    const WindowPrompts& prompts_;
    QWidget* window_;
    QPointer<ProvisionDialog> dialog_;
};

} // namespace kivo::editor
