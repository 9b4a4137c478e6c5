// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kivo, kivo-sim and kivo-dovi as a script runs them: child processes with their own per-user
// folders (settings, backups), standard input from the test, standard output to a file, and
// signals when asked.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace kivo::test {

struct Ran {
    int status = -1; // the exit code; -1 when the program crashed or did not end
    QString out;
    QString err;
};

// Per-user folders of their own, so a test never touches the user's settings or backups.
class UserFolders {
  public:
    QString Config() const { return home_.filePath("config"); }
    QString Data() const { return home_.filePath("data"); }
    QString Backups() const { return Data() + "/Kivo-Dovi/backups"; }
    QString SettingsFile() const { return Config() + "/Kivo-Dovi/Kivo-Dovi.conf"; }
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", Config());
        env.insert("XDG_DATA_HOME", Data());
        env.remove("KIVO_HISTORY"); // the unit history in the data folder above
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

  private:
    QTemporaryDir home_;
};

struct RunOptions {
    QByteArray input;                      // standard input, closed after it
    QProcessEnvironment env;               // empty: the system's
    int interruptAfterMs = -1;             // `signal` after this long
    int signal = SIGINT;                   // what Ctrl+C sends
    QString stdoutFile;                    // standard output to this file (Ran::out stays empty)
    QString workingDirectory;              // empty: this program's
    std::function<void()> childSetup = {}; // runs in the child before exec
};

Ran RunChild(const QString& program, const QStringList& arguments, const RunOptions& options = {});

inline Ran Kivo(const QStringList& arguments, const UserFolders& user, QByteArray input = {}) {
    RunOptions options;
    options.input = std::move(input);
    options.env = user.Environment();
    return RunChild(KIVO_PATH, arguments, options);
}

} // namespace kivo::test
