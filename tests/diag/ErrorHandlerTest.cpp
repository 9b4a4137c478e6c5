// SPDX-License-Identifier: GPL-3.0-or-later
// The error trap and the central handler, writing a real Kivo.dbg in a temporary data folder.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include "ErrorHandler.h"
#include "GlobalErrorHandler.h"
#include "Trap.h"

using namespace kivo;

namespace {

// A missing file gives an empty list, which CompletedBodiesReportNothing relies on; empty lines
// are skipped, so a trailing newline adds no entry.
QStringList DebugLines(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Each test gets its own per-user data folder and a handler made as at start-up.
class DiagTest : public ::testing::Test {
  protected:
    // XDG_DATA_HOME must be set before the handler is created, because the handler's debug file
    // path is fixed at creation and is expected under the temporary folder. The presenter records
    // each report and returns answer.
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        ASSERT_TRUE(GlobalErrorHandlerCreate([this](const ErrorReport& r) {
            seen.push_back(r);
            return answer;
        }));
    }
    // Destroys the global handler so that the next test's SetUp makes a fresh one from its own
    // folder.
    void TearDown() override { GlobalErrorHandlerDestroy(); }

    QTemporaryDir home;
    std::vector<ErrorReport> seen;
    // What the presenter returns; for a failing event, true lets the event carry on and false
    // stops it.
    bool answer = true;
};

} // namespace

TEST_F(DiagTest, HandlerWritesKivoDbgInTheApplicationDataFolder) {
    const std::string expected = QDir(home.path()).filePath("Kivo-Dovi/Kivo.dbg").toStdString();
    ASSERT_EQ(GlobalErrorHandler()->DebugFilePath(), expected);
    EXPECT_EQ(DefaultDebugFilePath(), expected);

    EXPECT_FALSE(
        TrapProc(kModuleMain, "ReadProfile", [] { throw std::runtime_error("disk gone"); }));

    const QStringList lines = DebugLines(expected);
    ASSERT_EQ(lines.size(), 1);
    const QStringList fields = lines[0].split('\t');
    // A report line is four tab-separated fields: time, module, procedure and message; kModuleMain
    // is written as "frmMain".
    ASSERT_EQ(fields.size(), 4);
    EXPECT_TRUE(QDateTime::fromString(fields[0], "yyyy-MM-dd HH:mm:ss.zzz").isValid())
        << fields[0].toStdString();
    EXPECT_EQ(fields[1], "frmMain");
    EXPECT_EQ(fields[2], "ReadProfile");
    EXPECT_EQ(fields[3], "disk gone");

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, ErrorKind::Proc);
    EXPECT_EQ(DescribeReport(seen[0]), "Error in frmMain.ReadProfile: disk gone");
}

TEST_F(DiagTest, ReportsAppendAndStayOneLineEach) {
    // The tab and newline in the message become spaces, so the report stays one line with four
    // fields. The int thrown next, not a standard exception, is written as "unknown error". The
    // second report is appended after the first.
    TrapProc(kModuleComms, "ComOpen", [] { throw std::runtime_error("line one\nline\ttwo"); });
    TrapProc(kModuleMain, "PackEEprom", [] { throw 42; });
    const QStringList lines = DebugLines(DefaultDebugFilePath());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("\tComms\tComOpen\tline one line two")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith("\tfrmMain\tPackEEprom\tunknown error"))
        << lines[1].toStdString();
}

TEST_F(DiagTest, CompletedBodiesReportNothing) {
    int ran = 0;
    EXPECT_TRUE(TrapProc(kModuleMain, "Hex2", [&] { ++ran; }));
    EXPECT_TRUE(TrapEvent(kModuleMain, "cmdGet_Click", [&] { ++ran; }));
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(seen.empty());
    // The debug file is created only by the first report, so bodies that finish leave none behind.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(DefaultDebugFilePath())));
}

// An event made of steps carries on after a failing step only when the handler answers True.
TEST_F(DiagTest, EventCarriesOnOnlyWhenTheHandlerSaysSo) {
    struct Case {
        bool answer;
        std::vector<int> expectedSteps;
    };
    // seen is cleared per case because reports accumulate across the loop. The immediately invoked
    // lambda stands for an event handler, and its return is the handler leaving after a failed
    // step.
    for (const Case& c : {Case{true, {1, 3}}, Case{false, {1}}}) {
        seen.clear();
        answer = c.answer;
        std::vector<int> steps;
        [&] {
            if (!TrapEvent(kModuleMain, "txtRIC_Validate", [&] { steps.push_back(1); })) return;
            if (!TrapEvent(kModuleMain, "txtRIC_Validate", [&] { throw std::out_of_range("x"); }))
                return;
            TrapEvent(kModuleMain, "txtRIC_Validate", [&] { steps.push_back(3); });
        }();
        EXPECT_EQ(steps, c.expectedSteps) << "answer " << c.answer;
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].kind, ErrorKind::Event);
    }
}

