// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tools, "Write Changes": writes only the blocks that differ from what the unit is known to hold
// (read first when it is not known), with every check of Write: the window starts it as a unit
// command.
#include <QObject>
#include <functional>

class QAction;
class QMenu;

namespace kivo::editor {

class UnitSession;

class WriteChangesTool : public QObject {
    Q_OBJECT
  public:
    // Adds its action to `tools`; `start` starts the command as the unit's buttons do.
    WriteChangesTool(QMenu* tools, UnitSession& unit, std::function<void()> start, QObject* parent);

    QAction* action() const { return action_; }

  private:
    void updateAction();

    UnitSession& unit_;
    QAction* action_ = nullptr;
};

} // namespace kivo::editor
