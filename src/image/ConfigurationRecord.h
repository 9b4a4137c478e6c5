// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything the window holds for one unit, one field per control (or control-array element),
// named after the control. Numbers are texts exactly as the window holds them; lists hold the
// list position (-1 for no selection); check boxes hold 0 or 1.
// Texts are single-byte, one char per character in ISO 8859-1 (Latin-1), the same bytes the
// image, the unit's version lines and the configuration files carry. Convert at the Qt
// boundary with QString::fromLatin1 / QString::toLatin1.
#include <array>
#include <string>

#include "ListTables.h"

namespace kivo {

struct ConfigurationRecord {
    // Message slots 0..34 (see ListTables.h for the slot roles).
    std::array<std::string, kSlotCount> txtRIC;
    std::array<int, kSlotCount> lstFunc{};
    std::array<std::string, kSlotCount> txtMsg;
    std::array<int, kSlotCount> lstType{};
    std::array<int, kSlotCount> lstBaud{};

    // 0..7 Open repeat times of the inputs (s); 8..13 the values of UI fields 1..6.
    std::array<std::string, 14> txtRepTimeOpen;
    std::array<std::string, 8> txtRepTimeClose;
    std::array<std::string, 8> txtFilterTimeConstant;
    std::string txtInServiceTime;
    std::array<std::string, 4> txtComp2; // numeric first, last; alpha first, last

    std::string txtPreTxDelay;
    std::string txtPreTxHopCnt;
    std::string txtPostTxDelay;
    std::string txtPostTxHopCnt;

    int chkPocsInv = 0;
    int chkMsgSuppress = 0;
    int chkCommsMonitor = 0;
    int chkTxTemperature = 0;

    std::array<int, 6> lstPortProtocol{};
    std::array<int, 4> lstPortFormat{};
    std::array<int, 4> lstBaudKivo9{};

    std::array<std::string, 6> txtMAC;
    std::array<std::string, 4> txtIP;

    bool optSynth = false;
    bool optECTX = true;
    std::string txtRCnt;
    std::string txtNCnt;

    // Firmware banner, build date (from the unit or a file) and the layout text.
    std::array<std::string, 3> txtVer;
    int LayoutVersion = 2;

    // Synthesizer state the window derives from the counters (not stored in the image).
    double ChannelSpacing = 6250;
    double TxFrequency = 459050000;
    int optChanSpace = 1; // 0 = 5.00 kHz, 1 = 6.25 kHz, -1 = neither

    bool operator==(const ConfigurationRecord&) const = default;
};

} // namespace kivo
