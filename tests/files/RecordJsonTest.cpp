// SPDX-License-Identifier: GPL-3.0-or-later
// The record as JSON: every control by name, and imports that refuse what does not fit.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "RecordDefaults.h"
#include "RecordJson.h"

using namespace kivo;

namespace {

// Checks the record's JSON form. The form has one key per control, with fixed-length arrays for
// indexed controls and single values otherwise. Exporting and then importing gives back an equal
// record. Import refuses missing or unknown keys, wrong types, wrong lengths, numbers out of
// range, optSynth and optECTX not exactly one true, and text outside Latin-1, and it returns a
// message naming the key and leaves the record unchanged. VariedRecord sets large and negative
// values and a Latin-1 message, so a round trip that clamped, dropped or changed them would fail.
ConfigurationRecord VariedRecord() {
    ConfigurationRecord r = StartupRecord();
    r.txtRIC[SlotToggle(7)] = "2097151";
    r.txtMsg[SlotToggle(7)] = "Caf\xE9 door";
    r.lstFunc[kSlotFirstUi + 2] = 4; // "ALL"
    r.lstBaud[5] = -1;
    r.lstType[kSlotDefaults] = 1;
    r.txtRepTimeOpen[13] = "65535";
    r.txtComp2 = {"1", "99", "100", "199"};
    r.chkPocsInv = 1;
    r.lstPortProtocol[5] = 14;
    r.lstPortFormat[2] = 23;
    r.lstBaudKivo9[3] = 7;
    r.optSynth = true;
    r.optECTX = false;
    r.txtVer = {"Trelliwave Mk9 Version 3.10", "Compiled on Jan 12 2024",
                "EEprom Layout Version 2"};
    return r;
}

} // namespace

TEST(RecordJson, HoldsEveryControlByName) {
    const QJsonObject object = RecordToJsonObject(VariedRecord());
    struct Key {
        const char* name;
        int length; // 0: a single value
    };
    const Key keys[] = {
        {"txtRIC", 35},
        {"lstFunc", 35},
        {"txtMsg", 35},
        {"lstType", 35},
        {"lstBaud", 35},
        {"txtRepTimeOpen", 14},
        {"txtRepTimeClose", 8},
        {"txtFilterTimeConstant", 8},
        {"txtInServiceTime", 0},
        {"txtComp2", 4},
        {"txtPreTxDelay", 0},
        {"txtPreTxHopCnt", 0},
        {"txtPostTxDelay", 0},
        {"txtPostTxHopCnt", 0},
        {"chkPocsInv", 0},
        {"chkMsgSuppress", 0},
        {"chkCommsMonitor", 0},
        {"chkTxTemperature", 0},
        {"lstPortProtocol", 6},
        {"lstPortFormat", 4},
        {"lstBaudKivo9", 4},
        {"txtMAC", 6},
        {"txtIP", 4},
        {"optSynth", 0},
        {"optECTX", 0},
        {"txtRCnt", 0},
        {"txtNCnt", 0},
        {"txtVer", 3},
        {"LayoutVersion", 0},
    };
    // The object must hold exactly these 29 keys and no others. A length of 0 marks a single
    // value, which must be neither an array nor an object.
    EXPECT_EQ(object.size(), static_cast<qsizetype>(std::size(keys)));
    for (const Key& k : keys) {
        ASSERT_TRUE(object.contains(k.name)) << k.name;
        const QJsonValue v = object[k.name];
        if (k.length > 0) {
            EXPECT_TRUE(v.isArray()) << k.name;
            EXPECT_EQ(v.toArray().size(), k.length) << k.name;
        } else {
            EXPECT_FALSE(v.isArray() || v.isObject()) << k.name;
        }
    }
    // The record holds byte 0xE9, and the JSON holds the Unicode é. Index 26 is the slot
    // VariedRecord set through SlotToggle(7).
    EXPECT_EQ(object["txtMsg"].toArray()[26].toString(), QString::fromUtf8("Café door"));
    EXPECT_EQ(object["lstBaud"].toArray()[5].toInt(), -1);
    EXPECT_EQ(object["chkPocsInv"].toInt(), 1);
    EXPECT_TRUE(object["optSynth"].isBool());
    EXPECT_EQ(object["txtRepTimeOpen"].toArray()[13].toString(), "65535");
}

TEST(RecordJson, RoundTripsTheRecord) {
    const ConfigurationRecord original = VariedRecord();
    ConfigurationRecord copy = StartupRecord();
    // RecordFromJson returns nullopt on success and a reason string on refusal.
    EXPECT_EQ(RecordFromJson(RecordToJson(original), copy), std::nullopt);
    EXPECT_EQ(copy, original);
}

