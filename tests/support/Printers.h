// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the tests show a configuration record and an EEPROM image when an assertion fails: a few
// lines that name what is in it or what differs, not a dump of thousands of bytes.
//
// Every source file of a test program that links kivo_test_printers sees this header first (a
// forced include), so one program never prints the same type two ways.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ConfigurationRecord.h"
#include "EepromImage.h"

namespace kivo {

// The fields that differ from the start-up form, by name.
void PrintTo(const ConfigurationRecord& record, std::ostream* os);
// A short hash of the bytes and the address ranges that hold bytes other than 0xFF.
void PrintImage(const EepromImage& image, std::ostream* os);

namespace test {

// One line per differing field: caption, name and both values; empty when the records agree.
std::string DifferingFields(const ConfigurationRecord& actual, const ConfigurationRecord& expected);
// One line per run of differing bytes: the addresses, the field whose bytes they are, and both
// sides' bytes; empty when the images agree.
std::string DifferingAddresses(const EepromImage& actual, const EepromImage& expected);

// For EXPECT_PRED_FORMAT2(SameRecord, actual, expected): fails naming the differing fields.
::testing::AssertionResult SameRecord(const char* actualText, const char* expectedText,
                                      const ConfigurationRecord& actual,
                                      const ConfigurationRecord& expected);
// For EXPECT_PRED_FORMAT2(SameImage, actual, expected): fails naming the differing addresses.
::testing::AssertionResult SameImage(const char* actualText, const char* expectedText,
                                     const EepromImage& actual, const EepromImage& expected);

} // namespace test
} // namespace kivo

// EepromImage is a std::array, whose printer gtest looks up in namespace std only: a printer of
// the exact type is the way in.
template <> class testing::internal::UniversalPrinter<kivo::EepromImage> {
  public:
    static void Print(const kivo::EepromImage& image, std::ostream* os) {
        kivo::PrintImage(image, os);
    }
};
