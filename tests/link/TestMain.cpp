// Test runner for the link: a QCoreApplication (for the application identity and per-user
// folders), with settings and data kept in a temporary folder.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir home;
    setenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit().constData(), 1);
    unsetenv("KIVO_HISTORY"); // the unit history in the data folder above
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Kivo-Dovi");
    QCoreApplication::setApplicationName("Kivo-Dovi");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
