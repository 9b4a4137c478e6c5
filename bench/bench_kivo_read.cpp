// `kivo read` as a technician runs it, against `kivo-sim --pace-bytes`: a unit whose UART hands
// over every reply byte on its own, exactly at its line time (bench_kivo_read [runs] [rate]).
// Prints, per run and as the median, the process's wall time, its ratio to the line time of
// everything exchanged (connect and 256 read blocks), and the whole process's CPU time (user +
// system, from wait4) as a share of its wall time.
//
// Goals at 115200 baud: CPU <= 2 % of wall; wall / line time <= 1.05.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double wall = 0, cpu = 0;
    int status = -1;
};

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Runs `arguments` as a child process, measuring its wall and CPU time.
Run Measure(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = Clock::now();
    std::fflush(stdout); // or the child prints it again
    const pid_t child = fork();
    if (child == 0) {
        // What was read, where the backup went and the port used: not this program's output.
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Run run;
    run.wall = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string rate = argc > 2 ? argv[2] : "115200";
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

    std::vector<Run> results;
    for (int i = 0; i < runs; ++i) {
        const std::string out = dir.filePath(QString("read%1.Kivo9").arg(i)).toStdString();
        const Run run = Measure({KIVO_PATH, "read", "-p", device, "-b", rate, "-o", out});
        if (run.status != 0) {
            std::fprintf(stderr, "bench_kivo_read: kivo read ended with %d\n", run.status);
            return 1;
        }
        std::printf("run %d: wall %7.1f ms  ratio %5.3f  CPU %5.1f ms (%4.2f %%)\n", i + 1,
                    run.wall * 1e3, run.wall / lineTime, run.cpu * 1e3, 100 * run.cpu / run.wall);
        results.push_back(run);
    }
    std::sort(results.begin(), results.end(), [](auto& a, auto& b) { return a.wall < b.wall; });
    const Run& median = results[results.size() / 2];
    std::printf("kivo read at %s baud, per-byte pacing: line %.1f ms; median wall %.1f ms, ratio "
                "%.3f, CPU %.1f ms = %.2f %% of wall\n",
                rate.c_str(), lineTime * 1e3, median.wall * 1e3, median.wall / lineTime,
                median.cpu * 1e3, 100 * median.cpu / median.wall);
    sim.terminate();
    sim.waitForFinished(5000);
    return 0;
}
