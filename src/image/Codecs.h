// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The field codecs of the image: small readers and writers for one field at an address.
// Addresses outside the image are programming errors (std::out_of_range).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "EepromImage.h"

namespace kivo {

// List position of the pager type letter at a: "A" 0, "N" 1; any other byte gives 0, the first
// item (an erased record reads as "Alpha").
int GetType(const EepromImage& image, int a);
// List position of the baud letter at a: "N" 0, "F" 1, "V" 2; any other byte gives 0 ("512").
int GetBaud(const EepromImage& image, int a);
// The function letter at a minus "A", as a signed number: "A" 0 ... "E" 4, 0xFF 190, 0x40 -1.
int GetFunc(const EepromImage& image, int a);
// The seven RIC bytes at a as a number, digit by digit, without checking them: an erased
// record of 0xFF bytes gives 229999977.
std::int64_t GetRIC(const EepromImage& image, int a);
// True when the seven bytes at a are all decimal digits.
bool RicBytesValid(const EepromImage& image, int a);
// Bytes from a up to (not including) the first zero byte, at most maxLength of them.
std::string GetEEpromString(const EepromImage& image, int a, int maxLength);
// Little-endian word at a.
int GetEEpromWord(const EepromImage& image, int a);
// Little-endian long at a; nullopt when the top byte is 0x80 or more (not a usable value).
std::optional<std::int32_t> GetEEpromLong(const EepromImage& image, int a);

// Stores 0..65535 as a little-endian word; other values are refused with std::out_of_range.
void PutEEpromWord(EepromImage& image, int address, std::int32_t value);
// Stores byte i = (value / 256^i, truncated toward zero) AND 255 at address + i.
void PutEEpromLong(EepromImage& image, int address, std::int32_t value);
// Stores the first `length` bytes of `bytes` from address on and zero bytes after them up to
// address + length - 1; a text that fills the length gets no zero byte.
void WriteEEpromString(EepromImage& image, int address, std::string_view bytes, int length);
void WriteEEpromString10(EepromImage& image, int address, std::string_view bytes);

} // namespace kivo
