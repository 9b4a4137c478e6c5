// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Image decoding: EepromImage -> ConfigurationRecord.
#include <cstdint>
#include <string>
#include <vector>

#include "ConfigurationRecord.h"
#include "EepromImage.h"

namespace kivo {

// One field whose stored bytes have no valid form. The field was set to its reset value.
struct DecodeProblem {
    std::string field;               // record field name as in the JSON record, e.g. "lstFunc[3]"
    int address = 0;                 // first image address of the stored bytes, -1 if none
    std::vector<std::uint8_t> bytes; // the stored bytes
    std::string text;                // what is wrong, for a person
    std::string stored;              // the stored value and why it is not valid, for a person
    std::string shown;               // what the window shows instead
    bool replaced = true;            // false: kept as stored (the synthesizer counters)
    std::string procedure = "InterpretEEprom"; // the step of decoding that found it
};

struct DecodeResult {
    std::vector<DecodeProblem> problems;
    // Layout byte 3..254: the caller shows "Invalid EEprom layout ... goodness knows what
    // happened."
    bool invalidLayout = false;
};

inline constexpr const char* kInvalidLayoutMessage =
    "Invalid EEprom layout ... goodness knows what happened.";

// Sets every record field the image stores, always running to the end, plus LayoutVersion,
// txtVer[2], ChannelSpacing, TxFrequency, optChanSpace and the counter texts. Fields a slot
// doesn't store (messages of slots 0..2, RIC and message of slot 28) keep their values. A field
// whose bytes have no valid form takes its start-up/reset value and is reported. Counters whose
// spacing is neither 5000 nor 6250 Hz (or R = 0) are kept as stored, optChanSpace -1, reported.
// A layout version 1 image holds no transmitter: ECTX, 6.25 kHz, 459.050 000 MHz and no
// temperature inhibit, whatever the record held before. An invalid layout keeps the record's
// transmitter fields.
DecodeResult InterpretEEprom(const EepromImage& image, ConfigurationRecord& record);

// One text for a person, a line per problem: field, caption, address, bytes, what is wrong.
std::string DescribeDecodeProblems(const std::vector<DecodeProblem>& problems);

// A byte as two upper-case hexadecimal digits ("0A"); larger values get more digits.
std::string Hex2(int value);

} // namespace kivo
