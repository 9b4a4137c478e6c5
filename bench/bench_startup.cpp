// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the window: from launching kivo-dovi's window code in a fresh process to its first
// completely painted frame, and the process's peak memory (max RSS). A plain program: it starts
// itself again as a child for every run, so each figure includes loading the program and Qt.
//
//   bench_startup [runs]        (default 10; QT_QPA_PLATFORM=offscreen unless a display is set)
//
// Targets: first painted window within 300 ms, max RSS at most 60 MB.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

#include "MainWindow.h"

namespace {

constexpr double kTargetMs = 300;
constexpr double kTargetMegabytes = 60;

// Reports once the first paint of the window has completed: the paint events of one frame are
// delivered together, so a zero timer from the first one fires after the whole frame.
class FirstPaint : public QObject {
  public:
    explicit FirstPaint(QWidget* window) : window_(window) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!seen_ && event->type() == QEvent::Paint && widget && widget->window() == window_) {
            seen_ = true;
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

  private:
    QWidget* window_;
    bool seen_ = false;
};

int Child(int argc, char** argv) {
    QApplication app(argc, argv);
    kivo::editor::WindowOptions options;
    options.showMessage = [](const kivo::editor::Message& m) {
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
    };
    kivo::editor::MainWindow window(options);
    FirstPaint paint(&window);
    app.installEventFilter(&paint);
    window.show();
    const int status = QApplication::exec();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("painted %ld\n", usage.ru_maxrss); // kilobytes
    std::fflush(stdout);
    return status;
}

struct Run {
    double ms;
    double megabytes;
};

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--child") return Child(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    QCoreApplication app(argc, argv);
    QTemporaryDir home; // no settings or debug file of the user's are touched
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
    environment.insert("XDG_DATA_HOME", home.path() + "/data");
    environment.insert("XDG_RUNTIME_DIR", home.path()); // made 0700 by QTemporaryDir
    if (!environment.contains("DISPLAY") && !environment.contains("WAYLAND_DISPLAY"))
        environment.insert("QT_QPA_PLATFORM", "offscreen");

    std::vector<Run> results;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        child.start(QCoreApplication::applicationFilePath(), {"--child"});
        // The child prints its line after the first frame; the time is taken when it arrives.
        QByteArray line;
        while (child.waitForReadyRead(10000)) {
            line += child.readAll();
            if (line.contains('\n')) break;
        }
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        child.waitForFinished(10000);
        long kilobytes = 0;
        if (std::sscanf(line.constData(), "painted %ld", &kilobytes) != 1) {
            std::fprintf(stderr, "run %d: no first frame reported\n", i + 1);
            return 1;
        }
        results.push_back({ms, static_cast<double>(kilobytes) / 1024.0});
    }

    std::vector<double> times;
    double peak = 0;
    for (const Run& r : results) {
        times.push_back(r.ms);
        peak = std::max(peak, r.megabytes);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("platform        %s\n", qPrintable(environment.value("QT_QPA_PLATFORM", "xcb")));
    std::printf("runs            %d\n", runs);
    std::printf("first paint ms  min %.1f  median %.1f  max %.1f  (target <= %.0f)\n",
                times.front(), median, times.back(), kTargetMs);
    std::printf("max RSS MB      %.1f  (target <= %.0f)\n", peak, kTargetMegabytes);
    const bool met = median <= kTargetMs && peak <= kTargetMegabytes;
    std::printf("%s\n", met ? "targets met" : "TARGETS MISSED");
    return 0;
}
