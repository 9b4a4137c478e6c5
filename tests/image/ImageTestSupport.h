// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers shared by the image core tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Encode.h"
#include "FieldCatalogue.h"
#include "RecordDefaults.h"

namespace kivo::test {

// Every byte different from its neighbours, so that a stray write shows.
inline EepromImage PatternImage() {
    EepromImage image{};
    for (std::size_t a = 0; a < image.size(); ++a)
        image[a] = static_cast<std::uint8_t>((a * 7 + 3) & 0xFF);
    return image;
}

inline std::vector<int> Bytes(const EepromImage& image, int address, int count) {
    return {image.begin() + address, image.begin() + address + count};
}

inline std::vector<int> Ascii(const std::string& text) {
    return {text.begin(), text.end()};
}

// Packs the record and fails the test if packing refuses.
inline EepromImage Packed(const ConfigurationRecord& record, EepromImage image = {}) {
    const auto problems = PackEEprom(record, image);
    EXPECT_TRUE(problems.empty()) << DescribePackProblems(problems);
    return image;
}

// Sets a field by its catalogue name and fails the test if the catalogue refuses the text.
inline void SetField(ConfigurationRecord& record, const std::string& name,
                     const std::string& text) {
    const FieldInfo* field = FindField(name);
    ASSERT_NE(field, nullptr) << name;
    ASSERT_TRUE(field->Set(record, text)) << name << " = " << text;
}

inline std::string GetField(const ConfigurationRecord& record, const std::string& name) {
    const FieldInfo* field = FindField(name);
    EXPECT_NE(field, nullptr) << name;
    return field ? field->Get(record) : std::string();
}

} // namespace kivo::test
