// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "ToolFiles.h"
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
        link.Watch();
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
    link.Connect();
    ASSERT_TRUE(link.IsConnected());
    reporter.messages.clear();
    const EepromImage before = link.Image();

    EXPECT_FALSE(link.Read());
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
    link.Connect();
    ASSERT_TRUE(link.IsConnected());
    reporter.messages.clear();
    ConfigurationRecord edited = StartupRecord();
    edited.txtRIC[SlotOpen(1)] = "0054321";
    link.SetConfiguration(link.Image(), edited);

    EXPECT_EQ(link.Write(), LinkOutcome::Failed);
    const std::vector<std::string> texts = reporter.MessageTexts();
    ASSERT_FALSE(texts.empty());
    // The port went with the unit: the write says so and ends, with no passes or reset that
    // could not reach it.
    EXPECT_EQ(texts, std::vector<std::string>{kMsgPutFailure});
    EXPECT_EQ(reporter.Status().rfind(
                  std::string(kOutcomePortGone) + " (the unit's port went away at block ", 0),
              0u)
        << reporter.Status();
    ExpectPromptAndQuiet(link, reporter, "write");
}

// A unit behind a damaging line, connected, with an edited record ready to write.
struct DamagedLink {
    DamagedLink() : link(reporter) {
        link.SetSelection({unit.DevicePath(), kRate9600, kFormatN81});
        link.Connect();
        EXPECT_TRUE(link.IsConnected());
        reporter = RecordingReporter();
        unit.TakeEvents();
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
    // Everything the user was told, one message a line.
    std::string Told() const {
        const auto texts = reporter.MessageTexts();
        std::string told = texts.empty() ? "told nothing" : "told:";
        for (const auto& text : texts)
            told += "\n  " + text;
        return told;
    }

    DamagingUnit unit;
    RecordingReporter reporter;
    UnitLink link;
};

// What the unit was asked to do, in order, with runs of blocks as ranges:
// "write 0-5, write 5-239, read 0-239, reset".
std::string Story(const std::vector<sim::Event>& events) {
    using Kind = sim::Event::Kind;
    std::string story;
    const auto word = [](const sim::Event& e) -> std::string {
        switch (e.kind) {
        case Kind::Poll:
            return "poll";
        case Kind::Version:
            return "version";
        case Kind::ReadBlock:
            return "read";
        case Kind::WriteBlock:
            return e.accepted ? "write" : "refused write";
        case Kind::MacBlock:
            return "MAC write";
        case Kind::Reset:
            return "reset";
        case Kind::TransmitterMode:
            return "mode";
        }
        return "?";
    };
    for (std::size_t i = 0; i < events.size();) {
        const std::string what = word(events[i]);
        std::size_t j = i + 1;
        if (events[i].block >= 0)
            while (j < events.size() && word(events[j]) == what &&
                   events[j].block == events[j - 1].block + 1)
                ++j;
        story += (story.empty() ? "" : ", ") + what;
        if (events[i].block >= 0) {
            story += " " + std::to_string(events[i].block);
            if (j - i > 1) story += "-" + std::to_string(events[j - 1].block);
        }
        i = j;
    }
    return story;
}

constexpr std::size_t kReadReply = 35;

struct ReadCase {
    const char* name;
    std::function<void(DamagingUnit&)> damage;
    bool complete;
};

std::string Describe(const ReadCase& c) {
    return c.name;
}
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedLineReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DamagedLineReads, AsThePartsSay) {
    const ReadCase& c = GetParam();
    DamagedLink d;
    c.damage(d.unit);
    const EepromImage before = d.link.Image();
    const bool complete = d.link.Read();
    SCOPED_TRACE(d.Told());
    EXPECT_EQ(complete, c.complete);
    if (c.complete) {
        EXPECT_TRUE(d.reporter.messages.empty());
        EXPECT_PRED_FORMAT2(SameImage, d.link.Image(), d.unit.Image());
    } else {
        EXPECT_EQ(d.reporter.MessageTexts(), std::vector<std::string>{kMsgGetFailure});
        EXPECT_PRED_FORMAT2(SameImage, d.link.Image(), before)
            << "a damaged read changed the image";
    }
    EXPECT_FALSE(d.link.comms().PortOpen());
}

