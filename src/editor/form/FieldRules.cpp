#include "FieldRules.h"

#include <QLineEdit>
#include <span>

#include "FieldCatalogue.h"
#include "FieldGuard.h"
#include "FormControls.h"

namespace kivo::editor {

namespace {

// The catalogue holds each field's key filter and rule; the window adds what an emptied field
// becomes when it is left.
FieldRule RuleFor(FieldId id, int index = 0) {
    const FieldInfo& field = CatalogueEntry(id, index);
    const QString emptyText = field.keys == KeyFilter::Hex       ? QStringLiteral("00")
                              : field.keys == KeyFilter::Message ? QString()
                                                                 : QStringLiteral("0");
    return FieldRule{field.keys, field.rule, emptyText};
}

void GuardAll(FieldGuard& guard, std::span<QLineEdit* const> fields, FieldId id) {
    for (std::size_t i = 0; i < fields.size(); ++i)
        guard.guard(fields[i], RuleFor(id, static_cast<int>(i)));
}

void GuardOne(FieldGuard& guard, QLineEdit* field, FieldId id) {
    guard.guard(field, RuleFor(id));
}

} // namespace

void GuardFields(FormControls& c, FieldGuard& guard) {
    using F = FieldId;
    GuardAll(guard, c.txtRIC, F::txtRIC);
    GuardAll(guard, c.txtRepTimeOpen, F::txtRepTimeOpen);
    GuardAll(guard, c.txtRepTimeClose, F::txtRepTimeClose);
    GuardAll(guard, c.txtFilterTimeConstant, F::txtFilterTimeConstant);
    GuardOne(guard, c.txtInServiceTime, F::txtInServiceTime);
    GuardOne(guard, c.txtPreTxDelay, F::txtPreTxDelay);
    GuardOne(guard, c.txtPostTxDelay, F::txtPostTxDelay);
    GuardOne(guard, c.txtPreTxHopCnt, F::txtPreTxHopCnt);
    GuardOne(guard, c.txtPostTxHopCnt, F::txtPostTxHopCnt);
    GuardAll(guard, c.txtIP, F::txtIP);
    GuardAll(guard, c.txtMAC, F::txtMAC);
    GuardAll(guard, c.txtComp2, F::txtComp2);
    GuardAll(guard, c.txtMsg, F::txtMsg);
}

} // namespace kivo::editor
