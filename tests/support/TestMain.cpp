// SPDX-License-Identifier: GPL-3.0-or-later
// Test runner: per-user settings and data kept in a temporary folder. The window's tests
// (KIVO_TEST_WINDOW) get a QApplication on the offscreen platform; the others a
// QCoreApplication with the application identity the per-user folders are named by.
#include <QTemporaryDir>

#include <cstdlib>
#include <gtest/gtest.h>

#ifdef KIVO_TEST_WINDOW
#include <QApplication>
#else
#include <QCoreApplication>
#endif

int main(int argc, char** argv) {
    QTemporaryDir home;
    setenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit().constData(), 1);
    unsetenv("KIVO_HISTORY"); // the unit history in the data folder above
#ifdef KIVO_TEST_WINDOW
    setenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Kivo-Dovi");
    QCoreApplication::setApplicationName("Kivo-Dovi");
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
