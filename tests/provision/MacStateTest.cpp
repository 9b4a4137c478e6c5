// SPDX-License-Identifier: GPL-3.0-or-later
// MAC addresses as a range counts them, and the state file that keeps the next one: where a
// run starts, and a state that survives on the disk as the old or the new one.
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "MacAddress.h"
#include "MacState.h"

namespace kivo::provision {
namespace {

// Names each case of a parameterised test by its `name`.
struct ByName {
    // gtest calls this with each parameter and uses the returned text as the case's suffix in the
    // test name. Case names must therefore be unique and hold only letters, digits and
    // underscores, as every name below does.
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
        return param.param.name;
    }
};

// One input to ParseMac and the counter it should give. An empty optional means the text must be
// refused.
struct ParseCase {
    const char* name;
    const char* text;
    std::optional<MacCounter> mac;
};

// gtest finds this overload for a failing parameter. The quotes make an empty text or a trailing
// separator visible in the report.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ParseMacTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseMacTest, ReadsTheLastThreeBytes) {
    // The optionals are compared whole, so a refused text must give no value at all, not a zero.
    EXPECT_EQ(ParseMac(GetParam().text), GetParam().mac);
}

// Three bytes are read with colons or dashes in either case. A six-byte address is taken only with
// the fixed prefix, and then only its last three bytes count: "50:46:4A:00:00:FF" gives 0xFF,
// while "00:46:4A:00:00:01" is refused.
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
    // The counter keeps only the last three bytes. The text puts the fixed prefix in front and
    // writes two upper-case digits per byte, keeping leading zeros, so 0x0012AB ends in 00:12:AB.
    EXPECT_EQ(MacText(0x0012AB), "50:46:4A:00:12:AB");
    // Most significant byte first: 0xFE0001 splits into FE, 00, 01.
    EXPECT_EQ(MacFieldTexts(0xFE0001), (std::array<std::string, 3>{"FE", "00", "01"}));
    EXPECT_EQ(MacBytes(0x123456),
              (std::array<std::uint8_t, 6>{0x50, 0x46, 0x4A, 0x12, 0x34, 0x56}));
}

// Where a run starts, given what the state file holds.
struct StartCase {
    const char* name;
    std::optional<MacState> state; // nothing: no state file
    // The --mac-from of the run, or nothing when it was not given.
    std::optional<MacCounter> from;
    // Last address of the range, inclusive: from 0x20 to 0x20 still gives 0x20.
    MacCounter to;
    // When true, a start below the state's next is allowed.
    bool restart;
    std::optional<MacCounter> start; // nothing: refused
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class ChooseStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(ChooseStartTest, NeverBelowTheStateUnlessRestarted) {
    const StartCase& c = GetParam();
    // Builds the StateRead that LoadMacState would report, then checks the start and that every
    // refusal carries a reason in why.
    StateRead read;
    read.ok = c.state.has_value();
    // Here ok and missing are always opposite. A file that exists but holds no state (both false)
    // is covered by AFileThatIsNotAStateIsRefusedNotTakenAsNew.
    read.missing = !c.state;
    if (c.state) read.state = *c.state;
    const StartChoice choice = ChooseStart(read, c.from, c.to, c.restart);
    EXPECT_EQ(choice.start, c.start) << choice.why;
    if (!c.start) {
        EXPECT_FALSE(choice.why.empty());
    }
}

// With state {0x10, 0x14}, addresses 0x10..0x13 count as given. A from of 0x18 skips ahead to
// 0x18, but a from of 0x12 is refused unless restarted. A next of 0x21 lies past a to of 0x20, so
// nothing is left. A next of kMacEnd, one past kMacLast, is refused even without a from.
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
        // A range with one address left still gives it.
        StartCase{"one_left_continues", MacState{0x10, 0x20}, std::nullopt, 0x20, false, 0x20},
        StartCase{"one_left_same_from", MacState{0x10, 0x20}, 0x10, 0x20, false, 0x20},
        StartCase{"one_left_skipped_to", MacState{0x10, 0x14}, 0x20, 0x20, false, 0x20},
        StartCase{"one_left_restarted", MacState{0x10, 0x21}, 0x20, 0x20, true, 0x20},
        StartCase{"one_left_no_state", std::nullopt, 0x20, 0x20, false, 0x20},
        StartCase{"last_address_left", MacState{0x10, kMacLast}, std::nullopt, kMacLast, false,
                  kMacLast},
        StartCase{"every_address_given", MacState{0x10, kMacEnd}, std::nullopt, kMacLast, false,
                  std::nullopt}),
    ByName());

TEST(MacStateFileTest, SavedStateReadsBackAndLeavesNoTemporaryFile) {
    QTemporaryDir dir;
    // The state file sits beside its log, named after it with ".next-mac" appended.
    const std::string path = StatePathFor(dir.filePath("line.csv").toStdString());
    EXPECT_EQ(path, dir.filePath("line.csv.next-mac").toStdString());
    // Before any save the file is reported missing, which ChooseStart takes as a fresh start
    // rather than an error.
    EXPECT_TRUE(LoadMacState(path).missing);
    // Each save replaces the one before. The last one stores kMacEnd, the value past the last
    // address, so the highest value must also read back.
    for (const MacState state :
         {MacState{0x10, 0x11}, MacState{0x10, 0x12}, MacState{0xFFFFF0, kMacEnd}}) {
        ASSERT_EQ(SaveMacState(path, state), std::nullopt);
        const StateRead read = LoadMacState(path);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.state.from, state.from);
        EXPECT_EQ(read.state.next, state.next);
    }
    // Only the state file remains. The temporary file each save writes beside it (path, a dot,
    // then a suffix) must have been renamed away.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"line.csv.next-mac"});
}