INSTANTIATE_TEST_SUITE_P(
    DamagedLine, DamagedLineReads,
    ::testing::Values(
        ReadCase{"stray bytes while the port is closed are discarded when it opens",
                 [](DamagingUnit& u) {
                     u.Inject({0x11, 0x06, 0xFF, 0x00, 0x13});
                 },
                 true},
        ReadCase{"garbage in the three bytes before the data is not examined",
                 [](DamagingUnit& u) {
                     u.Damage([](std::size_t at, std::uint8_t byte) {
                         return std::vector<std::uint8_t>{at % kReadReply < 3 ? std::uint8_t(0xA5)
                                                                              : byte};
                     });
                 },
                 true},
        ReadCase{"nibbles with their upper bits set read by their low bits",
                 [](DamagingUnit& u) {
                     u.Damage([](std::size_t at, std::uint8_t byte) {
                         return std::vector<std::uint8_t>{
                             at % kReadReply >= 3 ? std::uint8_t(byte | 0x10) : byte};
                     });
                 },
                 true},
        ReadCase{"a reply one byte short ends the read at one time-out",
                 [](DamagingUnit& u) { u.Damage(DropAt(kReadReply * 100 + 20)); }, false},
        ReadCase{"a stray 0x11 in the middle of a block fails the read",
                 [](DamagingUnit& u) { u.Damage(InsertBefore(kReadReply * 100 + 20, {0x11})); },
                 false},
        ReadCase{"a stray byte at the very end fails the read",
                 [](DamagingUnit& u) { u.Damage(InsertBefore(kReadReply * 256 - 1, {0x11})); },
                 false}),
    ByDescription());

struct WriteCase {
    const char* name;
    // Positions count the unit's bytes from the start of the write: during the first pass
    // one acknowledgement per block.
    DamagingUnit::Line line;
    LinkOutcome outcome;
    std::vector<std::string> told;
    std::string story; // what the unit was asked to do, as Story() tells it
};

std::string Describe(const WriteCase& c) {
    return c.name;
}
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedLineWrites : public ::testing::TestWithParam<WriteCase> {};

TEST_P(DamagedLineWrites, AsThePartsSay) {
    const WriteCase& c = GetParam();
    DamagedLink d;
    d.unit.Damage(c.line);
    const EepromImage packed = d.Packed();
    const LinkOutcome outcome = d.link.Write();
    SCOPED_TRACE(d.Told());
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(d.reporter.MessageTexts(), c.told);
    EXPECT_EQ(Story(d.unit.TakeEvents()), c.story);
    // Every byte the link sent reached the unit undamaged: whatever the link made of the
    // replies, the unit holds the configuration.
    EXPECT_TRUE(DamagedLink::SameConfiguration(d.unit.Image(), packed));
    EXPECT_FALSE(d.link.comms().PortOpen());
    EXPECT_FALSE(d.reporter.busyVisible);
    // Whatever happened, the unit answers again afterwards.
    EXPECT_TRUE(d.link.IsConnected());
}

const std::string kReconnected = ", reset, poll, version";

INSTANTIATE_TEST_SUITE_P(
    DamagedLine, DamagedLineWrites,
    ::testing::Values(
        WriteCase{"garbage in place of an acknowledgement: the block is sent again",
                  ReplaceAt(5, 0xFF),
                  LinkOutcome::Done,
                  {},
                  "write 0-5, write 5-239, read 0-239" + kReconnected},
        // One byte too many puts every later reply of its pass a byte late: each
        // non-acknowledgement sends its block again. The line is let fall quiet before the
        // verify and before the next pass, so the byte spoils one pass at most.
        WriteCase{"a stray 0x11 before an acknowledgement: the block is sent again, verified",
                  InsertBefore(5, {0x11}),
                  LinkOutcome::Done,
                  {},
                  "write 0-5, write 5-239, read 0-239" + kReconnected},
        WriteCase{"a stray 0x11 in the middle of a verify block: a second pass verifies",
                  InsertBefore(240 + 35 * 7 + 12, {0x11}),
                  LinkOutcome::Done,
                  {},
                  "write 0-239, read 0-239, write 0-239, read 0-239" + kReconnected},
        WriteCase{"an acknowledgement lost: the pass ends, the next one writes it all",
                  DropAt(5),
                  LinkOutcome::Done,
                  {kMsgPutFailure},
                  "write 0-5, read 0-239, write 0-239, read 0-239" + kReconnected}),
    ByDescription());

} // namespace
} // namespace kivo::test
