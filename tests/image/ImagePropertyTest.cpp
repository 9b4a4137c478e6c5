// SPDX-License-Identifier: GPL-3.0-or-later
// Any image, however damaged, decodes into a record that packs; packing that record and decoding
// again changes nothing further.
#include <gtest/gtest.h>

#include <random>

#include "Decode.h"
#include "ImageTestSupport.h"

namespace kivo {
namespace {

EepromImage RandomImage(std::mt19937& random) {
    EepromImage image;
    std::uniform_int_distribution<int> byte(0, 255);
    for (auto& b : image)
        b = static_cast<std::uint8_t>(byte(random));
    return image;
}

// A valid image with a few bytes changed: mostly valid fields with some damage.
EepromImage DamagedImage(std::mt19937& random) {
    ConfigurationRecord r = StartupRecord();
    for (std::size_t k = 0; k < kSlotCount; ++k)
        r.txtMsg[k] = "message " + std::to_string(k);
    EepromImage image = test::Packed(r);
    std::uniform_int_distribution<int> address(0, static_cast<int>(kEepromSize) - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 12; ++i)
        image[static_cast<std::size_t>(address(random))] = static_cast<std::uint8_t>(byte(random));
    return image;
}

void ExpectStableRoundTrip(const EepromImage& original, int sample) {
    ConfigurationRecord first = StartupRecord();
    const DecodeResult decoded = InterpretEEprom(original, first);

    EepromImage packed = original;
    const auto problems = PackEEprom(first, packed);
    ASSERT_TRUE(problems.empty()) << "sample " << sample << ": " << DescribePackProblems(problems);

    ConfigurationRecord second = StartupRecord();
    const DecodeResult again = InterpretEEprom(packed, second);
    // Only the layout number may change (packing writes layout version 2).
    second.LayoutVersion = first.LayoutVersion;
    second.txtVer[2] = first.txtVer[2];
    EXPECT_EQ(second, first) << "sample " << sample;
    EXPECT_LE(again.problems.size(), decoded.problems.size()) << "sample " << sample;
    EXPECT_FALSE(again.invalidLayout);

    EepromImage repacked = packed;
    ASSERT_TRUE(PackEEprom(second, repacked).empty());
    EXPECT_EQ(repacked, packed) << "sample " << sample;
}

TEST(ImageProperties, RandomImagesDecodePackAndSettle) {
    std::mt19937 random(20240601);
    for (int sample = 0; sample < 150; ++sample)
        ExpectStableRoundTrip(RandomImage(random), sample);
}

TEST(ImageProperties, DamagedImagesDecodePackAndSettle) {
    std::mt19937 random(7);
    for (int sample = 0; sample < 300; ++sample)
        ExpectStableRoundTrip(DamagedImage(random), sample);
}

} // namespace
} // namespace kivo
