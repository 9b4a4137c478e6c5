// The link under faults: a unit killed in the middle of a transfer, and a line that garbles,
// drops or adds bytes. Each case says what the user is told and what the image and the unit
// hold afterwards.
#include <gtest/gtest.h>

#include <QProcess>

#include <chrono>
#include <csignal>
#include <ctime>
#include <sys/resource.h>
#include <thread>

#include "DamagingUnit.h"
#include "Encode.h"
#include "LinkTexts.h"
#include "RecordDefaults.h"
#include "RecordingReporter.h"
#include "UnitLink.h"

namespace kivo::test {
namespace {

using Clock = std::chrono::steady_clock;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// kivo-sim as a child process, paced to a real 9600 baud line so that a transfer takes seconds.
class KillableSim {
  public:
    KillableSim() {
        process_.start(KIVO_SIM_PATH, {"--rate", "9600", "--pace", "--quiet"});
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
        }
        device_ = QString::fromUtf8(process_.readLine()).trimmed().toStdString();
    }
    ~KillableSim() {
        process_.kill();
        process_.waitForFinished(10000);
    }
    const std::string& Device() const { return device_; }
    void Kill() { ::kill(static_cast<pid_t>(process_.processId()), SIGKILL); }

  private:
    QProcess process_;
    std::string device_;
};

// Kills the unit once a transfer under `caption` has made `percent` progress, and notes when.
class KillingReporter : public RecordingReporter {
  public:
    KillingReporter(KillableSim& sim, std::string caption, int percent)
        : sim_(sim), caption_(std::move(caption)), percent_(percent) {}

    void BusyCaption(const std::string& caption) override {
        RecordingReporter::BusyCaption(caption);
        current_ = caption;
    }
    void Progress(int percent) override {
        RecordingReporter::Progress(percent);
        if (killed || current_ != caption_ || percent < percent_) return;
        sim_.Kill();
        killed = true;
        killedAt = Clock::now();
        cpuAtKill = ThreadCpuMs();
    }

    bool killed = false;
    Clock::time_point killedAt;
    double cpuAtKill = 0;

  private:
    KillableSim& sim_;
    std::string caption_;
    std::string current_;
    int percent_;
};

// After the unit died: what the link spent until the command ended, and that it stays quiet.
void ExpectPromptAndQuiet(UnitLink& link, const KillingReporter& reporter, const char* what) {
    ASSERT_TRUE(reporter.killed) << what;
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(Clock::now() - reporter.killedAt).count();
    const double cpuMs = ThreadCpuMs() - reporter.cpuAtKill;
    // The gone port is noticed at the next byte: well within one time-out; the limit leaves
    // room for a loaded machine. A link that polled a dead port would burn its CPU meanwhile.
    ::testing::Test::RecordProperty("ms_after_kill", static_cast<int>(elapsedMs));
    ::testing::Test::RecordProperty("cpu_us_after_kill", static_cast<int>(1000 * cpuMs));
    EXPECT_LT(elapsedMs, 3000) << what;
    EXPECT_LT(cpuMs, 0.5 * elapsedMs + 50)
        << what << ": " << cpuMs << " ms CPU in " << elapsedMs << " ms";
    EXPECT_FALSE(link.comms().PortOpen()) << what;
    EXPECT_FALSE(reporter.busyVisible) << what;
    EXPECT_FALSE(reporter.progressVisible) << what;

    // The connection watch goes on ticking; the unit is gone, and nothing spins.
    const double cpuBefore = ProcessCpuMs();
    const auto start = Clock::now();
    for (int tick = 0; tick < 3; ++tick) {
        link.tmrConnect_Timer();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    const double idleMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double idleCpuMs = ProcessCpuMs() - cpuBefore;
    ::testing::Test::RecordProperty("idle_ms", static_cast<int>(idleMs));
    ::testing::Test::RecordProperty("idle_cpu_us", static_cast<int>(1000 * idleCpuMs));
    EXPECT_LT(idleCpuMs, 0.3 * idleMs) << what;
    EXPECT_FALSE(link.IsConnected()) << what;
}

TEST(KilledUnit, InTheMiddleOfARead) {
    KillableSim sim;
    ASSERT_FALSE(sim.Device().empty());
    KillingReporter reporter(sim, kBusyReading, 10);
    UnitLink link(reporter);
    link.SetSelection({sim.Device(), kRate9600, kFormatN81});
    link.cmdConnect_Click();
    ASSERT_TRUE(link.IsConnected());
    reporter.messages.clear();
    const EepromImage before = link.Image();

    EXPECT_FALSE(link.cmdGet_Click());
    EXPECT_EQ(reporter.messages, (std::vector<ShownMessage>{
                                     {kMsgGetFailure, MessageIcon::Critical, kCommsErrorCaption}}));
    EXPECT_EQ(link.Image(), before) << "a broken read changed the image";
    EXPECT_FALSE(link.ImageLoaded());
    ExpectPromptAndQuiet(link, reporter, "read");
}

TEST(KilledUnit, InTheMiddleOfAWrite) {
    KillableSim sim;
    ASSERT_FALSE(sim.Device().empty());
    KillingReporter reporter(sim, kBusyWriting, 10);
    UnitLink link(reporter);
    link.SetSelection({sim.Device(), kRate9600, kFormatN81});
    link.cmdConnect_Click();
    ASSERT_TRUE(link.IsConnected());
    reporter.messages.clear();
    ConfigurationRecord edited = StartupRecord();
    edited.txtRIC[SlotOpen(1)] = "0054321";
    link.SetConfiguration(link.Image(), edited);

    EXPECT_EQ(link.cmdPut_Click(), LinkOutcome::Failed);
    const std::vector<std::string> texts = reporter.MessageTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), kMsgPutFailure);
    EXPECT_NE(std::find(texts.begin(), texts.end(), TriedToWriteMessage(3)), texts.end());
    ExpectPromptAndQuiet(link, reporter, "write");
}

