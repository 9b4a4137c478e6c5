// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes image decoding and packing: any 4096 bytes decode into a record that packs, packing
// touches no spare byte, and decoding what was packed gives the same record and packs to the
// same bytes again.
#include <algorithm>
#include <cstdint>

#include "Decode.h"
#include "Encode.h"
#include "FuzzSupport.h"
#include "Layout.h"
#include "RecordDefaults.h"

namespace {

using namespace kivo;
using fuzz::Require;

// The input's first 4096 bytes; an erased EEPROM (0xFF) beyond a short input.
EepromImage ImageOf(const std::uint8_t* data, std::size_t size) {
    EepromImage image;
    image.fill(0xFF);
    std::copy_n(data, std::min(size, image.size()), image.begin());
    return image;
}

bool OnlySynthProblems(const DecodeResult& result) {
    return std::ranges::all_of(result.problems, [](const DecodeProblem& p) {
        return p.field == "txtRCnt" || p.field == "txtNCnt";
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::AbortOnTrappedErrors();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ConfigurationRecord startup = StartupRecord();
    const EepromImage image = ImageOf(data, size);

    ConfigurationRecord decoded = startup;
    InterpretEEprom(image, decoded);
    EepromImage packed = image;
    const auto problems = PackEEprom(decoded, packed);
    if (!problems.empty())
        fuzz::Fail("a decoded record does not pack: " + DescribePackProblems(problems));
    Require(packed[kLayoutAddress] == kLayoutVersionWritten, "packing left the layout byte");
    for (int a = 0; a < static_cast<int>(kEepromSize); ++a)
        if (!AddressCoveredByField(a) &&
            packed[static_cast<std::size_t>(a)] != image[static_cast<std::size_t>(a)])
            fuzz::Fail("packing changed the spare byte at " + std::to_string(a));

    ConfigurationRecord again = startup;
    const DecodeResult second = InterpretEEprom(packed, again);
    Require(!second.invalidLayout, "a packed image has an invalid layout");
    if (!OnlySynthProblems(second))
        fuzz::Fail("a packed image decodes with problems: " +
                   DescribeDecodeProblems(second.problems));
    ConfigurationRecord expected = decoded;
    expected.LayoutVersion = again.LayoutVersion;
    expected.txtVer[2] = again.txtVer[2];
    Require(again == expected, "decoding what was packed gives another record");

    EepromImage repacked = packed;
    Require(PackEEprom(again, repacked).empty(),
            "a record decoded from a packed image does not pack");
    Require(repacked == packed, "packing the decoded record again gives other bytes");
    return 0;
}
