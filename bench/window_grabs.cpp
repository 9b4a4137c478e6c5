// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the window: every tab (and every tab of a tab) in the normal and the engineering
// layout, saved as PNG files, so that a change that should leave the window's looks alone can be
// checked pixel by pixel (cmp the folders written before and after it).
//
//   window_grabs <folder>       (QT_QPA_PLATFORM=offscreen unless a display is set)
//
// Controls are found by object name only, so the program keeps working while the window's
// classes change around them.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "MainWindow.h"

namespace {

// Settles layout and paint before a picture is taken.
void Settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

int Save(QWidget& window, const QString& path) {
    Settle();
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "window_grabs: cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}

int GrabLayout(bool engineering, const QDir& folder) {
    kivo::editor::WindowOptions options;
    options.engineering = engineering;
    options.showMessage = [](const kivo::editor::Message& m) {
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
    };
    kivo::editor::MainWindow window(options);
    // The program's date changes with every build; it is not what is compared.
    if (auto* dated = window.findChild<QLabel*>("lblDated")) dated->setText("Dated: (fixed)");
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    const QString layout = engineering ? "engineering" : "normal";
    auto* tabs = window.findChild<QTabWidget*>("SSTab1");
    int failures = 0;
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i)) continue;
        tabs->setCurrentIndex(i);
        const QString name = QStringLiteral("%1-%2").arg(layout).arg(i);
        failures += Save(window, folder.filePath(name + ".png"));
        // The page itself may be a tab control (Inputs, UI), or hold some.
        QList<QTabWidget*> inners = tabs->widget(i)->findChildren<QTabWidget*>();
        if (auto* page = qobject_cast<QTabWidget*>(tabs->widget(i))) inners.prepend(page);
        for (auto* inner : inners) {
            for (int j = 0; j < inner->count(); ++j) {
                if (!inner->isTabVisible(j)) continue;
                inner->setCurrentIndex(j);
                failures +=
                    Save(window,
                         folder.filePath(
                             QStringLiteral("%1-%2-%3.png").arg(name, inner->objectName()).arg(j)));
            }
            inner->setCurrentIndex(0);
        }
    }
    window.close();
    return failures;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_grabs <folder>\n");
        return 2;
    }
    QTemporaryDir home; // no settings of the user's are read or touched
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(".")) return 1;
    const int failures = GrabLayout(false, folder) + GrabLayout(true, folder);
    return failures == 0 ? 0 : 1;
}
