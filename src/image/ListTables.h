// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drop-down lists of the window with their item codes. The image stores codes, the record
// stores list positions; everything that converts between the two reads these tables.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kivo {

struct ListItem {
    std::string_view text;
    int code;
};

// lstPortProtocol(0..5): list order and code order differ at positions 5 and 6.
inline constexpr std::array<ListItem, 15> kProtocolItems{{
    {"Orbel", 0},
    {"Comp1", 1},
    {"Comp2", 2},
    {"TAP", 3},
    {"ESPA 444", 4},
    {"ESPA 444(A)", 6},
    {"Comms Test", 5},
    {"Tele Alarm", 64},
    {"TAP 2", 65},
    {"UI Module A", 128},
    {"UI Module B", 129},
    {"UI Module C", 130},
    {"UI Module D", 131},
    {"UI Module E", 132},
    {"UI Module F", 133},
}};

// lstPortFormat(0..3) and lstPCFormat: parity, data bits, stop bits.
// Code = 2 * (data bits - 5) + 8 for two stop bits + 32 even / 48 odd parity.
inline constexpr std::array<ListItem, 24> kFormatItems{{
    {"N,5,1", 0}, {"N,5,2", 8},  {"E,5,1", 32}, {"E,5,2", 40}, {"O,5,1", 48}, {"O,5,2", 56},
    {"N,6,1", 2}, {"N,6,2", 10}, {"E,6,1", 34}, {"E,6,2", 42}, {"O,6,1", 50}, {"O,6,2", 58},
    {"N,7,1", 4}, {"N,7,2", 12}, {"E,7,1", 36}, {"E,7,2", 44}, {"O,7,1", 52}, {"O,7,2", 60},
    {"N,8,1", 6}, {"N,8,2", 14}, {"E,8,1", 38}, {"E,8,2", 46}, {"O,8,1", 54}, {"O,8,2", 62},
}};
constexpr int kFormatN81 = 18;

// lstBaudKivo9(0..3) and lstBaudPC: the image stores the rate code = position + 2.
inline constexpr std::array<ListItem, 8> kRateItems{{
    {"1200", 2},
    {"2400", 3},
    {"4800", 4},
    {"9600", 5},
    {"19200", 6},
    {"38400", 7},
    {"57600", 8},
    {"115200", 9},
}};
constexpr int kRate9600 = 3;
constexpr int kRate2400 = 1;

// lstBaud(k): the code is the character of the baud letter.
inline constexpr std::array<ListItem, 3> kBaudItems{{{"512", 'N'}, {"1200", 'F'}, {"2400", 'V'}}};
constexpr int kBaud1200 = 1;

// lstType(k): the code is the character of the type letter.
inline constexpr std::array<ListItem, 2> kTypeItems{{{"Alpha", 'A'}, {"Num.", 'N'}}};

// lstFunc(k): "ALL" only in the UI field slots 29..34.
inline constexpr std::array<ListItem, 5> kFuncItems{
    {{"A", 0}, {"B", 1}, {"C", 2}, {"D", 3}, {"ALL", 4}}};

// lstComPort: COM1..COM16 (no codes).
constexpr int kComPortCount = 16;

constexpr std::size_t kSlotCount = 35;
constexpr int kSlotComp1 = 0;
constexpr int kSlotComp2Numeric = 1;
constexpr int kSlotComp2Alpha = 2;
constexpr int kSlotInService = 27;
constexpr int kSlotDefaults = 28;
constexpr int kSlotFirstUi = 29;
constexpr int SlotOpen(int input) {
    return 3 + 3 * input;
}
constexpr int SlotClose(int input) {
    return 4 + 3 * input;
}
constexpr int SlotToggle(int input) {
    return 5 + 3 * input;
}

// Number of function list entries slot k offers: A..D, plus ALL for the UI fields.
constexpr int FuncItemCount(int slot) {
    return slot >= kSlotFirstUi ? 5 : 4;
}

// Position of the first item whose code equals `code`, if any.
inline std::optional<int> PositionOfCode(std::span<const ListItem> items, int code) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].code == code) return static_cast<int>(i);
    return std::nullopt;
}
// Code of the item at `position`, if the position exists.
inline std::optional<int> CodeAt(std::span<const ListItem> items, int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= items.size()) return std::nullopt;
    return items[static_cast<std::size_t>(position)].code;
}

} // namespace kivo