// The file a descriptor is open on.
std::string PathOf(int descriptor) {
    // readlink writes no terminator, so at most PATH_MAX-1 bytes go into a zeroed buffer and the
    // returned length bounds the string. A failure (-1) gives an empty path.
    char path[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// The disk calls of the saves made while the object lives, in order: "fsync FILE" (and what the
// file held then) and "rename FROM TO"; each then makes the real call.
class DiskCallRecorder {
  public:
    DiskCallRecorder() {
        // current_ must be set before the hooks are installed, because the static hooks reach this
        // object only through it. The calls they replace are kept in real_, so each hook can
        // forward to them and the destructor can put them back.
        current_ = this;
        real_ = ReplaceStateDiskCalls({&Fsync, &Rename});
    }
    ~DiskCallRecorder() {
        // current_ is a single static, so only one recorder may live at a time. Copying is deleted
        // so no second object restores the same calls.
        ReplaceStateDiskCalls(real_);
        current_ = nullptr;
    }
    DiskCallRecorder(const DiskCallRecorder&) = delete;
    DiskCallRecorder& operator=(const DiskCallRecorder&) = delete;
    const std::vector<std::string>& Calls() const { return calls_; }
    const std::vector<std::string>& Synced() const { return synced_; }

  private:
    // Records the file, then reads up to 4096 bytes of it from offset 0. pread leaves the
    // descriptor's offset alone, so the save's own writes are not disturbed. A failed read records
    // empty text. The real fsync then runs, so the save still gets a true result.
    static int Fsync(int descriptor) {
        current_->calls_.push_back("fsync " + PathOf(descriptor));
        std::string held(4096, '\0');
        const ssize_t length = ::pread(descriptor, held.data(), held.size(), 0);
        held.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
        current_->synced_.push_back(held);
        return current_->real_.fsync(descriptor);
    }
    // Records both names, then forwards so the save really renames.
    static int Rename(const char* from, const char* to) {
        current_->calls_.push_back(std::string("rename ") + from + " " + to);
        return current_->real_.rename(from, to);
    }
    static inline DiskCallRecorder* current_ = nullptr;
    StateDiskCalls real_{};
    std::vector<std::string> calls_;
    std::vector<std::string> synced_;
};

// A power cut after the rename must find the new state whole: the new file is forced to the
// disk before it takes the name, and the folder (which holds the name) after.
TEST(MacStateFileTest, TheNewStateIsOnTheDiskBeforeItTakesTheName) {
    QTemporaryDir dir;
    // The links under /proc/self/fd name the resolved path, so the folder must be canonical to
    // match what PathOf reports.
    const std::string folder = QDir(dir.path()).canonicalPath().toStdString();
    const std::string path = StatePathFor(folder + "/line.csv");
    // Saved once before the recorder exists, so the recorded save replaces a file that is already
    // there.
    ASSERT_EQ(SaveMacState(path, {0x10, 0x11}), std::nullopt);
    DiskCallRecorder recorder;
    ASSERT_EQ(SaveMacState(path, {0x10, 0x12}), std::nullopt);
    const std::vector<std::string>& calls = recorder.Calls();
    ASSERT_EQ(calls.size(), 3u) << ::testing::PrintToString(calls);
    const std::string prefix = "rename " + path + ".";
    ASSERT_TRUE(calls[1].starts_with(prefix) && calls[1].ends_with(" " + path)) << calls[1];
    // calls[1] is "rename " (7 characters), then the temporary name, a space and the path. Cutting
    // 7 characters in front and 1 + path.size() at the end leaves the temporary name.
    const std::string temp = calls[1].substr(7, calls[1].size() - 8 - path.size());
    EXPECT_EQ(calls[0], "fsync " + temp);
    EXPECT_EQ(calls[2], "fsync " + folder);
    QFile saved(QString::fromStdString(path));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The bytes seen at the fsync must equal the final file, so the whole state was written before
    // the sync.
    EXPECT_EQ(recorder.Synced()[0], saved.readAll().toStdString())
        << "the file was forced to the disk before it was whole";
    const StateRead read = LoadMacState(path);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.state.next, 0x12u);
}

// Content that is not a state gives neither ok nor missing. ChooseStart then refuses even with a
// from, so a damaged file never restarts numbering at from.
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
    // The folder "absent" does not exist, so the save fails, and its error must name the path.
    const auto error = SaveMacState(dir.filePath("absent/line.csv.next-mac").toStdString(), {});
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("absent"), std::string::npos) << *error;
}

TEST(MacStateFileTest, OneRunAtATimeHoldsAState) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("line.csv.next-mac").toStdString();
    std::string error;
    // The lock lasts as long as the returned object. A second lock on the same path fails with a
    // message until reset() lets the first one go.
    auto first = LockMacState(path, error);
    ASSERT_TRUE(first) << error;
    EXPECT_FALSE(LockMacState(path, error));
    EXPECT_NE(error.find("another provisioning run"), std::string::npos) << error;
    first.reset();
    EXPECT_TRUE(LockMacState(path, error));
}

} // namespace
} // namespace kivo::provision
