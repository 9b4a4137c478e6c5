// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A configuration file dragged onto the window, anywhere on it (also onto a text field, which
// would otherwise take the file's path as text), is opened.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QMimeData;
class QWidget;

namespace kivo::editor {

// The one local *.Kivo9 file a drag carries; empty for anything else (other files, several
// files, text).
QString DraggedConfiguration(const QMimeData* mime);

class FileDrop : public QObject {
  public:
    // `accepting` tells whether the window takes a file now; `open` opens it once the drop has
    // finished (so that a question asked then does not hold up the program the file came from).
    FileDrop(QWidget* window, std::function<bool()> accepting,
             std::function<void(const QString& path)> open);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> window_;
    std::function<bool()> accepting_;
    std::function<void(const QString&)> open_;
};

} // namespace kivo::editor
