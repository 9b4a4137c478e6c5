// MAC addresses as a range counts them, and the state file that keeps the next one: where a
// run starts, and a state that survives on the disk as the old or the new one.
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "MacAddress.h"
#include "MacState.h"

namespace kivo::provision {
namespace {

// Names each case of a parameterised test by its `name`.
struct ByName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
        return param.param.name;
    }
};

struct ParseCase {
    const char* name;
    const char* text;
    std::optional<MacCounter> mac;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ParseMacTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseMacTest, ReadsTheLastThreeBytes) {
    EXPECT_EQ(ParseMac(GetParam().text), GetParam().mac);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseMacTest,
    ::testing::Values(ParseCase{"colons", "12:34:56", 0x123456},
                      ParseCase{"dashes", "12-34-5a", 0x12345A},
                      ParseCase{"whole_address", "50:46:4A:00:00:FF", 0xFF},
                      ParseCase{"whole_address_lower_case", "50:46:4a:ab:cd:ef", 0xABCDEF},
                      ParseCase{"other_prefix", "00:46:4A:00:00:01", std::nullopt},
                      ParseCase{"two_bytes", "12:34", std::nullopt},
                      ParseCase{"one_digit", "1:34:56", std::nullopt},
                      ParseCase{"not_hexadecimal", "12:34:5G", std::nullopt},
                      ParseCase{"empty", "", std::nullopt},
                      ParseCase{"trailing_colon", "12:34:56:", std::nullopt}),
    ByName());

TEST(MacAddressTest, TextsAreTheUnitsBytesInUpperCase) {
    EXPECT_EQ(MacText(0x0012AB), "50:46:4A:00:12:AB");
    EXPECT_EQ(MacFieldTexts(0xFE0001), (std::array<std::string, 3>{"FE", "00", "01"}));
    EXPECT_EQ(MacBytes(0x123456),
              (std::array<std::uint8_t, 6>{0x50, 0x46, 0x4A, 0x12, 0x34, 0x56}));
}

// Where a run starts, given what the state file holds.
struct StartCase {
    const char* name;
    std::optional<MacState> state; // nothing: no state file
    std::optional<MacCounter> from;
    MacCounter to;
    bool restart;
    std::optional<MacCounter> start; // nothing: refused
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class ChooseStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(ChooseStartTest, NeverBelowTheStateUnlessRestarted) {
    const StartCase& c = GetParam();
    StateRead read;
    read.ok = c.state.has_value();
    read.missing = !c.state;
    if (c.state) read.state = *c.state;
    const StartChoice choice = ChooseStart(read, c.from, c.to, c.restart);
    EXPECT_EQ(choice.start, c.start) << choice.why;
    if (!c.start) {
        EXPECT_FALSE(choice.why.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, ChooseStartTest,
    ::testing::Values(
        StartCase{"no_state_starts_at_from", std::nullopt, 0x10, 0x20, false, 0x10},
        StartCase{"no_state_needs_from", std::nullopt, std::nullopt, 0x20, false, std::nullopt},
        StartCase{"empty_range", std::nullopt, 0x21, 0x20, false, std::nullopt},
        StartCase{"same_from_continues", MacState{0x10, 0x14}, 0x10, 0x20, false, 0x14},
        StartCase{"no_from_continues", MacState{0x10, 0x14}, std::nullopt, 0x20, false, 0x14},
        StartCase{"from_above_next_skips", MacState{0x10, 0x14}, 0x18, 0x20, false, 0x18},
        StartCase{"from_below_next_refused", MacState{0x10, 0x14}, 0x12, 0x20, false, std::nullopt},
        StartCase{"restart_goes_below", MacState{0x10, 0x14}, 0x12, 0x20, true, 0x12},
        StartCase{"range_used_up", MacState{0x10, 0x21}, 0x10, 0x20, false, std::nullopt},
        StartCase{"every_address_given", MacState{0x10, kMacEnd}, std::nullopt, kMacLast, false,
                  std::nullopt}),
    ByName());

TEST(MacStateFileTest, SavedStateReadsBackAndLeavesNoTemporaryFile) {
    QTemporaryDir dir;
    const std::string path = StatePathFor(dir.filePath("line.csv").toStdString());
    EXPECT_EQ(path, dir.filePath("line.csv.next-mac").toStdString());
    EXPECT_TRUE(LoadMacState(path).missing);
    for (const MacState state :
         {MacState{0x10, 0x11}, MacState{0x10, 0x12}, MacState{0xFFFFF0, kMacEnd}}) {
        ASSERT_EQ(SaveMacState(path, state), std::nullopt);
        const StateRead read = LoadMacState(path);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.state.from, state.from);
        EXPECT_EQ(read.state.next, state.next);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"line.csv.next-mac"});
}

TEST(MacStateFileTest, AFileThatIsNotAStateIsRefusedNotTakenAsNew) {
    QTemporaryDir dir;
    const QString path = dir.filePath("line.csv.next-mac");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("next=12:34\n");
    file.close();
    const StateRead read = LoadMacState(path.toStdString());
    EXPECT_FALSE(read.ok);
    EXPECT_FALSE(read.missing);
    EXPECT_FALSE(ChooseStart(read, 0x10, 0x20, false).start);
}

TEST(MacStateFileTest, AFolderThatCannotTakeTheStateIsReported) {
    QTemporaryDir dir;
    const auto error = SaveMacState(dir.filePath("absent/line.csv.next-mac").toStdString(), {});
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("absent"), std::string::npos) << *error;
}

TEST(MacStateFileTest, OneRunAtATimeHoldsAState) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("line.csv.next-mac").toStdString();
    std::string error;
    auto first = LockMacState(path, error);
    ASSERT_TRUE(first) << error;
    EXPECT_FALSE(LockMacState(path, error));
    EXPECT_NE(error.find("another provisioning run"), std::string::npos) << error;
    first.reset();
    EXPECT_TRUE(LockMacState(path, error));
}

} // namespace
} // namespace kivo::provision