// A unit behind a damaging line, connected, with an edited record ready to write.
struct DamagedLink {
    DamagedLink() : link(reporter) {
        link.SetSelection({unit.DevicePath(), kRate9600, kFormatN81});
        link.cmdConnect_Click();
        EXPECT_TRUE(link.IsConnected());
        reporter = RecordingReporter();
        ConfigurationRecord edited = StartupRecord();
        edited.txtRIC[SlotOpen(4)] = "0123456";
        edited.txtMsg[SlotToggle(6)] = "Pump failure";
        link.SetConfiguration(link.Image(), edited);
    }
    // The image a write puts into the unit (blocks 0..239).
    EepromImage Packed() {
        EepromImage image = link.Image();
        EXPECT_TRUE(PackEEprom(link.Record(), image).empty());
        return image;
    }
    static bool SameConfiguration(const EepromImage& a, const EepromImage& b) {
        return std::equal(a.begin(), a.begin() + kWriteBlockCount * kBlockSize, b.begin());
    }

    DamagingUnit unit;
    RecordingReporter reporter;
    UnitLink link;
};

constexpr std::size_t kReadReply = 35;

TEST(DamagedLine, ReadsAsThePartsSay) {
    struct ReadCase {
        const char* name;
        std::function<void(DamagingUnit&)> damage;
        bool complete;
    };
    const ReadCase cases[] = {
        {"stray bytes while the port is closed are discarded when it opens",
         [](DamagingUnit& u) {
             u.Inject({0x11, 0x06, 0xFF, 0x00, 0x13});
         },
         true},
        {"garbage in the three bytes before the data is not examined",
         [](DamagingUnit& u) {
             u.Damage([](std::size_t at, std::uint8_t byte) {
                 return std::vector<std::uint8_t>{at % kReadReply < 3 ? std::uint8_t(0xA5) : byte};
             });
         },
         true},
        {"nibbles with their upper bits set (a stray 0x11 for a 1) read by their low bits",
         [](DamagingUnit& u) {
             u.Damage([](std::size_t at, std::uint8_t byte) {
                 return std::vector<std::uint8_t>{at % kReadReply >= 3 ? std::uint8_t(byte | 0x10)
                                                                       : byte};
             });
         },
         true},
        {"a reply one byte short ends the read at one time-out",
         [](DamagingUnit& u) { u.Damage(DropAt(kReadReply * 100 + 20)); }, false},
        {"a stray 0x11 in the middle of a block",
         [](DamagingUnit& u) { u.Damage(InsertBefore(kReadReply * 100 + 20, {0x11})); }, false},
        {"a stray byte at the very end",
         [](DamagingUnit& u) { u.Damage(InsertBefore(kReadReply * 256 - 1, {0x11})); }, false},
    };
    for (const ReadCase& c : cases) {
        DamagedLink d;
        c.damage(d.unit);
        const EepromImage before = d.link.Image();
        EXPECT_EQ(d.link.cmdGet_Click(), c.complete) << c.name;
        if (c.complete) {
            EXPECT_TRUE(d.reporter.messages.empty()) << c.name;
            EXPECT_EQ(d.link.Image(), d.unit.Image()) << c.name;
        } else {
            EXPECT_EQ(d.reporter.MessageTexts(), std::vector<std::string>{kMsgGetFailure})
                << c.name;
            EXPECT_EQ(d.link.Image(), before) << c.name << ": a damaged read changed the image";
        }
        EXPECT_FALSE(d.link.comms().PortOpen()) << c.name;
    }
}

TEST(DamagedLine, WritesAsThePartsSay) {
    // Positions count the unit's bytes from the start of the write: during the first pass
    // one acknowledgement per block.
    struct WriteCase {
        const char* name;
        DamagingUnit::Line line;
    };
    const WriteCase cases[] = {
        {"garbage in place of an acknowledgement: the block is sent again", ReplaceAt(5, 0xFF)},
        {"a stray 0x11 before an acknowledgement", InsertBefore(5, {0x11})},
        {"a stray 0x11 in the middle of a verify block", InsertBefore(240 + 35 * 7 + 12, {0x11})},
        {"an acknowledgement lost", DropAt(5)},
    };
    for (const WriteCase& c : cases) {
        DamagedLink d;
        d.unit.Damage(c.line);
        const EepromImage packed = d.Packed();
        const LinkOutcome outcome = d.link.cmdPut_Click();
        const auto texts = d.reporter.MessageTexts();
        // Either the unit verifiably holds the configuration, or the user is told it does not.
        if (outcome == LinkOutcome::Done) {
            EXPECT_TRUE(DamagedLink::SameConfiguration(d.unit.Image(), packed)) << c.name;
        } else {
            EXPECT_NE(std::find(texts.begin(), texts.end(), TriedToWriteMessage(3)), texts.end())
                << c.name;
        }
        EXPECT_FALSE(d.link.comms().PortOpen()) << c.name;
        EXPECT_FALSE(d.reporter.busyVisible) << c.name;
        // Whatever happened, the unit answers again afterwards.
        EXPECT_TRUE(d.link.IsConnected()) << c.name;
        std::string told;
        for (const auto& t : texts)
            told += t + "\n";
        SCOPED_TRACE(told);
    }
}

} // namespace
} // namespace kivo::test
