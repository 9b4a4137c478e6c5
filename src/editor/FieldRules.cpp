/*
 * Gives every editable field of the configuration form its key filter and check through one
 * FieldGuard. GuardFields builds each FieldRule once, pairing a KeyFilter with an optional Rule
 * and, for some, a third value, and hands it to every field it covers: arrays of fields go through
 * GuardAll, single fields straight to the guard. A field named here is guarded each time
 * GuardFields runs.
 */
#include "FieldRules.h"

#include <QLineEdit>
#include <span>

#include "FieldGuard.h"
#include "FormControls.h"

namespace kivo::editor {

namespace {

// Takes any contiguous run of field pointers, so each indexed group of controls in FormControls is
// guarded with one call.
void GuardAll(FieldGuard& guard, std::span<QLineEdit* const> fields, const FieldRule& rule) {
    for (QLineEdit* field : fields)
        guard.guard(field, rule);
}

} // namespace

void GuardFields(FormControls& c, FieldGuard& guard) {
    const FieldRule ric{KeyFilter::Digits, Rule::RICinvalid};
    const FieldRule time2550{KeyFilter::Digits, Rule::TimeGT2550};
    const FieldRule inService{KeyFilter::Digits, Rule::TimeGT655350};
    // The delay and hop-count fields filter no keys; only their rule checks what is typed.
    const FieldRule delay{KeyFilter::None, Rule::TimeGT65535};
    const FieldRule hops{KeyFilter::None, Rule::TimeGT255};
    const FieldRule ip{KeyFilter::Digits, Rule::IPinvalid};
    const FieldRule mac{KeyFilter::Hex, Rule::MACinvalid, "00"};
    // The comp2 fields let only digits through but have no rule to check the value.
    const FieldRule comp2{KeyFilter::Digits, std::nullopt};
    // Messages are filtered only: no validator, and an empty message stays empty.
    const FieldRule message{KeyFilter::Message, std::nullopt, QString()};

    GuardAll(guard, c.txtRIC, ric);
    GuardAll(guard, c.txtRepTimeOpen, time2550);
    GuardAll(guard, c.txtRepTimeClose, time2550);
    GuardAll(guard, c.txtFilterTimeConstant, time2550);
    guard.guard(c.txtInServiceTime, inService);
    guard.guard(c.txtPreTxDelay, delay);
    guard.guard(c.txtPostTxDelay, delay);
    guard.guard(c.txtPreTxHopCnt, hops);
    guard.guard(c.txtPostTxHopCnt, hops);
    GuardAll(guard, c.txtIP, ip);
    GuardAll(guard, c.txtMAC, mac);
    GuardAll(guard, c.txtComp2, comp2);
    GuardAll(guard, c.txtMsg, message);
}

} // namespace kivo::editor