// A report names the procedure in which the error arose; the caller carries on.
TEST_F(DiagTest, ErrorEndsOnlyTheProcedureWhereItArose) {
    bool callerFinished = false;
    // The inner TrapProc catches the exception, so the outer event sees none and returns true, and
    // the report names the inner procedure.
    const bool eventDone = TrapEvent(kModuleMain, "MenuFileOpen_Click", [&] {
        TrapProc(kModuleMain, "ReadProfile", [] { throw std::runtime_error("bad digit"); });
        callerFinished = true;
    });
    EXPECT_TRUE(eventDone);
    EXPECT_TRUE(callerFinished);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].procedure, "ReadProfile");
}

TEST_F(DiagTest, ConcurrentReportsAreWrittenWhole) {
    // 4 threads times 50 gives 200 reports. Interleaved writes would merge or split lines and
    // change either the count or a line's ending. SetPresenter replaces SetUp's presenter, so seen
    // stays empty.
    constexpr int kThreads = 4, kEach = 50;
    // Atomic because presenters run on the reporting threads; the lambda always returns true.
    std::atomic<int> presented{0}; // presenters run on the reporting threads
    GlobalErrorHandler()->SetPresenter([&](const ErrorReport&) { return ++presented > 0; });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < kEach; ++i)
                TrapProc(kModuleComms, "com_Rx", [] { throw std::runtime_error("timeout"); });
        });
    for (auto& t : threads)
        t.join();
    const QStringList lines = DebugLines(DefaultDebugFilePath());
    ASSERT_EQ(lines.size(), kThreads * kEach);
    EXPECT_EQ(presented, kThreads * kEach);
    for (const QString& line : lines)
        EXPECT_TRUE(line.endsWith("\tComms\tcom_Rx\ttimeout"));
}

TEST_F(DiagTest, FailingPresenterOrDebugFileDoesNotLoseTheReport) {
    // A presenter that throws: the report still lands in the debug file and on stderr.
    GlobalErrorHandler()->SetPresenter(
        [](const ErrorReport&) -> bool { throw std::runtime_error("no window"); });
    testing::internal::CaptureStderr();
    // With the presenter throwing, the event stops (false). stderr gets both the presenter's
    // failure and the original report, and the debug file still gets its line.
    EXPECT_FALSE(TrapEvent(kModuleMain, "cmdPut_Click", [] { throw std::runtime_error("pack"); }));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("MGenericErrorHandler.HandleEventError: no window"), std::string::npos)
        << err;
    EXPECT_NE(err.find("frmMain.cmdPut_Click: pack"), std::string::npos) << err;
    EXPECT_EQ(DebugLines(DefaultDebugFilePath()).size(), 1);

    // A debug file that cannot be written: the presenter still gets the report.
    std::vector<ErrorReport> shown;
    // The folder "missing" does not exist, so appending fails and is reported on stderr, yet the
    // presenter still sees the report and its true answer lets the event carry on.
    InstallErrorHandler(std::make_shared<ErrorHandler>(
        QDir(home.path()).filePath("missing/Kivo.dbg").toStdString(), [&](const ErrorReport& r) {
            shown.push_back(r);
            return true;
        }));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(TrapEvent(kModuleMain, "cmdGet_Click", [] { throw std::runtime_error("read"); }));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Cannot append to"), std::string::npos);
    EXPECT_EQ(shown.size(), 1u);
}

TEST(DiagWithoutHandler, ReportsGoToStderrAndEventsStop) {
    // Without a handler, reports are written to stderr in DescribeReport's form, and both TrapProc
    // and TrapEvent return false.
    GlobalErrorHandlerDestroy();
    ASSERT_EQ(GlobalErrorHandler(), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(TrapProc(kModuleMain, "BreakDown", [] { throw std::runtime_error("early"); }));
    EXPECT_FALSE(TrapEvent(kModuleMain, "Form_Unload", [] { throw std::runtime_error("late"); }));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Error in frmMain.BreakDown: early"), std::string::npos) << err;
    EXPECT_NE(err.find("Error in frmMain.Form_Unload: late"), std::string::npos) << err;
}

TEST(DiagWithoutHandler, CreateFailsWhenTheDataFolderCannotBeMade) {
    QTemporaryDir home;
    QFile blocker(home.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // With XDG_DATA_HOME pointing at a file, the data folder cannot be made beneath it. Creation
    // then fails, names itself on stderr and leaves no global handler.
    qputenv("XDG_DATA_HOME", blocker.fileName().toLocal8Bit()); // a file where a folder must go
    testing::internal::CaptureStderr();
    EXPECT_FALSE(GlobalErrorHandlerCreate());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("GlobalErrorHandlerCreate"),
              std::string::npos);
    EXPECT_EQ(GlobalErrorHandler(), nullptr);
}
