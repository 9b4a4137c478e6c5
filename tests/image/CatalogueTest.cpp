// SPDX-License-Identifier: GPL-3.0-or-later
// The field catalogue: names, captions, rules, image bytes, text access, and every stored field
// making the round trip through packing and decoding.
#include <gtest/gtest.h>

#include <set>

#include "Decode.h"
#include "ImageTestSupport.h"
#include "Layout.h"

namespace kivo {
namespace {

using test::Bytes;
using test::GetField;
using test::Packed;
using test::SetField;

TEST(Catalogue, HasOneUniquelyNamedEntryPerRecordElement) {
    // 35 slots × 5 is 175; adding 30 times, 1 in-service, 4 Comp 2, 4 timing, 4 checks, 14 port
    // entries, 6 MAC, 4 IP, 2 options, 2 counters, 3 version lines and LayoutVersion gives 250.
    const auto& fields = FieldCatalogue();
    // 35 slots x 5, 14 + 8 + 8 times, in-service, 4 Comp 2, 4 timing, 4 checks, 6 + 4 + 4
    // port lists, 6 MAC, 4 IP, 2 options, 2 counters, 3 version lines, LayoutVersion.
    EXPECT_EQ(fields.size(), 250u);
    std::set<std::string> names;
    for (const FieldInfo& f : fields) {
        EXPECT_TRUE(names.insert(f.name).second) << f.name;
        // Both lookups, by name and by id and index, must return this very entry, and an entry is
        // a List exactly when it has items.
        EXPECT_EQ(FindField(f.name), &f);
        EXPECT_EQ(&CatalogueEntry(f.id, f.index), &f);
        EXPECT_FALSE(f.caption.empty()) << f.name;
        EXPECT_EQ(f.kind == FieldKind::List, !f.items.empty()) << f.name;
    }
    // Lookup needs an exact element name: an index past 34, a bare array name or an unknown name
    // gives nullptr, and CatalogueEntry throws for the fifth IP byte.
    EXPECT_EQ(FindField("txtRIC[35]"), nullptr);
    EXPECT_EQ(FindField("txtRIC"), nullptr);
    EXPECT_EQ(FindField("optChanSpace"), nullptr);
    EXPECT_THROW(CatalogueEntry(FieldId::txtIP, 4), std::out_of_range);
}

TEST(Catalogue, CaptionsUseTheWindowsWords) {
    const std::pair<const char*, const char*> cases[] = {
        {"txtRIC[9]", "Input 3 Open RIC"},
        {"lstFunc[4]", "Input 1 Close function"},
        {"txtMsg[26]", "Input 8 Toggle message"},
        {"txtRepTimeClose[0]", "Input 1 Close repeat time"},
        {"txtRepTimeOpen[9]", "UI Field 2 value"},
        {"txtComp2[0]", "Comp 2 numeric range first"},
        {"txtComp2[3]", "Comp 2 alpha range last"},
        {"lstPortProtocol[1]", "Port 2 protocol"},
        {"txtMAC[3]", "MAC byte 4"},
        {"lstBaud[28]", "Defaults baud rate"},
        {"txtRIC[27]", "In-service call RIC"},
        {"lstType[0]", "Comp 1 base ID pager type"},
        {"chkTxTemperature", "Inhibit Tx when temperature is too low"},
    };
    for (const auto& [name, caption] : cases)
        EXPECT_EQ(FindField(name)->caption, caption);
    // The first eight open repeat times are in seconds, the UI field values at index 8 and beyond
    // carry no unit, and filter time constants are in milliseconds.
    EXPECT_EQ(FindField("txtRepTimeOpen[7]")->unit, "s");
    EXPECT_EQ(FindField("txtRepTimeOpen[8]")->unit, "");
    EXPECT_EQ(FindField("txtFilterTimeConstant[0]")->unit, "ms");
}

// txtRepTimeOpen changes rule at index 8, from TimeGT2550 to TimeGT65535; fields with no check
// have no rule at all.
TEST(Catalogue, RulesFollowTheValidateTable) {
    const std::pair<const char*, std::optional<Rule>> cases[] = {
        {"txtRIC[0]", Rule::RICinvalid},
        {"txtRIC[34]", Rule::RICinvalid},
        {"txtRepTimeOpen[0]", Rule::TimeGT2550},
        {"txtRepTimeOpen[7]", Rule::TimeGT2550},
        // The UI field values are whole words in the image.
        {"txtRepTimeOpen[8]", Rule::TimeGT65535},
        {"txtRepTimeOpen[13]", Rule::TimeGT65535},
        {"txtRepTimeClose[7]", Rule::TimeGT2550},
        {"txtFilterTimeConstant[3]", Rule::TimeGT2550},
        {"txtInServiceTime", Rule::TimeGT655350},
        {"txtPreTxDelay", Rule::TimeGT65535},
        {"txtPostTxDelay", Rule::TimeGT65535},
        {"txtPreTxHopCnt", Rule::TimeGT255},
        {"txtPostTxHopCnt", Rule::TimeGT255},
        {"txtIP[3]", Rule::IPinvalid},
        {"txtMAC[5]", Rule::MACinvalid},
        {"txtComp2[1]", std::nullopt},
        {"txtMsg[3]", std::nullopt},
        {"txtRCnt", std::nullopt},
        {"lstBaud[3]", std::nullopt},
    };
    for (const auto& [name, rule] : cases)
        EXPECT_EQ(FindField(name)->rule, rule) << name;
}

// Form fields are set by the user, the two counters are derived, the version lines come from the
// unit, and LayoutVersion is set on saving.
TEST(Catalogue, SaysWhoSetsEachField) {
    const std::pair<const char*, FieldSource> cases[] = {
        {"txtRIC[0]", FieldSource::Form},        {"lstFunc[34]", FieldSource::Form},
        {"chkTxTemperature", FieldSource::Form}, {"optSynth", FieldSource::Form},
        {"txtMAC[5]", FieldSource::Form},        {"txtRCnt", FieldSource::Derived},
        {"txtNCnt", FieldSource::Derived},       {"txtVer[0]", FieldSource::Unit},
        {"txtVer[2]", FieldSource::Unit},        {"LayoutVersion", FieldSource::Save},
    };
    for (const auto& [name, source] : cases)
        EXPECT_EQ(FindField(name)->source, source) << name;
}

TEST(Catalogue, ListsOfferTheirItems) {
    // lstFunc[28] and lstFunc[29] offer different numbers of items, so the item count belongs to
    // each element, not to the array.
    EXPECT_EQ(FindField("lstFunc[28]")->items.size(), 4u);
    EXPECT_EQ(FindField("lstFunc[29]")->items.size(), 5u);
    EXPECT_EQ(FindField("lstPortProtocol[0]")->items.size(), 15u);
    EXPECT_EQ(FindField("lstPortFormat[0]")->items.size(), 24u);
    EXPECT_EQ(FindField("lstBaudKivo9[0]")->items.size(), 8u);
    EXPECT_EQ(FindField("lstBaud[0]")->items.size(), 3u);
    EXPECT_EQ(FindField("lstType[0]")->items.size(), 2u);
}

// Messages and RICs the image has no room for, and the version lines, report not Stored and
// address -1.
TEST(Catalogue, FieldsTheImageDoesNotHoldHaveNoAddress) {
    for (const char* name : {"txtMsg[0]", "txtMsg[1]", "txtMsg[2]", "txtRIC[28]", "txtMsg[28]",
                             "txtVer[0]", "txtVer[1]", "txtVer[2]"}) {
        EXPECT_FALSE(FindField(name)->Stored()) << name;
        EXPECT_EQ(FindField(name)->address, -1);
    }
    // Every byte of every stored field must also be reported as covered by a field.
    for (const FieldInfo& f : FieldCatalogue()) {
        if (!f.Stored()) continue;
        for (int a = f.address; a < f.address + f.width; ++a)
            EXPECT_TRUE(AddressCoveredByField(a)) << f.name << " at " << a;
    }
}

TEST(Catalogue, SetAndGetAsText) {
    ConfigurationRecord r = StartupRecord();
    const FieldInfo& func3 = *FindField("lstFunc[3]");
    // A list takes an item position as exact integer text, with -1 meaning none; refused text
    // leaves the value unchanged.
    EXPECT_TRUE(func3.Set(r, "-1"));
    EXPECT_EQ(r.lstFunc[3], -1);
    EXPECT_EQ(func3.Display(r), "(none)");
    for (const char* refused : {"4", " 1", "", "x", "-2", "1.5"}) {
        EXPECT_FALSE(func3.Set(r, refused)) << refused;
        EXPECT_EQ(r.lstFunc[3], -1);
    }
    EXPECT_TRUE(FindField("lstFunc[29]")->Set(r, "4"));
    EXPECT_EQ(FindField("lstFunc[29]")->Display(r), "ALL");
    EXPECT_EQ(FindField("lstPortFormat[2]")->Display(r), "N,8,1");
    EXPECT_EQ(GetField(r, "lstPortFormat[2]"), "18");

    EXPECT_FALSE(FindField("chkPocsInv")->Set(r, "2"));
    SetField(r, "chkPocsInv", "1");
    EXPECT_EQ(r.chkPocsInv, 1);

    // optSynth and optECTX are a pair: setting either one to 1 clears the other, and setting
    // either one to 0 sets the other.
    SetField(r, "optSynth", "1");
    EXPECT_TRUE(r.optSynth);
    EXPECT_FALSE(r.optECTX);
    EXPECT_EQ(GetField(r, "optECTX"), "0");
    SetField(r, "optSynth", "0");
    EXPECT_TRUE(r.optECTX);
    SetField(r, "optECTX", "0");
    EXPECT_TRUE(r.optSynth);

    SetField(r, "txtMsg[5]", "any text at all");
    EXPECT_EQ(r.txtMsg[5], "any text at all");
    // LayoutVersion is set from numeric text only.
    SetField(r, "LayoutVersion", "1");
    EXPECT_EQ(r.LayoutVersion, 1);
    EXPECT_FALSE(FindField("LayoutVersion")->Set(r, "two"));
}

// The bytes each family of fields lands in, as the unit's map gives them.
struct PlacementCase {
    const char* field;
    const char* text;
    int address;
    std::vector<int> bytes;
};

TEST(Catalogue, FieldsLandAtTheUnitsAddresses) {
    // RIC text starts two bytes into its block; multi-byte numbers are stored low byte first, e.g.
    // 1000 is 3 × 256 + 232, so E8 03; times are kept in tenths, so 300 is stored as 30 and 655350
    // as FFFF.
    const PlacementCase cases[] = {
        {"txtRIC[4]", "1234567", 0 + 2, test::Ascii("1234567")},     // Close, input 1
        {"txtRIC[25]", "7654321", 560 + 2, test::Ascii("7654321")},  // Close, input 8
        {"txtRIC[3]", "1111111", 640 + 2, test::Ascii("1111111")},   // Open, input 1
        {"txtRIC[5]", "2222222", 1280 + 2, test::Ascii("2222222")},  // Toggle, input 1
        {"txtRIC[26]", "3333333", 1840 + 2, test::Ascii("3333333")}, // Toggle, input 8
        {"txtRIC[27]", "4444444", 1925 + 2, test::Ascii("4444444")}, // in-service
        {"txtRIC[1]", "5555555", 2039 + 2, test::Ascii("5555555")},  // Comp 2 numeric
        {"txtRIC[2]", "6666666", 2049 + 2, test::Ascii("6666666")},  // Comp 2 alpha
        {"txtRIC[0]", "7777777", 2059 + 2, test::Ascii("7777777")},  // Comp 1
        {"txtRIC[29]", "8888888", 2094 + 2, test::Ascii("8888888")}, // UI Field 1
        {"txtRIC[34]", "9999999", 2494 + 2, test::Ascii("9999999")}, // UI Field 6
        {"txtMsg[29]", "UI", 2094 + 10, test::Ascii("UI")},
        {"lstType[3]", "1", 640, {'N'}},
        {"lstBaud[3]", "2", 641, {'V'}},
        {"lstFunc[3]", "3", 649, {'D'}},
        {"lstFunc[34]", "4", 2494 + 9, {'E'}},
        {"lstBaudKivo9[0]", "0", 1920, {2}},
        {"lstBaudKivo9[3]", "7", 1923, {9}},
        {"chkCommsMonitor", "1", 1924, {128}},
        {"txtInServiceTime", "655350", 2005, {0xFF, 0xFF}},
        {"txtFilterTimeConstant[0]", "100", 2007, {10}},
        {"txtFilterTimeConstant[7]", "70", 2014, {7}},
        {"txtRepTimeClose[0]", "300", 2015, {30}},
        {"txtRepTimeOpen[0]", "300", 2023, {30}},
        {"txtRepTimeOpen[7]", "2550", 2030, {255}},
        {"txtComp2[0]", "258", 2031, {2, 1}},
        {"txtComp2[1]", "259", 2033, {3, 1}},
        {"txtComp2[2]", "260", 2035, {4, 1}},
        {"txtComp2[3]", "65535", 2037, {0xFF, 0xFF}},
        {"txtPreTxDelay", "1000", 2069, {0xE8, 0x03}},
        {"txtPostTxDelay", "513", 2071, {0x01, 0x02}},
        {"txtPreTxHopCnt", "5", 2073, {5}},
        {"txtPostTxHopCnt", "6", 2074, {6}},
        {"lstType[28]", "1", 2075, {128 + 1}},
        {"lstBaud[28]", "2", 2075, {2}},
        {"lstFunc[28]", "3", 2076, {3}},
        {"lstPortProtocol[0]", "7", 2077, {64}},
        {"lstPortProtocol[5]", "6", 2082, {5}},
        {"txtIP[0]", "192", 2086, {192}},
        {"txtIP[3]", "7", 2089, {7}},
        {"lstPortFormat[0]", "14", 2090, {36}},
        {"lstPortFormat[3]", "23", 2093, {62}},
        {"txtRepTimeOpen[8]", "300", 2574, {0x2C, 0x01}},
        {"txtRepTimeOpen[13]", "65535", 2584, {0xFF, 0xFF}},
        {"txtRCnt", "2520", 2590, {0xD8, 0x09, 0, 0}},
        {"txtNCnt", "73448", 2594, {0xE8, 0x1E, 0x01, 0x00}},
        {"optSynth", "1", 2598, {1}},
        {"txtMAC[0]", "AB", 3840, {0xAB}},
        {"txtMAC[5]", "0c", 3845, {0x0C}},
    };
    // Each case starts from the start-up record, so only the one field differs; its bytes must sit
    // inside the field's range from address to address + width.
    for (const auto& c : cases) {
        ConfigurationRecord r = StartupRecord();
        SetField(r, c.field, c.text);
        const EepromImage image = Packed(r);
        EXPECT_EQ(Bytes(image, c.address, static_cast<int>(c.bytes.size())), c.bytes) << c.field;
        const FieldInfo& f = *FindField(c.field);
        EXPECT_LE(f.address, c.address) << c.field;
        EXPECT_GE(f.address + f.width, c.address + static_cast<int>(c.bytes.size())) << c.field;
    }
}

// A valid value for each field that differs from the start-up record's.
std::string OtherValue(const FieldInfo& f) {
    // The value is chosen to differ from the start-up record, which the test asserts with
    // ASSERT_NE; lists take their last item.
    switch (f.kind) {
    case FieldKind::List:
        return std::to_string(f.items.size() - 1);
    case FieldKind::Check:
        return "1";
    case FieldKind::Option:
        return f.id == FieldId::optSynth ? "1" : "0";
    case FieldKind::Text:
        break;
    }
    switch (f.id) {
    case FieldId::txtRIC:
        return "1234567";
    case FieldId::txtMsg:
        // The two non-ASCII bytes check that single-byte text survives packing and decoding
        // unchanged.
        return "Message of " + f.name + " \xE9\xFF";
    case FieldId::txtRepTimeOpen:
        // The first eight open repeat times are single bytes in tenths, capping at 2550; the UI
        // field values are whole words, capping at 65535.
        return f.index < 8 ? "2550" : "65535";
    case FieldId::txtRepTimeClose:
    case FieldId::txtFilterTimeConstant:
        return "1230";
    case FieldId::txtInServiceTime:
        return "655350";
    case FieldId::txtComp2:
    case FieldId::txtPreTxDelay:
    case FieldId::txtPostTxDelay:
        return "40000";
    case FieldId::txtPreTxHopCnt:
    case FieldId::txtPostTxHopCnt:
    case FieldId::txtIP:
        return "201";
    case FieldId::txtMAC:
        return "A5";
    case FieldId::txtRCnt:
        return "2520"; // 5.00 kHz
    case FieldId::txtNCnt:
        return "91810"; // 459.050 000 MHz at 6.25 kHz... or anything
    default:
        return "";
    }
}

// Parameterised over the name of every packed field, one instance per field.
class FieldRoundTrip : public testing::TestWithParam<std::string> {};

// Changing one field changes only that field's bytes, and decoding gives back the same text
// while every other field decodes as before.
TEST_P(FieldRoundTrip, ChangesOnlyItsBytesAndDecodesBack) {
    const FieldInfo& field = *FindField(GetParam());
    const ConfigurationRecord base = StartupRecord();
    ConfigurationRecord changed = base;
    const std::string text = OtherValue(field);
    ASSERT_NE(field.Get(base), text);
    SetField(changed, field.name, text);

    const EepromImage before = Packed(base);
    const EepromImage after = Packed(changed);
    // Every differing byte must lie within the field's own range, and at least one must differ.
    int differing = 0;
    for (int a = 0; a < static_cast<int>(kEepromSize); ++a) {
        if (before[static_cast<std::size_t>(a)] == after[static_cast<std::size_t>(a)]) continue;
        ++differing;
        EXPECT_GE(a, field.address);
        EXPECT_LT(a, field.address + field.width);
    }
    EXPECT_GT(differing, 0);

    ConfigurationRecord fromBefore = StartupRecord();
    ConfigurationRecord fromAfter = StartupRecord();
    // Both images must decode without problems before their values are compared.
    EXPECT_TRUE(InterpretEEprom(before, fromBefore).problems.empty());
    EXPECT_TRUE(InterpretEEprom(after, fromAfter).problems.empty());
    EXPECT_EQ(field.Get(fromAfter), text);
    for (const FieldInfo& other : FieldCatalogue()) {
        if (other.id == field.id && other.index == field.index) continue;
        // Changing one option flips its partner, so when the field is an option the other options
        // are left out of the comparison.
        const bool partner = (field.kind == FieldKind::Option && other.kind == FieldKind::Option);
        if (partner) continue;
        EXPECT_EQ(other.Get(fromAfter), other.Get(fromBefore)) << other.name;
    }
}

// Every stored field except LayoutVersion.
std::vector<std::string> PackedFieldNames() {
    std::vector<std::string> names;
    for (const FieldInfo& f : FieldCatalogue())
        if (f.Stored() && f.id != FieldId::LayoutVersion) names.push_back(f.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(EveryStoredField, FieldRoundTrip, testing::ValuesIn(PackedFieldNames()),
                         [](const testing::TestParamInfo<std::string>& param) {
                             // Test names keep only letters and digits, so txtRIC[9] becomes
                             // txtRIC9.
                             std::string name;
                             for (char c : param.param)
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

} // namespace
} // namespace kivo
