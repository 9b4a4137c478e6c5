// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The address map of the unit's configuration EEPROM, written once as a table. Decoding and
// packing both walk it, and the field catalogue takes each field's address from it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "EepromImage.h"
#include "RecordFields.h"

namespace kivo {

enum class Encoding : std::uint8_t {
    MessageRecord, // 80 bytes: type letter, baud letter, 7 RIC digits, function letter, message
    ShortMessageRecord, // 10 bytes: the same without the message
    TenthsByte,         // byte, the text's value / 10 (10 s or 10 ms units)
    TenthsWord,         // word, the text's value / 10
    WholeWord,          // word
    WholeByte,          // byte
    DecimalByte,        // byte (IP address component)
    HexByte,            // byte, text in hexadecimal (MAC address component)
    Long,               // long, 0..2147483647
    RateCode,           // list position + 2
    ProtocolCode,       // protocol code of the list item
    FormatCode,         // format code of the list item
    OptionBits,         // bit 3 chkPocsInv, bit 6 chkMsgSuppress, bit 7 chkCommsMonitor
    DefaultTypeBaud,    // bit 7 lstType(28) position, bits 6..0 lstBaud(28) position
    DefaultFunction,    // lstFunc(28) position
    TransmitterBits,    // bit 0 optSynth, bit 1 chkTxTemperature
    LayoutByte,         // layout version; packing always writes 2
};

// One image field. For the record encodings `index` is the message slot; for the bit and
// default encodings `field`/`index` name the first record element the byte holds.
struct LayoutRow {
    int address;
    int width;
    Encoding encoding;
    FieldId field;
    int index;
    bool layout2Only; // present in layout version 2 images only
    std::string caption;
};

// Every image field in address order.
std::span<const LayoutRow> LayoutTable();

// True when some image field covers the address (spare bytes are never read or written).
bool AddressCoveredByField(int address);
// The row covering the address, if any.
const LayoutRow* RowAtAddress(int address);

// Numeric text encodings: how the text becomes the stored number.
struct NumericForm {
    int tenthsShift;        // 1: the text's value is divided by 10 before storing
    bool hexadecimal;       // the text is hexadecimal digits
    std::int64_t maximum;   // largest stored value
    std::string_view range; // the texts allowed, for people
};
std::optional<NumericForm> NumericFormOf(Encoding encoding);
// The stored number for a text, or nullopt when the text does not convert within range.
std::optional<std::int64_t> ConvertText(Encoding encoding, std::string_view text);
// The record text for a stored number ("300" for the tenths byte 30, "0A" for the MAC byte 10).
std::string NumberToText(Encoding encoding, std::int64_t stored);

// Offsets inside a message record.
constexpr int kRecordLength = 80;
constexpr int kShortRecordLength = 10;
constexpr int kTypeOffset = 0;
constexpr int kBaudOffset = 1;
constexpr int kRicOffset = 2;
constexpr int kRicLength = 7;
constexpr int kFunctionOffset = 9;
constexpr int kMessageOffset = 10;
constexpr int kMessageFieldLength = 70;

// The rate code of a port rate list with nothing chosen (list position -1).
constexpr int kNoRateCode = 1;

// Layout byte values.
constexpr int kLayoutAddress = 2599;
constexpr int kLayoutVersionWritten = 2;

} // namespace kivo
