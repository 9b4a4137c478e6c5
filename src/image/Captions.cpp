// SPDX-License-Identifier: GPL-3.0-or-later
#include "Captions.h"

#include <array>
#include <stdexcept>

#include "ListTables.h"

namespace kivo {
namespace {

// Joins prefix, decimal number and suffix: ("Input ", 3, " Open") gives "Input 3 Open".
std::string Numbered(const char* prefix, int number, const char* suffix) {
    return prefix + std::to_string(number) + suffix;
}

// Eight inputs: the input slots run from SlotOpen(0) to SlotToggle(7), and the first eight
// repeat-time indexes belong to inputs.
constexpr int kInputs = 8;

} // namespace

// Named slots are checked first, then the UI slots from kSlotFirstUi up to kSlotCount, numbered
// from 1, then the three slots of each input; any other slot throws std::out_of_range, and so does
// every slot-based caption in ElementCaption.
std::string SlotCaption(int slot) {
    if (slot == kSlotComp1) return "Comp 1 base ID";
    if (slot == kSlotComp2Numeric) return "Comp 2 numeric base ID";
    if (slot == kSlotComp2Alpha) return "Comp 2 alpha base ID";
    if (slot == kSlotInService) return "In-service call";
    if (slot == kSlotDefaults) return "Defaults";
    if (slot >= kSlotFirstUi && slot < static_cast<int>(kSlotCount))
        return Numbered("UI Field ", slot - kSlotFirstUi + 1, "");
    if (slot >= SlotOpen(0) && slot <= SlotToggle(kInputs - 1)) {
        static constexpr std::array<const char*, 3> kKinds{" Open", " Close", " Toggle"};
        // Three slots per input, so the input number is the distance from SlotOpen(0) divided by
        // three, and slot % 3 picks Open, Close or Toggle.
        const int input = (slot - SlotOpen(0)) / 3;
        return Numbered("Input ", input + 1, kKinds.at(static_cast<std::size_t>(slot % 3)));
    }
    throw std::out_of_range("message slot " + std::to_string(slot));
}

std::string ElementCaption(FieldId id, int i) {
    switch (id) {
    case FieldId::txtRIC:
        return SlotCaption(i) + " RIC";
    case FieldId::lstFunc:
        return SlotCaption(i) + " function";
    case FieldId::txtMsg:
        return SlotCaption(i) + " message";
    case FieldId::lstType:
        return SlotCaption(i) + " pager type";
    case FieldId::lstBaud:
        return SlotCaption(i) + " baud rate";
    // One array serves two purposes: index 0..7 is an input's Open repeat time, 8 and up a UI
    // field value, so index 9 gives "UI Field 2 value".
    case FieldId::txtRepTimeOpen:
        return i < kInputs ? Numbered("Input ", i + 1, " Open repeat time")
                           : Numbered("UI Field ", i - kInputs + 1, " value");
    case FieldId::txtRepTimeClose:
        return Numbered("Input ", i + 1, " Close repeat time");
    case FieldId::txtFilterTimeConstant:
        return Numbered("Input ", i + 1, " filter time constant");
    case FieldId::txtInServiceTime:
        return "In-service repeat time";
    // at() throws std::out_of_range for an index outside 0..3 instead of reading past the table.
    case FieldId::txtComp2: {
        static constexpr std::array<const char*, 4> kRange{
            "Comp 2 numeric range first", "Comp 2 numeric range last", "Comp 2 alpha range first",
            "Comp 2 alpha range last"};
        return kRange.at(static_cast<std::size_t>(i));
    }
    case FieldId::txtPreTxDelay:
        return "Pre-Tx delay";
    case FieldId::txtPreTxHopCnt:
        return "Pre-Tx hop count";
    case FieldId::txtPostTxDelay:
        return "Post-Tx delay";
    case FieldId::txtPostTxHopCnt:
        return "Post-Tx hop count";
    case FieldId::chkPocsInv:
        return "POCSAG inverted";
    case FieldId::chkMsgSuppress:
        return "Suppress reset messages";
    case FieldId::chkCommsMonitor:
        return "Monitor Port 2 on Port 1";
    case FieldId::chkTxTemperature:
        return "Inhibit Tx when temperature is too low";
    case FieldId::lstPortProtocol:
        // Port indexes start at 0 and captions at 1: index 1 gives "Port 2 protocol".
        return Numbered("Port ", i + 1, " protocol");
    case FieldId::lstPortFormat:
        return Numbered("Port ", i + 1, " format");
    case FieldId::lstBaudKivo9:
        return Numbered("Port ", i + 1, " baud rate");
    case FieldId::txtMAC:
        return Numbered("MAC byte ", i + 1, "");
    case FieldId::txtIP:
        return Numbered("IP byte ", i + 1, "");
    case FieldId::optSynth:
        return "Synth-Tx transmitter";
    case FieldId::optECTX:
        return "ECTX transmitter";
    case FieldId::txtRCnt:
        return "R counter";
    case FieldId::txtNCnt:
        return "N counter";
    // Indexes 0 and 1 are the unit's version lines, 2 the layout text InterpretEEprom writes; 3 or
    // more throws.
    case FieldId::txtVer: {
        static constexpr std::array<const char*, 3> kVersion{
            "Firmware version", "Firmware build date", "EEprom layout text"};
        return kVersion.at(static_cast<std::size_t>(i));
    }
    case FieldId::LayoutVersion:
        return "EEprom layout version";
    }
    // Reached only by a FieldId value that no case names, since each case returns.
    throw std::invalid_argument("unknown record field");
}

} // namespace kivo
