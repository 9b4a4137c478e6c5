// SPDX-License-Identifier: GPL-3.0-or-later
// The window's Tools, "Write Changes" after a Read with one RIC changed, against a simulated
// unit pacing every byte at the line's rate: the bytes exchanged and the serial trace's time from
// the port's opening for the write to its closing after the reset command (the unit's restart
// wait after it is not line traffic and is left out). A plain program:
//
//   bench_window_write_changes [rate] [runs]     (default 115200, 5; offscreen unless a display)
//
// Target: at most 0.2 s of line traffic at 115200.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "ConfigurationForm.h"
#include "FormControls.h"
#include "MainWindow.h"
#include "SimThread.h"

namespace {

using kivo::editor::MainWindow;

constexpr double kTargetSeconds = 0.2;
constexpr int kCommandTimeoutMs = 120000;

bool Run(MainWindow& window, const std::function<void()>& start) {
    QSignalSpy done(&window, &MainWindow::unitCommandFinished);
    start();
    const bool finished = done.wait(kCommandTimeoutMs);
    QApplication::processEvents();
    return finished;
}

struct Traffic {
    int bytes = 0;
    long long firstOpenMs = -1;
    long long firstCloseMs = -1;
};

// The write's traffic in a trace: the bytes between its first OPEN and the CLOSE after it.
Traffic ReadTraffic(const QString& path) {
    QFile file(path);
    Traffic t;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return t;
    while (!file.atEnd()) {
        const QStringList parts =
            QString::fromUtf8(file.readLine()).trimmed().split(' ', Qt::SkipEmptyParts);
        if (parts.size() < 2 || parts[0].startsWith('#')) continue;
        const long long ms = parts[0].toLongLong();
        if (parts[1] == "OPEN" && t.firstOpenMs < 0) t.firstOpenMs = ms;
        if (t.firstOpenMs < 0 || t.firstCloseMs >= 0) continue;
        if (parts[1] == "CLOSE") t.firstCloseMs = ms;
        if (parts[1] == ">" || parts[1] == "<") t.bytes += static_cast<int>(parts.size()) - 2;
    }
    return t;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8()); // leaves the user's settings alone
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Kivo-Dovi");
    QCoreApplication::setApplicationName("Kivo-Dovi");
    const int rate = argc > 1 ? std::atoi(argv[1]) : 115200;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;

    kivo::sim::DriverOptions options;
    options.line.baudRate = rate;
    options.pace = true;
    options.paceBytes = true;
    double worst = 0;
    for (int run = 0; run < runs; ++run) {
        kivo::sim::SimThread unit({}, options);
        qputenv("KIVO_COM1", QByteArray::fromStdString(unit.DevicePath()));
        const QString trace = home.path() + "/trace.txt";
        kivo::editor::WindowOptions w;
        w.traceFile = trace;
        w.showMessage = [](const kivo::editor::Message& m) {
            std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        };
        w.confirmProblems = [](const kivo::editor::Message&, const QString&) { return false; };
        w.askSave = [](const QString&) { return kivo::editor::SaveAnswer::Discard; };
        MainWindow window(w);
        kivo::editor::FormControls& c = window.form().controls();
        c.lstBaudPC->setCurrentText(QString::number(rate));
        QAction* writeChanges = window.findChild<QAction*>("MenuToolsWriteChanges");
        if (!Run(window, [&] { c.cmdConnect->click(); }) ||
            !Run(window, [&] { c.cmdGet->click(); }) || !writeChanges) {
            std::fprintf(stderr, "no unit\n");
            return 1;
        }
        c.txtRIC[5]->setText(run % 2 ? "0004321" : "0001234");
        QApplication::processEvents();
        QFile::resize(trace, 0);
        if (!writeChanges->isEnabled() || !Run(window, [&] { writeChanges->trigger(); })) {
            std::fprintf(stderr, "Write Changes did not run\n");
            return 1;
        }
        const Traffic t = ReadTraffic(trace);
        const double seconds = static_cast<double>(t.firstCloseMs - t.firstOpenMs) / 1000.0;
        worst = std::max(worst, seconds);
        std::printf("run %d at %d: %d bytes exchanged, %.3f s from open to close\n", run + 1, rate,
                    t.bytes, seconds);
        window.close();
    }
    std::printf("worst %.3f s; target at most %.1f s at 115200: %s\n", worst, kTargetSeconds,
                worst <= kTargetSeconds ? "met" : "missed");
    return 0;
}
