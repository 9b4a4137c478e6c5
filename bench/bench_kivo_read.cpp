// SPDX-License-Identifier: GPL-3.0-or-later
// `kivo read` as a technician runs it, against `kivo-sim --pace-bytes`: a unit whose UART hands
// over every reply byte on its own, exactly at its line time (bench_kivo_read [runs] [rate]).
// Beside it, on the same line and in turn with it, the least a program must do for the same
// exchange (bench_reference_read: poll and read one byte at a time, no Qt, no files).
// Prints, per run and as the median, each one's wall time, the ratio of kivo's wall time to
// the reference's and to the line time of everything exchanged (connect and 256 read blocks),
// and kivo's whole-process CPU time (user + system, from wait4) as a share of its wall time.
//
// Goals at 115200 baud: wall / reference <= 1.02; CPU <= 2 % of wall.
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ChildRun.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string rate = argc > 2 ? argv[2] : "115200";
    // Another kivo to measure (an older build), else this build's.
    const std::string kivo = argc > 3 ? argv[3] : KIVO_PATH;
    QTemporaryDir dir;
    setenv("XDG_DATA_HOME", dir.path().toLocal8Bit().constData(), 1); // the backups
    QProcess sim;
    sim.start(KIVO_SIM_PATH, {"--rate", QString::fromStdString(rate), "--pace-bytes", "--quiet"});
    if (!sim.waitForReadyRead(10000)) {
        std::fprintf(stderr, "bench_kivo_read: kivo-sim did not start\n");
        return 1;
    }
    const std::string device = sim.readLine().trimmed().toStdString();

    // Poll and reply, the version request and its two lines, then 256 blocks of 4 + 35 bytes.
    constexpr double kConnectBytes = 2 + 2 + 29 + 25;
    constexpr double kReadBytes = 256 * 39;
    const double lineTime = (kConnectBytes + kReadBytes) * 10 / std::stod(rate);

    std::vector<bench::ChildRun> kivoRuns, referenceRuns;
    for (int i = 0; i < runs; ++i) {
        const bench::ChildRun reference = bench::RunChild({REFERENCE_PATH, device, rate});
        const std::string out = dir.filePath(QString("read%1.Kivo9").arg(i)).toStdString();
        const bench::ChildRun run =
            bench::RunChild({kivo, "read", "-p", device, "-b", rate, "-o", out});
        if (run.status != 0 || reference.status != 0) {
            std::fprintf(stderr,
                         "bench_kivo_read: kivo read ended with %d, the reference with %d\n",
                         run.status, reference.status);
            return 1;
        }
        std::printf("run %d: kivo %7.1f ms, reference %7.1f ms: ratio %5.3f, to line %5.3f; kivo "
                    "CPU %5.1f ms (%4.2f %%)\n",
                    i + 1, run.wall * 1e3, reference.wall * 1e3, run.wall / reference.wall,
                    run.wall / lineTime, run.cpu * 1e3, 100 * run.cpu / run.wall);
        kivoRuns.push_back(run);
        referenceRuns.push_back(reference);
    }
    const bench::ChildRun median = bench::Median(kivoRuns);
    const bench::ChildRun reference = bench::Median(referenceRuns);
    std::printf("kivo read at %s baud, per-byte pacing: line %.1f ms; median wall %.1f ms, "
                "reference %.1f ms, ratio %.3f (to line %.3f), CPU %.1f ms = %.2f %% of wall\n",
                rate.c_str(), lineTime * 1e3, median.wall * 1e3, reference.wall * 1e3,
                median.wall / reference.wall, median.wall / lineTime, median.cpu * 1e3,
                100 * median.cpu / median.wall);
    sim.terminate();
    sim.waitForFinished(5000);
    return 0;
}
