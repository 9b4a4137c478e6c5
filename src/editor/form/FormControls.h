// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every named control of the main window, grouped as the window's control arrays. The widgets
// are owned by the window's widget tree; this struct only points at them.
#include <array>
#include <cstddef>
#include <vector>

#include "ListTables.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextBrowser;
class QTimer;
class QWidget;

namespace kivo {
struct FieldInfo;
}

namespace kivo::editor {

// A field catalogue entry and the control that shows it (see FieldControls.h).
struct FieldControl {
    const FieldInfo* field;
    QWidget* control; // a QLineEdit, QComboBox, QCheckBox or QRadioButton, after the field's kind
};

constexpr std::size_t kSlots = kSlotCount;
constexpr std::size_t kInputs = 8;
constexpr std::size_t kUiFields = 6;

// SSTab1 tab positions.
enum Tab : int {
    TabInfo = 0,
    TabGeneral,
    TabProtocols,
    TabContacts,
    TabComms,
    TabLan,
    TabEng,
    TabTx,
    TabUi,
    TabCount
};

struct FormControls {
    // Top level.
    QPushButton* cmdConnect = nullptr;
    QPushButton* cmdGet = nullptr;
    QPushButton* cmdPut = nullptr;
    QPushButton* cmdReset = nullptr;
    QLabel* lblConnected = nullptr;
    QLabel* lblBusy = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDated = nullptr;
    QProgressBar* pb100 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QTabWidget* SSTab2 = nullptr;
    QTabWidget* SSTab3 = nullptr;
    QTimer* tmrConnect = nullptr;
    QWidget* commandBar = nullptr; // holds cmdConnect, cmdGet, cmdPut and cmdReset

    // Message slots 0..34.
    std::array<QLineEdit*, kSlots> txtRIC{};
    std::array<QComboBox*, kSlots> lstFunc{};
    std::array<QLineEdit*, kSlots> txtMsg{};
    std::array<QComboBox*, kSlots> lstType{};
    std::array<QComboBox*, kSlots> lstBaud{};

    // Inputs and UI fields.
    std::array<QLineEdit*, kInputs + kUiFields> txtRepTimeOpen{};
    std::array<QLineEdit*, kInputs> txtRepTimeClose{};
    std::array<QLineEdit*, kInputs> txtFilterTimeConstant{};
    std::array<QLabel*, kInputs> Label58{};
    std::array<QLabel*, kInputs> Label59{};
    std::array<QGroupBox*, kInputs + kUiFields> frmOpen{};
    std::array<QGroupBox*, kInputs> frmClose{};
    std::array<QGroupBox*, kInputs> frmToggle{};

    // Info and General.
    QGroupBox* frmVersion = nullptr;
    QLabel* lblFirmware = nullptr;
    QLineEdit* txtDebugStatement = nullptr;
    std::array<QLineEdit*, 3> txtVer{};
    QLineEdit* txtFileName = nullptr;
    QLabel* Label16 = nullptr;
    // Holds Label16; start-up moves lstBaud(28) and cmdSetRates in beside it.
    QWidget* generalDefaults = nullptr;

    // Protocols.
    QPushButton* cmdSetRates = nullptr;
    std::array<QComboBox*, 6> lstPortProtocol{};
    std::array<QLineEdit*, 4> txtComp2{};
    QLabel* lblComp2Overlap = nullptr;

    // Comms.
    QComboBox* lstComPort = nullptr;
    QComboBox* lstBaudPC = nullptr;
    QComboBox* lstPCFormat = nullptr;
    QPushButton* cmdAutoBaud = nullptr;
    std::array<QComboBox*, 4> lstBaudKivo9{};
    std::array<QComboBox*, 4> lstPortFormat{};
    QCheckBox* chkCommsMonitor = nullptr;
    QTextBrowser* rtbPCcommsNote = nullptr;

    // LAN.
    std::array<QLineEdit*, 6> txtMAC{};
    std::array<QLineEdit*, 4> txtIP{};
    QPushButton* cmdMACincrement = nullptr;
    QPushButton* cmdMACwrite = nullptr;
    QTextBrowser* rtbPMACnote = nullptr;
    QTextBrowser* rtbPIPNote = nullptr;

    // Eng.
    QCheckBox* chkMsgSuppress = nullptr;
    QCheckBox* chkPocsInv = nullptr;
    QLineEdit* txtInServiceTime = nullptr;
    std::array<QPushButton*, 6> cmdPreamble{};
    QLineEdit* txtPreTxDelay = nullptr;
    QLineEdit* txtPreTxHopCnt = nullptr;
    QLineEdit* txtPostTxDelay = nullptr;
    QLineEdit* txtPostTxHopCnt = nullptr;

    // Tx.
    QCheckBox* chkTxTemperature = nullptr;
    QRadioButton* optSynth = nullptr;
    QRadioButton* optECTX = nullptr;
    QGroupBox* frmSynthTxFreq = nullptr;
    QLineEdit* txtFreq = nullptr;
    QLineEdit* txtNCnt = nullptr;
    QLineEdit* txtRCnt = nullptr;
    std::array<QRadioButton*, 2> optChanSpace{};
    // Step buttons, largest step down first: "----" .. "-", "+" .. "++++".
    QPushButton* cmdFSub4 = nullptr;
    QPushButton* cmdFSub3 = nullptr;
    QPushButton* cmdFSub2 = nullptr;
    QPushButton* cmdFSub = nullptr;
    QPushButton* cmdFAdd = nullptr;
    QPushButton* cmdFAdd2 = nullptr;
    QPushButton* cmdFAdd3 = nullptr;
    QPushButton* cmdFAdd4 = nullptr;

    // Every catalogue entry the form has a control for, in catalogue order.
    std::vector<FieldControl> fields;
};

} // namespace kivo::editor
