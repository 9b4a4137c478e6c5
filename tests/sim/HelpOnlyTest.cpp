// SPDX-License-Identifier: GPL-3.0-or-later
// Asking any kivo command for help prints its help and does nothing else: no byte reaches the
// unit and no file changes, whatever else the command line holds.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "Processes.h"

namespace kivo::test {
namespace {

const QString kSample = QStringLiteral(KIVO_SOURCE_DIR "/samples/site-a.Kivo9");

QByteArray Digest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

struct HelpCase {
    const char* command;
    // Arguments that would make the command act; {dev}, {file} and {out} are filled in.
    QStringList arguments;
};

TEST(HelpOnly, EveryCommandWithEveryHelpSpellingTouchesNothing) {
    SimProcess sim({"--rate", "9600"});
    QTemporaryDir dir;
    const QString file = dir.filePath("site.Kivo9");
    ASSERT_TRUE(QFile::copy(kSample, file));
    const QString out = dir.filePath("out.Kivo9");
    const QByteArray before = Digest(file);
    const QString dev = sim.Device();
    const QStringList port{"-p", dev, "-b", "9600"};

    const HelpCase cases[] = {
        {"info", port},
        {"read", port + QStringList{"-o", out}},
        {"write", port + QStringList{file}},
        {"verify", port + QStringList{file}},
        {"mac-write", port + QStringList{"--mac", "33:44:55"}},
        {"reset", port},
        {"test-mode", port + QStringList{"4"}},
        {"autobaud", {"-p", dev}},
        {"ports", {"--map", "COM9=" + dev}},
        {"set", {file, "txtRIC[3]=1234"}},
        {"import", {QStringLiteral(KIVO_SOURCE_DIR "/samples/site-a.json"), "-o", out}},
        {"export", {file}},
        {"show", {file}},
        {"diff", {file, kSample}},
        {"check", {file}},
    };
    for (const HelpCase& c : cases) {
        for (const char* spelling : {"-h", "--help", "--help-all", "-?"}) {
            // The help option first, last, and among the arguments.
            const QList<QStringList> placements = {
                QStringList{c.command, spelling} + c.arguments,
                QStringList{c.command} + c.arguments + QStringList{spelling},
            };
            for (const QStringList& arguments : placements) {
                SCOPED_TRACE(arguments.join(' ').toStdString());
                const Finished run = Kivo(arguments);
                EXPECT_EQ(run.status, 0) << run.err.toStdString();
                EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: kivo ") + c.command))
                    << run.out.left(200).toStdString();
            }
        }
    }
    // Logged lines start with the time; none means no command reached the unit.
    EXPECT_FALSE(sim.Log().contains(
        QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} ", QRegularExpression::MultilineOption)))
        << sim.Log().toStdString();
    EXPECT_EQ(Digest(file), before);
    EXPECT_FALSE(QFile::exists(out));
    const Finished ports = Kivo({"ports"});
    EXPECT_FALSE(ports.out.contains(dev)) << ports.out.toStdString();
}

TEST(HelpOnly, TheToolsOwnHelpSpellings) {
    for (const char* spelling : {"-h", "--help", "--help-all", "-?"}) {
        const Finished run = Kivo({spelling});
        EXPECT_EQ(run.status, 0) << spelling;
        EXPECT_TRUE(run.out.startsWith("Usage: kivo COMMAND")) << spelling;
    }
}

} // namespace
} // namespace kivo::test
