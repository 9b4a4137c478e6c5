// SPDX-License-Identifier: GPL-3.0-or-later
// Link throughput: a full read and a write with verify over the real serial code against a
// simulated unit on a pseudo-terminal, unpaced and paced to the line time at 115200 baud
// (or the rate given: bench_link [repetitions] [rate]).
// Prints wall time, its ratio to the line time, and CPU time of the link's thread and of the
// whole process (link and unit). The read is measured as a transfer alone and as the whole
// Read command, which also decodes the image and saves the backup file.
//
// Goals: paced ratio <= 1.05; link CPU <= 5 % of wall; unpaced read <= 50 ms and write with
// verify <= 100 ms.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "LinkReporter.h"
#include "ListTables.h"
#include "PortSelection.h"
#include "RecordDefaults.h"
#include "SimThread.h"
#include "UnitLink.h"

namespace {

using namespace kivo;
using Clock = std::chrono::steady_clock;

class QuietReporter final : public LinkReporter {
  public:
    void ShowMessage(const std::string& text, MessageIcon, const std::string&) override {
        std::fprintf(stderr, "bench_link: %s\n", text.c_str());
        failed = true;
    }
    bool failed = false;
};

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Figures {
    double wall = 0, linkCpu = 0, processCpu = 0;
};

Figures Measure(const std::function<void()>& body) {
    const double thread0 = CpuSeconds(RUSAGE_THREAD);
    const double process0 = CpuSeconds(RUSAGE_SELF);
    const auto start = Clock::now();
    body();
    return {std::chrono::duration<double>(Clock::now() - start).count(),
            CpuSeconds(RUSAGE_THREAD) - thread0, CpuSeconds(RUSAGE_SELF) - process0};
}

constexpr double kBitsPerByte = 10.0;

void Report(const char* what, bool paced, int rate, double lineBytes, std::vector<Figures> runs) {
    std::sort(runs.begin(), runs.end(), [](auto& a, auto& b) { return a.wall < b.wall; });
    const Figures& median = runs[runs.size() / 2];
    const double lineTime = lineBytes * kBitsPerByte / rate;
    std::printf("%-18s %-8s wall %8.1f ms  line %7.1f ms  ratio %5.3f  CPU link %6.1f ms "
                "(%4.1f %%)  process %6.1f ms (%4.1f %%)\n",
                what, paced ? "paced" : "unpaced", median.wall * 1e3, lineTime * 1e3,
                median.wall / lineTime, median.linkCpu * 1e3, 100 * median.linkCpu / median.wall,
                median.processCpu * 1e3, 100 * median.processCpu / median.wall);
}

bool Run(bool paced, int rateIndex, int repetitions) {
    const int rate = std::atoi(kRateItems[static_cast<std::size_t>(rateIndex)].text.data());
    sim::DriverOptions options;
    options.line.baudRate = rate;
    options.pace = paced;
    sim::SimThread unit({}, options);
    QuietReporter reporter;
    UnitLink link(reporter);
    link.SetSelection({unit.DevicePath(), rateIndex, kFormatN81});
    link.SetConfiguration(unit.Image(), StartupRecord());

    std::vector<Figures> transfers, reads, writes;
    EepromImage received{};
    for (int i = 0; i < repetitions; ++i) {
        // The transfer alone, then the whole Read command (decoding and the backup file too).
        transfers.push_back(Measure([&] {
            link.comms().ComOpen(link.Selection());
            if (!link.GetEEprom(received)) reporter.failed = true;
            link.comms().ComClose();
        }));
        reads.push_back(Measure([&] { link.Read(); }));
        // The write and its verify as the Write command runs them, without the reset's wait.
        writes.push_back(Measure([&] {
            link.comms().ComOpen(link.Selection());
            link.PutEEprom();
            if (!link.VerifyEEprom()) reporter.failed = true;
            link.comms().ComClose();
        }));
    }
    Report("read transfer", paced, rate, 256 * 39, transfers);
    Report("read command", paced, rate, 256 * 39, reads);
    Report("write + verify", paced, rate, 240 * 77, writes);
    return !reporter.failed;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home; // the reads' backups go here
    setenv("XDG_DATA_HOME", home.path().toLocal8Bit().constData(), 1);
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const auto rateIndex = RateIndexOf(argc > 2 ? argv[2] : "115200");
    if (!rateIndex) {
        std::fprintf(stderr, "bench_link: the rate must be one of 1200 ... 115200\n");
        return 2;
    }
    const bool ok =
        Run(false, *rateIndex, repetitions) && Run(true, *rateIndex, std::max(1, repetitions / 2));
    return ok ? 0 : 1;
}
