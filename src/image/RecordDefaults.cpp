// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordDefaults.h"

#include <optional>

#include "Decode.h"
#include "Synth.h"
#include "TextNumbers.h"
#include "Validators.h"

namespace kivo {

ConfigurationRecord StartupRecord() {
    ConfigurationRecord r;
    // The lists as start-up fills them; functions have no selection until the reset.
    r.lstBaud.fill(kBaud1200);
    r.lstType.fill(0);
    r.lstFunc.fill(-1);
    r.lstPortProtocol.fill(0);
    r.lstPortFormat.fill(kFormatN81);
    r.lstBaudKivo9.fill(kRate9600);
    r.txtIP.fill("0");
    r.txtMAC = {"50", "46", "4A", "00", "00", "00"}; // "PFJ" in hexadecimal
    ClearForm(r);
    return r;
}

void ClearForm(ConfigurationRecord& r) {
    r.txtVer.fill("");
    r.txtMsg.fill("");
    r.txtRepTimeClose.fill("0");
    r.txtRepTimeOpen.fill("0");
    r.chkPocsInv = 0;
    r.txtInServiceTime = "0";
    r.txtPreTxDelay = "0";
    r.txtPreTxHopCnt = "0";
    r.txtPostTxDelay = "0";
    r.txtPostTxHopCnt = "0";
    r.txtRIC.fill("0000000");
    r.lstFunc.fill(0);
    r.txtFilterTimeConstant.fill("0");
    r.txtComp2.fill("0");
    r.lstPortProtocol.fill(0);
    r.chkTxTemperature = 0;
    SelectDefaultSynth(r);
}

void CopyDefaults(ConfigurationRecord& r) {
    const int type = r.lstType[kSlotDefaults];
    const int baud = r.lstBaud[kSlotDefaults];
    r.lstType.fill(type);
    r.lstBaud.fill(baud);
}

bool IncrementMac(ConfigurationRecord& r) {
    // The last three bytes count; every one of them must be a MAC byte before any changes.
    constexpr std::size_t kFirst = 3;
    for (std::size_t i = kFirst; i < r.txtMAC.size(); ++i)
        if (MACinvalid(r.txtMAC[i])) return false;
    for (std::size_t i = r.txtMAC.size(); i-- > kFirst;) {
        const auto value = static_cast<int>((*ParseHexText(r.txtMAC[i]) + 1) % 256);
        r.txtMAC[i] = Hex2(value);
        if (value != 0) break; // no carry
    }
    return true;
}

} // namespace kivo
