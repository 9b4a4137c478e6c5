// SPDX-License-Identifier: GPL-3.0-or-later
#include "WriteChangesTool.h"

#include <QAction>
#include <QMenu>

#include "Trap.h"
#include "UnitSession.h"

namespace kivo::editor {

// The start callback is moved into the connection and runs inside TrapEvent on each trigger.
WriteChangesTool::WriteChangesTool(QMenu* tools, UnitSession& unit, std::function<void()> start,
                                   QObject* parent)
    : QObject(parent), unit_(unit) {
    action_ = tools->addAction("Write C&hanges");
    action_->setObjectName("MenuToolsWriteChanges");
    action_->setStatusTip("Write only the parts of the configuration the unit does not hold yet");
    connect(action_, &QAction::triggered, this, [start = std::move(start)] {
        TrapEvent(kModuleMain, "MenuToolsWriteChanges_Click", [&] { start(); });
    });
    // Any change in busy state, connection or loaded image re-evaluates whether the action is
    // enabled.
    connect(&unit_, &UnitSession::busyChanged, this, &WriteChangesTool::updateAction);
    connect(&unit_, &UnitSession::connectedChanged, this, &WriteChangesTool::updateAction);
    connect(&unit_, &UnitSession::imageLoadedChanged, this, &WriteChangesTool::updateAction);
    // The first call sets the enabled state before any session signal has come.
    updateAction();
}

void WriteChangesTool::updateAction() {
    // The session's mayWrite alone decides it, so Write Changes is enabled exactly when the
    // session allows a write.
    action_->setEnabled(unit_.mayWrite());
}

} // namespace kivo::editor