TEST(RecordJson, ImportRefusesWhatDoesNotFitAndChangesNothing) {
    using Edit = std::function<void(QJsonObject&)>;
    // Returns an edit that replaces one element of an array key. The array is copied out, changed,
    // and stored back under the same key.
    const auto setElement = [](const char* key, int index, QJsonValue value) {
        return [=](QJsonObject& o) {
            QJsonArray a = o[key].toArray();
            a[index] = value;
            o[key] = a;
        };
    };
    struct Case {
        Edit edit;
        std::string reason;
    };
    // The reasons show the message format: the key and index, the value when it was a number, and
    // the allowed range. The range differs per list, from -1..2 for lstBaud up to -1..23 for
    // lstPortFormat.
    const Case cases[] = {
        {[](QJsonObject& o) { o.remove("txtIP"); }, "missing key \"txtIP\""},
        {[](QJsonObject& o) { o["txtRic"] = QJsonArray(); }, "unknown key \"txtRic\""},
        {[](QJsonObject& o) { o["txtInServiceTime"] = 600; },
         "txtInServiceTime: expected a string"},
        {[](QJsonObject& o) {
             o["txtMAC"] = QJsonArray{"50", "46", "4A"};
         },
         "txtMAC: expected an array of 6 elements"},
        {[](QJsonObject& o) { o["txtVer"] = "v"; }, "txtVer: expected an array of 3 elements"},
        {setElement("txtRIC", 4, 1234567), "txtRIC[4]: expected a string"},
        {setElement("lstBaud", 3, 3), "lstBaud[3]: 3 is not a whole number from -1 to 2"},
        {setElement("lstFunc", 3, 4), "lstFunc[3]: 4 is not a whole number from -1 to 3"},
        {setElement("lstType", 0, 0.5), "lstType[0]: 0.5 is not a whole number from -1 to 1"},
        {setElement("lstPortProtocol", 0, "Orbel"),
         "lstPortProtocol[0]: expected a whole number from -1 to 14"},
        {setElement("lstPortFormat", 1, 24),
         "lstPortFormat[1]: 24 is not a whole number from -1 to 23"},
        {setElement("lstBaudKivo9", 2, -2),
         "lstBaudKivo9[2]: -2 is not a whole number from -1 to 7"},
        {[](QJsonObject& o) { o["chkPocsInv"] = 2; },
         "chkPocsInv: 2 is not a whole number from 0 to 1"},
        {[](QJsonObject& o) { o["chkMsgSuppress"] = true; },
         "chkMsgSuppress: expected a whole number from 0 to 1"},
        {[](QJsonObject& o) { o["optSynth"] = 1; }, "optSynth: expected true or false"},
        {[](QJsonObject& o) { o["optECTX"] = true; },
         "optSynth and optECTX: exactly one must be true"},
        {setElement("txtMsg", 9, QString::fromUtf8("Alarm €")),
         "txtMsg[9]: holds a character outside Latin-1"},
        {[](QJsonObject& o) { o["LayoutVersion"] = 256; },
         "LayoutVersion: 256 is not a whole number from 0 to 255"},
    };
    const QJsonObject good = RecordToJsonObject(VariedRecord());
    for (const Case& c : cases) {
        // Each case starts from a copy of the good object and a fresh startup record, so any field
        // written before a refusal would show up in the second check.
        QJsonObject edited = good;
        c.edit(edited);
        ConfigurationRecord record = StartupRecord();
        EXPECT_EQ(RecordFromJsonObject(edited, record), c.reason);
        EXPECT_EQ(record, StartupRecord()) << c.reason;
    }
    QJsonObject allowed = good;
    // lstFunc at kSlotFirstUi accepts 4 even though lstFunc[3] refuses it, so the allowed range
    // depends on the slot.
    setElement("lstFunc", kSlotFirstUi, 4)(allowed);
    ConfigurationRecord record = StartupRecord();
    EXPECT_EQ(RecordFromJsonObject(allowed, record), std::nullopt);
    EXPECT_EQ(record.lstFunc[kSlotFirstUi], 4);
}

TEST(RecordJson, ImportRefusesTextThatIsNoRecord) {
    ConfigurationRecord record = StartupRecord();
    // Broken JSON gives a message starting with "not valid JSON: " followed by the parser's
    // detail. A JSON array is refused as not being an object.
    const auto notJson = RecordFromJson("{\"txtRIC\": [", record);
    ASSERT_TRUE(notJson.has_value());
    EXPECT_EQ(notJson->rfind("not valid JSON: ", 0), 0u) << *notJson;
    EXPECT_EQ(RecordFromJson("[1, 2]", record), "expected a JSON object");
    EXPECT_EQ(record, StartupRecord());
}
