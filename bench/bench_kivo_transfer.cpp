// SPDX-License-Identifier: GPL-3.0-or-later
// `kivo write` of a one-RIC change and a full `kivo read`, against kivo-sim at 115200 and 9600
// baud (paced byte by byte), with no adapter and with a USB adapter's latency timer of 16 and
// 1 ms (--adapter-latency): bench_kivo_transfer [runs] [kivo] (another kivo, e.g. an older
// build, to compare). Each write changes one RIC against what the unit holds (two files in
// turn). Prints the median wall time of each, the write without the fixed 2 s wait for the
// unit after its reset, and that write's ratio to the read.
//
// Goal: the write (without the wait) at most 1.1 x the read in the same setting.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ChildRun.h"

namespace {

constexpr double kResetWait = 2.0; // seconds, the wait for the unit after its reset

struct Setting {
    const char* rate;
    int adapterMs; // 0: no adapter
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string kivo = argc > 2 ? argv[2] : KIVO_PATH;
    QTemporaryDir dir;
    setenv("XDG_DATA_HOME", dir.path().toLocal8Bit().constData(), 1); // the backups
    setenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit().constData(), 1);
    // Two configurations one RIC apart; the unit starts with the first.
    const QString a = dir.filePath("a.Kivo9"), b = dir.filePath("b.Kivo9");
    const QString unit = dir.filePath("unit.Kivo9");
    QFile::copy(KIVO_SAMPLE, a);
    QFile::copy(KIVO_SAMPLE, b);
    if (QProcess::execute(KIVO_PATH, {"set", b, "txtRIC[3]=1234567"}) != 0) {
        std::fprintf(stderr, "bench_kivo_transfer: cannot make the second configuration\n");
        return 1;
    }
    const Setting settings[] = {{"115200", 0}, {"115200", 16}, {"115200", 1},
                                {"9600", 0},   {"9600", 16},   {"9600", 1}};
    std::printf("%-8s %-8s %10s %10s %16s %8s\n", "rate", "adapter", "read ms", "write ms",
                "write-2s ms", "w/r");
    for (const Setting& s : settings) {
        QFile::remove(unit);
        QFile::copy(a, unit);
        QStringList simArguments{"--rate", s.rate, "--pace-bytes", "--quiet", "--eeprom", unit};
        if (s.adapterMs > 0) simArguments << "--adapter-latency" << QString::number(s.adapterMs);
        QProcess sim;
        sim.start(KIVO_SIM_PATH, simArguments);
        if (!sim.waitForReadyRead(10000)) {
            std::fprintf(stderr, "bench_kivo_transfer: kivo-sim did not start\n");
            return 1;
        }
        const std::string device = sim.readLine().trimmed().toStdString();
        std::vector<bench::ChildRun> reads, writes;
        for (int i = 0; i < runs; ++i) {
            const std::string out = dir.filePath("read.Kivo9").toStdString();
            reads.push_back(bench::RunChild({kivo, "read", "-p", device, "-b", s.rate, "-o", out}));
            const QString file = i % 2 == 0 ? b : a;
            writes.push_back(
                bench::RunChild({kivo, "write", "-p", device, "-b", s.rate, file.toStdString()}));
            if (reads.back().status != 0 || writes.back().status != 0) {
                std::fprintf(stderr, "bench_kivo_transfer: read ended with %d, write with %d\n",
                             reads.back().status, writes.back().status);
                return 1;
            }
        }
        const double read = bench::Median(reads).wall, write = bench::Median(writes).wall;
        std::printf("%-8s %-8s %10.0f %10.0f %16.0f %8.2f\n", s.rate,
                    s.adapterMs ? (std::to_string(s.adapterMs) + " ms").c_str() : "none",
                    read * 1e3, write * 1e3, (write - kResetWait) * 1e3,
                    (write - kResetWait) / read);
        sim.terminate();
        sim.waitForFinished(5000);
    }
    return 0;
}
