// SPDX-License-Identifier: GPL-3.0-or-later
#include "KivoRun.h"

#include <QThread>

#include <csignal>

namespace kivo::test {

// Waits up to 10 s for the child to start and up to 60 s for it to end; if either wait fails, a
// gtest failure is added and a default Ran with status -1 comes back. When stdoutFile is set, out
// stays empty.
Ran RunChild(const QString& program, const QStringList& arguments, const RunOptions& options) {
    QProcess process;
    if (!options.env.isEmpty()) process.setProcessEnvironment(options.env);
    if (options.childSetup) process.setChildProcessModifier(options.childSetup);
    if (!options.stdoutFile.isEmpty()) process.setStandardOutputFile(options.stdoutFile);
    if (!options.workingDirectory.isEmpty()) process.setWorkingDirectory(options.workingDirectory);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << program.toStdString() << " did not start";
        return {};
    }
    // Closing stdin after the input lets a child that reads to end of input go on.
    process.write(options.input);
    process.closeWriteChannel();
    // The signal is sent from the test's own thread; output is read only once the child has ended.
    if (options.interruptAfterMs >= 0) {
        QThread::msleep(static_cast<unsigned long>(options.interruptAfterMs));
        ::kill(static_cast<pid_t>(process.processId()), options.signal);
    }
    // On timeout the child is killed and reaped, so no process is left running after the test.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    // A child killed by a signal counts as -1; a child that catches the signal and exits reports
    // its own code, such as the 130 the interrupt test expects.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace kivo::test
