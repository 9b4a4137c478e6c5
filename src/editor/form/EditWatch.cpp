#include "EditWatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "FormControls.h"

namespace kivo::editor {

namespace {

struct Watcher {
    QObject* context;
    std::function<void()> changed;

    void operator()(QLineEdit* box) const {
        QObject::connect(box, &QLineEdit::textChanged, context, [f = changed] { f(); });
    }
    void operator()(QComboBox* list) const {
        QObject::connect(list, &QComboBox::currentIndexChanged, context, [f = changed] { f(); });
    }
    void operator()(QAbstractButton* button) const {
        QObject::connect(button, &QAbstractButton::toggled, context, [f = changed] { f(); });
    }
    template <class W, std::size_t N> void operator()(const std::array<W*, N>& widgets) const {
        for (W* w : widgets)
            (*this)(w);
    }
};

} // namespace

void WatchRecordEdits(const FormControls& c, QObject* context,
                      const std::function<void()>& changed) {
    const Watcher watch{context, changed};
    watch(c.txtRIC);
    watch(c.lstFunc);
    watch(c.txtMsg);
    watch(c.lstType);
    watch(c.lstBaud);
    watch(c.txtRepTimeOpen);
    watch(c.txtRepTimeClose);
    watch(c.txtFilterTimeConstant);
    watch(c.txtInServiceTime);
    watch(c.txtComp2);
    watch(c.txtPreTxDelay);
    watch(c.txtPreTxHopCnt);
    watch(c.txtPostTxDelay);
    watch(c.txtPostTxHopCnt);
    for (QCheckBox* box : {c.chkPocsInv, c.chkMsgSuppress, c.chkCommsMonitor, c.chkTxTemperature})
        watch(box);
    watch(c.lstPortProtocol);
    watch(c.lstPortFormat);
    watch(c.lstBaudKivo9);
    watch(c.txtMAC);
    watch(c.txtIP);
    watch(c.optSynth);
    watch(c.optECTX);
    watch(c.optChanSpace);
    watch(c.txtRCnt);
    watch(c.txtNCnt);
    watch(c.txtFreq);
}

bool SameEdits(ConfigurationRecord a, ConfigurationRecord b) {
    a.txtVer = {};
    b.txtVer = {};
    return a == b;
}

} // namespace kivo::editor
