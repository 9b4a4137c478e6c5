// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kivo-sim and kivo as the user runs them: child processes.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kivo::test {

struct Finished {
    int status = -1;
    QString out;
    QString err;
};

// The programs' per-user settings and data (COM mappings, the saved rate, backups) in folders of
// this test program's own, never the user's, and shared by its children so that a mapping one
// command makes is there for the next.
inline QProcessEnvironment ProgramEnvironment() {
    static const QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.remove("KIVO_HISTORY"); // the unit history in the data folder above
    return env;
}

inline Finished RunProgram(const QString& program, const QStringList& arguments,
                           int timeoutMs = 60000) {
    QProcess process;
    process.setProcessEnvironment(ProgramEnvironment());
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

inline Finished Kivo(const QStringList& arguments) {
    return RunProgram(KIVO_PATH, arguments);
}

// kivo-sim running until the object goes; its first line names the device.
class SimProcess {
  public:
    explicit SimProcess(const QStringList& arguments) {
        process_.start(KIVO_SIM_PATH, arguments);
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
        }
        device_ = QString::fromUtf8(process_.readLine()).trimmed();
        EXPECT_TRUE(device_.startsWith("/dev/")) << device_.toStdString();
    }
    ~SimProcess() {
        process_.terminate();
        if (!process_.waitForFinished(10000)) process_.kill();
    }
    const QString& Device() const { return device_; }
    // Everything logged so far.
    QString Log() {
        process_.waitForReadyRead(100);
        log_ += QString::fromUtf8(process_.readAllStandardOutput());
        return log_;
    }
    // Waits (up to 10 s) for the log to show `text`.
    bool WaitFor(const QString& text) {
        for (int i = 0; i < 100 && !Log().contains(text); ++i) {
        }
        return log_.contains(text);
    }
    // Ends the unit as Ctrl+C does; its exit status.
    int Stop() {
        process_.terminate();
        process_.waitForFinished(10000);
        log_ += QString::fromUtf8(process_.readAllStandardOutput());
        return process_.exitCode();
    }

  private:
    QProcess process_;
    QString device_;
    QString log_;
};

} // namespace kivo::test
