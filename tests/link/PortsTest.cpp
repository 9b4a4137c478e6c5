// SPDX-License-Identifier: GPL-3.0-or-later
// Port choices: settings strings, COMn names and their devices, the per-user mapping.
#include <gtest/gtest.h>

#include <cstdlib>

#include "PortMap.h"
#include "PortSelection.h"

namespace kivo {
namespace {

// Tests two things. The first is PortSelection: the rate and format indexes turn into a
// "rate,parity,data,stop" string and into a SerialSettings value, and rate and format texts turn
// back into indexes. The second is PortMap: it parses COMn names and resolves them to device paths
// through stored mappings and an environment override. The mapping test changes the stored mapping
// and the environment, and it restores both before it ends.
TEST(PortSelection, SettingsStrings) {
    struct Case {
        int rate, format;
        const char* settings;
    } const cases[] = {
        {kRate2400, kFormatN81, "2400,N,8,1"},
        {7, 15, "115200,E,7,2"},
        {0, 0, "1200,N,5,1"},
        {kRate9600, 23, "9600,O,8,2"},
    };
    for (const auto& c : cases) {
        const PortSelection selection{"COM1", c.rate, c.format};
        EXPECT_EQ(SettingsString(selection), c.settings);
        std::string error;
        const auto settings = SerialSettingsFor(selection, error);
        // The SerialSettings fields, joined the same way, must give the same string as
        // SettingsString.
        ASSERT_TRUE(settings) << error;
        EXPECT_EQ(std::to_string(settings->baudRate) + "," + settings->parity + "," +
                      std::to_string(settings->dataBits) + "," + std::to_string(settings->stopBits),
                  c.settings);
    }
}

TEST(PortSelection, TextsToPositionsAndBack) {
    EXPECT_EQ(RateIndexOf("19200"), 4);
    EXPECT_EQ(RateIndexOf("115200"), 7);
    EXPECT_EQ(RateIndexOf("300"), std::nullopt);
    EXPECT_EQ(FormatIndexOf("N,8,1"), kFormatN81);
    EXPECT_EQ(FormatIndexOf("E,7,2"), 15);
    EXPECT_EQ(FormatIndexOf("X,8,1"), std::nullopt);
    std::string error;
    // A negative rate index and format index 24 are both rejected, while formats up to 23 are
    // accepted above.
    EXPECT_FALSE(SerialSettingsFor({"COM1", -1, kFormatN81}, error));
    EXPECT_FALSE(SerialSettingsFor({"COM1", kRate2400, 24}, error));
}

// Only COM1 to COM16 are accepted: case does not matter, and COM0, a leading zero or a missing
// number are rejected.
TEST(PortMap, ComNames) {
    struct Case {
        const char* name;
        std::optional<int> number;
    } const cases[] = {{"COM1", 1},
                       {"COM16", 16},
                       {"com3", 3},
                       {"COM17", std::nullopt},
                       {"COM0", std::nullopt},
                       {"COM01", std::nullopt},
                       {"/dev/ttyUSB0", std::nullopt},
                       {"COM", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ComPortNumber(c.name), c.number) << c.name;
    EXPECT_EQ(ComPortName(16), "COM16");
}

TEST(PortMap, ComPortsLeadToTheirDevicesUnlessMapped) {
    // COMn leads to /dev/ttyS(n-1), and any other name is taken as a device path unchanged.
    EXPECT_EQ(DevicePathFor("COM1"), "/dev/ttyS0");
    EXPECT_EQ(DevicePathFor("COM16"), "/dev/ttyS15");
    EXPECT_EQ(DevicePathFor("/dev/pts/7"), "/dev/pts/7");

    // A stored mapping replaces the default device for that COM number only, whatever the case of
    // the name.
    SetPortMapping(2, "/dev/ttyUSB0");
    EXPECT_EQ(MappedDevicePath(2), "/dev/ttyUSB0");
    EXPECT_EQ(DevicePathFor("COM2"), "/dev/ttyUSB0");
    EXPECT_EQ(DevicePathFor("com2"), "/dev/ttyUSB0");
    EXPECT_EQ(DevicePathFor("COM3"), "/dev/ttyS2");

    // The environment overrides the stored mapping for one run.
    setenv("KIVO_COM2", "/dev/pts/9", 1);
    EXPECT_EQ(DevicePathFor("COM2"), "/dev/pts/9");
    unsetenv("KIVO_COM2");

    // An empty mapping clears it, and COM2 falls back to /dev/ttyS1.
    SetPortMapping(2, "");
    EXPECT_EQ(MappedDevicePath(2), "");
    EXPECT_EQ(DevicePathFor("COM2"), "/dev/ttyS1");
}

} // namespace
} // namespace kivo
