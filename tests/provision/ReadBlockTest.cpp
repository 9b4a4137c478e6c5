// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one block of the unit's EEPROM on its own (the MAC block a production run reads back
// to confirm the address), through the real serial code against a simulated unit.
#include <gtest/gtest.h>

#include "LinkOnSim.h"

namespace kivo::test {
namespace {

EepromImage NumberedImage() {
    EepromImage image{};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + i / 16);
    return image;
}

class ReadBlockTest : public ::testing::TestWithParam<int> {};

TEST_P(ReadBlockTest, ReturnsTheUnitsSixteenBytes) {
    const EepromImage image = NumberedImage();
    LinkOnSim unit({}, kRate9600, kRate9600, image);
    BlockData data{};
    ASSERT_TRUE(unit.link.ReadBlock(GetParam(), data)) << unit.reporter.Status();
    const auto from = image.begin() + GetParam() * 16;
    EXPECT_TRUE(std::equal(data.begin(), data.end(), from));
    EXPECT_TRUE(unit.reporter.messages.empty());
    EXPECT_EQ(unit.reporter.Status(), "Block " + std::to_string(GetParam()) + " read");
    EXPECT_FALSE(unit.link.comms().PortOpen());
}

INSTANTIATE_TEST_SUITE_P(Blocks, ReadBlockTest, ::testing::Values(0, 239, 240, 255));

TEST(ReadBlockFailureTest, ASilentUnitIsToldAndNamesTheBlock) {
    sim::Config config;
    config.faults.mute = true;
    LinkOnSim unit(config);
    BlockData data{};
    EXPECT_FALSE(unit.link.ReadBlock(240, data));
    EXPECT_EQ(unit.reporter.MessageTexts(), std::vector<std::string>{kMsgGetFailure});
    EXPECT_EQ(unit.reporter.failures, std::vector<std::string>{"no reply at block 240"});
    EXPECT_FALSE(unit.link.comms().PortOpen());
}

TEST(ReadBlockFailureTest, ABlockOffTheEepromIsNotAsked) {
    LinkOnSim unit;
    BlockData data{};
    EXPECT_FALSE(unit.link.ReadBlock(256, data));
    EXPECT_FALSE(unit.link.ReadBlock(-1, data));
    EXPECT_TRUE(unit.sim.Events().empty());
}

} // namespace
} // namespace kivo::test
