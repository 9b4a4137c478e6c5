#include "RecordBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "FormBehaviour.h"
#include "FormControls.h"
#include "Synth.h"

namespace kivo::editor {

namespace {

// A text longer than its box is shown from its start, unless the user is typing in it.
void SetText(QLineEdit* box, const std::string& text) {
    box->setText(QString::fromLatin1(text));
    if (!box->hasFocus()) box->setCursorPosition(0);
}

template <std::size_t N>
void SetTexts(const std::array<QLineEdit*, N>& boxes, const std::array<std::string, N>& texts) {
    for (std::size_t i = 0; i < N; ++i)
        SetText(boxes[i], texts[i]);
}
template <std::size_t N>
void SetPositions(const std::array<QComboBox*, N>& lists, const std::array<int, N>& positions) {
    for (std::size_t i = 0; i < N; ++i)
        lists[i]->setCurrentIndex(positions[i]);
}
template <std::size_t N> std::array<std::string, N> Texts(const std::array<QLineEdit*, N>& boxes) {
    std::array<std::string, N> texts;
    for (std::size_t i = 0; i < N; ++i)
        texts[i] = boxes[i]->text().toLatin1().toStdString();
    return texts;
}
template <std::size_t N> std::array<int, N> Positions(const std::array<QComboBox*, N>& lists) {
    std::array<int, N> positions{};
    for (std::size_t i = 0; i < N; ++i)
        positions[i] = lists[i]->currentIndex();
    return positions;
}

std::string Text(const QLineEdit* box) {
    return box->text().toLatin1().toStdString();
}

// Selects option `index` of a group, or none for -1 (the group is briefly non-exclusive).
template <std::size_t N> void SelectOption(const std::array<QRadioButton*, N>& options, int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < N) {
        options[static_cast<std::size_t>(index)]->setChecked(true);
        return;
    }
    for (QRadioButton* option : options) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

} // namespace

void ShowRecord(FormControls& c, FormNumbers& n, const ConfigurationRecord& r) {
    SetTexts(c.txtRIC, r.txtRIC);
    SetPositions(c.lstFunc, r.lstFunc);
    SetTexts(c.txtMsg, r.txtMsg);
    SetPositions(c.lstType, r.lstType);
    SetPositions(c.lstBaud, r.lstBaud);
    SetTexts(c.txtRepTimeOpen, r.txtRepTimeOpen);
    SetTexts(c.txtRepTimeClose, r.txtRepTimeClose);
    SetTexts(c.txtFilterTimeConstant, r.txtFilterTimeConstant);
    SetText(c.txtInServiceTime, r.txtInServiceTime);
    SetTexts(c.txtComp2, r.txtComp2);
    SetText(c.txtPreTxDelay, r.txtPreTxDelay);
    SetText(c.txtPreTxHopCnt, r.txtPreTxHopCnt);
    SetText(c.txtPostTxDelay, r.txtPostTxDelay);
    SetText(c.txtPostTxHopCnt, r.txtPostTxHopCnt);
    c.chkPocsInv->setChecked(r.chkPocsInv != 0);
    c.chkMsgSuppress->setChecked(r.chkMsgSuppress != 0);
    c.chkCommsMonitor->setChecked(r.chkCommsMonitor != 0);
    c.chkTxTemperature->setChecked(r.chkTxTemperature != 0);
    SetPositions(c.lstPortProtocol, r.lstPortProtocol);
    SetPositions(c.lstPortFormat, r.lstPortFormat);
    SetPositions(c.lstBaudKivo9, r.lstBaudKivo9);
    SetTexts(c.txtMAC, r.txtMAC);
    SetTexts(c.txtIP, r.txtIP);
    SetTexts(c.txtVer, r.txtVer);
    n.LayoutVersion = r.LayoutVersion;

    // Transmitter: the type option, then the counters and the frequency the record holds, then
    // the spacing option, whose selection aligns the frequency to the spacing.
    (r.optSynth ? c.optSynth : c.optECTX)->setChecked(true);
    ShowTransmitterType(c);
    n.ChannelSpacing = r.ChannelSpacing;
    n.TxFrequency = r.TxFrequency;
    SetText(c.txtRCnt, r.txtRCnt);
    SetText(c.txtNCnt, r.txtNCnt);
    SetText(c.txtFreq, FormatFrequency(r.TxFrequency));
    SelectOption(c.optChanSpace, r.optChanSpace);
}

ConfigurationRecord ReadRecord(const FormControls& c, const FormNumbers& n) {
    ConfigurationRecord r;
    r.txtRIC = Texts(c.txtRIC);
    r.lstFunc = Positions(c.lstFunc);
    r.txtMsg = Texts(c.txtMsg);
    r.lstType = Positions(c.lstType);
    r.lstBaud = Positions(c.lstBaud);
    r.txtRepTimeOpen = Texts(c.txtRepTimeOpen);
    r.txtRepTimeClose = Texts(c.txtRepTimeClose);
    r.txtFilterTimeConstant = Texts(c.txtFilterTimeConstant);
    r.txtInServiceTime = Text(c.txtInServiceTime);
    r.txtComp2 = Texts(c.txtComp2);
    r.txtPreTxDelay = Text(c.txtPreTxDelay);
    r.txtPreTxHopCnt = Text(c.txtPreTxHopCnt);
    r.txtPostTxDelay = Text(c.txtPostTxDelay);
    r.txtPostTxHopCnt = Text(c.txtPostTxHopCnt);
    r.chkPocsInv = c.chkPocsInv->isChecked() ? 1 : 0;
    r.chkMsgSuppress = c.chkMsgSuppress->isChecked() ? 1 : 0;
    r.chkCommsMonitor = c.chkCommsMonitor->isChecked() ? 1 : 0;
    r.chkTxTemperature = c.chkTxTemperature->isChecked() ? 1 : 0;
    r.lstPortProtocol = Positions(c.lstPortProtocol);
    r.lstPortFormat = Positions(c.lstPortFormat);
    r.lstBaudKivo9 = Positions(c.lstBaudKivo9);
    r.txtMAC = Texts(c.txtMAC);
    r.txtIP = Texts(c.txtIP);
    r.optSynth = c.optSynth->isChecked();
    r.optECTX = c.optECTX->isChecked();
    r.txtRCnt = Text(c.txtRCnt);
    r.txtNCnt = Text(c.txtNCnt);
    r.txtVer = Texts(c.txtVer);
    r.LayoutVersion = n.LayoutVersion;
    r.ChannelSpacing = n.ChannelSpacing;
    r.TxFrequency = n.TxFrequency;
    r.optChanSpace = -1;
    for (std::size_t i = 0; i < c.optChanSpace.size(); ++i)
        if (c.optChanSpace[i]->isChecked()) r.optChanSpace = static_cast<int>(i);
    return r;
}

} // namespace kivo::editor
