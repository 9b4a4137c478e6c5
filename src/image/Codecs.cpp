// SPDX-License-Identifier: GPL-3.0-or-later
#include "Codecs.h"

#include <array>
#include <stdexcept>

#include "Decode.h"
#include "ListTables.h"

namespace kivo {
namespace {

constexpr int kRicDigits = 7;

// Rejects negative addresses or widths and any span running past the last image byte; a zero width
// at the image's end still passes.
void CheckSpan(int address, int width) {
    if (address < 0 || width < 0 || address + width > static_cast<int>(kEepromSize))
        throw std::out_of_range("image address " + std::to_string(address) + " width " +
                                std::to_string(width));
}

// Every codec read goes through here, so a single out-of-range byte throws just as a whole span
// would.
int ByteAt(const EepromImage& image, int a) {
    CheckSpan(a, 1);
    return image[static_cast<std::size_t>(a)];
}

} // namespace

int GetType(const EepromImage& image, int a) {
    return PositionOfCode(kTypeItems, ByteAt(image, a)).value_or(0);
}

int GetBaud(const EepromImage& image, int a) {
    return PositionOfCode(kBaudItems, ByteAt(image, a)).value_or(0);
}

int GetFunc(const EepromImage& image, int a) {
    // No range check: the caller judges the result against its list, as Decoder::Slot does.
    return ByteAt(image, a) - 'A';
}

std::int64_t GetRIC(const EepromImage& image, int a) {
    CheckSpan(a, kRicDigits);
    std::int64_t ric = 0;
    for (int i = 0; i < kRicDigits; ++i)
        ric = ric * 10 + (ByteAt(image, a + i) - '0');
    return ric;
}

bool RicBytesValid(const EepromImage& image, int a) {
    CheckSpan(a, kRicDigits);
    for (int i = 0; i < kRicDigits; ++i) {
        const int byte = ByteAt(image, a + i);
        if (byte < '0' || byte > '9') return false;
    }
    return true;
}

// The whole maxLength span is checked even when a zero byte ends the text early.
std::string GetEEpromString(const EepromImage& image, int a, int maxLength) {
    CheckSpan(a, maxLength);
    std::string bytes;
    for (int i = 0; i < maxLength; ++i) {
        const int byte = ByteAt(image, a + i);
        if (byte == 0) break;
        bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

int GetEEpromWord(const EepromImage& image, int a) {
    // Low byte first: 0x34 then 0x12 gives 0x1234, 4660; each byte is checked on its own, so a
    // word at the last address throws.
    return ByteAt(image, a) + 256 * ByteAt(image, a + 1);
}

std::optional<std::int32_t> GetEEpromLong(const EepromImage& image, int a) {
    CheckSpan(a, 4);
    // A top byte of 0x80 or more would make the int32 negative, so it is refused; the loop builds
    // the value from the top byte down.
    if (ByteAt(image, a + 3) >= 0x80) return std::nullopt;
    std::int32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value * 256 + ByteAt(image, a + i);
    return value;
}

void PutEEpromWord(EepromImage& image, int address, std::int32_t value) {
    CheckSpan(address, 2);
    if (value < 0 || value > 0xFFFF) throw std::out_of_range("word value " + std::to_string(value));
    image[static_cast<std::size_t>(address)] = static_cast<std::uint8_t>(value & 0xFF);
    image[static_cast<std::size_t>(address) + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The divisor is 64-bit so its step to 256^4 after the last byte does not overflow; 300 is stored
// as 0x2C 0x01 0x00 0x00.
void PutEEpromLong(EepromImage& image, int address, std::int32_t value) {
    CheckSpan(address, 4);
    std::int64_t divisor = 1;
    for (std::size_t i = 0; i < 4; ++i, divisor *= 256)
        image[static_cast<std::size_t>(address) + i] =
            static_cast<std::uint8_t>((value / divisor) & 0xFF);
}

// Bytes beyond length are dropped and a shorter text is padded with zero bytes, so the whole field
// is rewritten each time.
void WriteEEpromString(EepromImage& image, int address, std::string_view bytes, int length) {
    CheckSpan(address, length);
    for (int j = 0; j < length; ++j) {
        const auto at = static_cast<std::size_t>(j);
        image[static_cast<std::size_t>(address + j)] =
            at < bytes.size() ? static_cast<std::uint8_t>(bytes[at]) : std::uint8_t{0};
    }
}

void WriteEEpromString10(EepromImage& image, int address, std::string_view bytes) {
    WriteEEpromString(image, address, bytes, 10);
}

// Upper-case hex with at least two digits; the value is taken as unsigned 32-bit, so 5 gives "05",
// 0x1A3 gives "1A3" and -1 gives "FFFFFFFF".
std::string Hex2(int value) {
    static constexpr std::array<char, 16> kDigits{'0', '1', '2', '3', '4', '5', '6', '7',
                                                  '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    auto bits = static_cast<std::uint32_t>(value);
    std::string text;
    do {
        text.insert(text.begin(), kDigits[bits & 0xF]);
        bits >>= 4;
    } while (bits != 0);
    if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
    return text;
}

} // namespace kivo
