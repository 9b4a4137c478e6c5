// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tools, "Export Report…": the commissioning report of the configuration the form holds, as a
// save would store it.
#include <QObject>

#include "Prompts.h"

class QMenu;
class QWidget;

namespace kivo::editor {

class ConfigurationDocument;
class ConfigurationForm;

class ReportTool : public QObject {
    Q_OBJECT
  public:
    // Adds its action to `tools`.
    ReportTool(QMenu* tools, ConfigurationForm& form, ConfigurationDocument& document,
               const WindowPrompts& prompts, QObject* parent);

    void MenuToolsReport_Click();

  signals:
    void statusMessage(const QString& text);

  private:
    ConfigurationForm& form_;
    ConfigurationDocument& document_;
    const WindowPrompts& prompts_;
};

} // namespace kivo::editor
