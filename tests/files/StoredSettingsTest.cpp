// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user settings store as the window and kivo share it: the file's groups and keys stay
// as existing users have them, and every stored number goes through one rule.
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "StoredSettings.h"

namespace kivo {
namespace {

// A settings folder of this test program's own, in place before the first store is opened.
const QTemporaryDir& ConfigHome() {
    static const QTemporaryDir home;
    return home;
}
const bool kConfigHomeSet = [] {
    return qputenv("XDG_CONFIG_HOME", ConfigHome().path().toLocal8Bit());
}();

class StoredSettingsTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(kConfigHomeSet);
        Raw().clear();
    }
    void TearDown() override { Raw().clear(); }
    // The store as any other program sees the file.
    static QSettings& Raw() {
        static QSettings raw("Kivo-Dovi", "Kivo-Dovi");
        raw.sync();
        return raw;
    }
    static void StoreRaw(const QString& key, const QString& value) {
        Raw().setValue(key, value);
        Raw().sync();
    }
};

TEST_F(StoredSettingsTest, KeepsTheFileGroupsAndKeysUsersHave) {
    StoredSettings store;
    EXPECT_EQ(store.Location(), ConfigHome().path() + "/Kivo-Dovi/Kivo-Dovi.conf");
    store.SetGeometry(1500, -300, 12000, 9000);
    store.SetPath("/srv/configs/");
    store.SetFileName("site-a.Kivo9");
    store.SetComPort(3);
    store.SetComRate(1); // 2400, stored as the position + 2
    store.SetComFormat(18);
    store.SetRecentFiles({"/srv/configs/site-a.Kivo9", "/srv/b.Kivo9"});
    store.SetPortMapping(3, "/dev/ttyUSB0");
    store.SetPortMapping(4, "/dev/ttyUSB1");
    store.SetPortMapping(4, ""); // removes it
    ASSERT_TRUE(store.Sync());

    Raw().sync();
    const std::pair<const char*, QString> stored[] = {
        {"Settings/MainLeft", "1500"},      {"Settings/MainTop", "-300"},
        {"Settings/MainWidth", "12000"},    {"Settings/MainHeight", "9000"},
        {"Settings/Path", "/srv/configs/"}, {"Settings/FileName", "site-a.Kivo9"},
        {"Settings/ComPort", "3"},          {"Settings/ComRate", "3"},
        {"Settings/ComFormat", "18"},       {"Ports/COM3", "/dev/ttyUSB0"},
    };
    for (const auto& [key, value] : stored)
        EXPECT_EQ(Raw().value(key).toString(), value) << key;
    EXPECT_FALSE(Raw().contains("Ports/COM4"));
    EXPECT_EQ(Raw().value("RecentFiles/Files").toStringList(),
              QStringList({"/srv/configs/site-a.Kivo9", "/srv/b.Kivo9"}));

    // And what another program stored reads back through the module.
    const StoredSettings again;
    EXPECT_EQ(again.ComRate().value, 1);
    EXPECT_EQ(again.Path("/usr/bin/"), "/srv/configs/");
    EXPECT_EQ(again.PortMapping(3), "/dev/ttyUSB0");
    EXPECT_EQ(again.PortMapping(4), "");
}

TEST_F(StoredSettingsTest, EveryNumberGoesThroughOneRule) {
    struct Case {
        const char* stored; // nullptr: missing
        int value;
        bool problem;
    };
    const Case cases[] = {
        {nullptr, 0, false},  {"1500", 1500, false}, {" 1500 ", 1500, false},
        {"-45", -45, false},  {"12.5", 12, false},   {"13.5", 14, false},
        {"1e3", 1000, false}, {"", 0, true},         {"left", 0, true},
        {"nan", 0, true},     {"inf", 0, true},      {"2000000000", 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stored ? k.stored : "(missing)");
        Raw().clear();
        if (k.stored) StoreRaw("Settings/MainLeft", k.stored);
        const StoredNumber left = StoredSettings().MainLeft();
        EXPECT_EQ(left.value, k.value);
        EXPECT_EQ(!left.problem.isEmpty(), k.problem) << left.problem.toStdString();
    }
    StoreRaw("Settings/ComRate", "10");
    EXPECT_EQ(StoredSettings().ComRate().problem,
              "The stored setting ComRate \"10\" selects no entry (2 to 9 for 1200 to 115200 "
              "baud); the default 3 is used instead");
    EXPECT_EQ(StoredSettings().ComRate().value, 1);
}

} // namespace
} // namespace kivo
