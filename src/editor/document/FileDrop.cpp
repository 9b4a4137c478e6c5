// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileDrop.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace kivo::editor {

QString DraggedConfiguration(const QMimeData* mime) {
    // A drag of anything but exactly one local file is refused: "a.kivo9" is accepted because the
    // case is ignored, but two files or "a.Kivo9.txt" are not.
    if (!mime || !mime->hasUrls()) return {};
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls[0].isLocalFile()) return {};
    const QString path = urls[0].toLocalFile();
    if (QFileInfo(path).suffix().compare("Kivo9", Qt::CaseInsensitive) != 0) return {};
    return path;
}

FileDrop::FileDrop(QWidget* window, std::function<bool()> accepting,
                   std::function<void(const QString&)> open)
    : QObject(window), window_(window), accepting_(std::move(accepting)), open_(std::move(open)) {
    window->setAcceptDrops(true);
    // The filter is installed on the whole application, so drags onto any child widget are seen
    // before that widget handles them.
    qApp->installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    // Only widgets inside this window count; window_ is a QPointer, so once the window is gone it
    // is null and events pass through.
    if (!target || !window_ || target->window() != window_) return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QString path = DraggedConfiguration(drop->mimeData());
    if (path.isEmpty()) return false; // the target's own business (text into a field)
    // A refused file is ignored but the event is consumed, so a text field under it does not take
    // the path as text.
    if (!accepting_()) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // Enter and move only accept; the drop opens the file on the next pass of the event loop,
    // after the drop itself has finished.
    if (type == QEvent::Drop) QTimer::singleShot(0, this, [this, path] { open_(path); });
    return true;
}

} // namespace kivo::editor
