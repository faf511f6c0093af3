/*
 * Checks PreferenceStore against real files in a temporary folder. The tests change values through
 * the store of the current World, call Save, and then usually build a second PreferenceStore on
 * the same folder to see what a later run would read. Save hands the text to a writer thread, so a
 * test that needs the outcome of the write calls Flush. Parameterised suites repeat one scenario
 * over damaged files, blocked writes and a nearly full disk, and count error log lines to show
 * that a problem is reported once rather than at each call.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/core/environment.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"
#include "engine/storage/preference_store.h"
#include "support/temp_folder.h"

namespace {

using engine::PreferenceStore;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;
using testing_support::WriteWholeFile;
namespace fs = std::filesystem;

// Adds each comparison as 0 or 1 over the whole log. The tests compare the result with absolute
// numbers, so it relies on the log starting without errors in each test.
int ErrorLines() {
  int n = 0;
  for (const auto& line : engine::Log::Lines()) n += line.level == engine::LogLevel::Error;
  return n;
}

// Each test runs in a World of its own, so that log lines can be counted and Current() is fresh.
class PreferenceStoreTest : public ::testing::Test {
 protected:
  // The body runs once folder, registry and world exist, and before the test body first asks for
  // Current(), so the store finds its folder already set.
  PreferenceStoreTest() { engine::Statics<engine::Environment>().dataDir = folder / "data"; }
  std::string File() const { return folder / "data/prefs.json"; }

  // Declaration order matters here: world is built from registry, and folder, declared first, is
  // destroyed last, so the directory outlives the world.
  TempFolder folder;
  engine::ComponentRegistry registry;
  engine::World world{registry};
};

TEST_F(PreferenceStoreTest, FirstRunHasNoKeysAndWritesNothingUntilAValueChanges) {
  PreferenceStore& store = PreferenceStore::Current();
  EXPECT_FALSE(store.HasKey("GamePrefs"));
  EXPECT_EQ(store.GetString("GamePrefs"), "");
  // True means that nothing failed, not that a file was written.
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(fs::exists(folder / "data")) << "nothing to keep, so not even the folder is made";
}

TEST_F(PreferenceStoreTest, SavedValuesAreWhatTheNextRunReads) {
  PreferenceStore& store = PreferenceStore::Current();
  ASSERT_TRUE(store.SetString("a", "one"));
  // The newline, the quotes and the two-byte character must all survive being escaped into JSON
  // and read back.
  ASSERT_TRUE(store.SetString("b", "line\nbreak \"quoted\" caf\xc3\xa9"));
  ASSERT_TRUE(store.SetString("gone", "x"));
  store.DeleteKey("gone");
  EXPECT_FALSE(store.HasKey("gone"));
  EXPECT_FALSE(fs::exists(File())) << "values stay in memory until Save";
  ASSERT_TRUE(store.Save());

  PreferenceStore next(folder / "data");  // reads what was handed over, without a Flush
  EXPECT_EQ(next.GetString("a"), "one");
  // Checked after the first read through next: by then the temporary file must be gone, even
  // though this test never calls Flush.
  EXPECT_FALSE(fs::exists(File() + ".tmp"));
  EXPECT_EQ(next.GetString("b"), "line\nbreak \"quoted\" caf\xc3\xa9");
  EXPECT_FALSE(next.HasKey("gone"));
  EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(PreferenceStoreTest, SaveWithNothingChangedLeavesTheFileAlone) {
  PreferenceStore& store = PreferenceStore::Current();
  store.SetString("a", "1");
  ASSERT_TRUE(store.Save());
  // Without waiting here, the writer thread could finish after the hand edit below and replace it.
  ASSERT_TRUE(store.Flush());
  WriteWholeFile(File(), "{\"a\":\"edited by hand\"}");
  store.SetString("a", "1");  // the same value: no change
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(ReadWholeFile(File()), "{\"a\":\"edited by hand\"}");
}

TEST_F(PreferenceStoreTest, OnlyWellFormedUtf8TextIsStored) {
  struct Case {
    // A std::string because one case contains a zero byte: "nul", the zero and "inside" make the
    // 10 bytes given as its length.
    std::string text;
    bool stored;
  };
  const Case cases[] = {
      {"plain", true},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\x87", true},  // 2-, 3- and 4-byte forms
      {std::string("nul\0inside", 10), true},
      {"\xff\xfe binary", false},
      {"\x80 stray continuation", false},
      {"\xc0\xaf overlong", false},
      {"\xed\xa0\x80 surrogate", false},
      {"\xf4\x90\x80\x80 past U+10FFFF", false},
      {"cut \xe2\x82", false},
  };
  PreferenceStore& store = PreferenceStore::Current();
  int refused = 0;
  for (const Case& c : cases) {
    // Resets the value each round, so that a refused text shows up as an unchanged "before" and
    // not as a leftover of the previous case.
    store.SetString("k", "before");
    EXPECT_EQ(store.SetString("k", c.text), c.stored) << c.text;
    EXPECT_EQ(store.GetString("k"), c.stored ? c.text : "before") << c.text;
    // Six of the nine cases are refused, and each refusal must log exactly one error line.
    refused += !c.stored;
  }
  EXPECT_EQ(ErrorLines(), refused);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(PreferenceStore(folder / "data").GetString("k"), "before") << "the last text was refused";
}

struct DamagedFile {
  const char* name;
  // Holds the exact bytes of prefs.json. The oversized case puts kMaxFileBytes characters in the
  // value alone, so the key, quotes and braces take the file 11 bytes past that constant.
  std::string text;
  const char* survivingKey;  // a key that still reads back, or null
};
// googletest finds this overload by argument-dependent lookup and prints the short name in place
// of the raw contents.
void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.name; }

class PreferenceStoreDamage : public PreferenceStoreTest,
                              public ::testing::WithParamInterface<DamagedFile> {};

// The copies of damaged files that the store has kept in the data folder.
std::vector<std::string> DamagedCopies(const std::string& dir) {
  // directory_iterator gives no particular order, so a caller that compares several copies has to
  // sort them. It also throws if the folder does not exist.
  std::vector<std::string> copies;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with("prefs.json.damaged-")) copies.push_back(e.path().string());
  return copies;
}

TEST_P(PreferenceStoreDamage, IsLoggedOnceReadAsFarAsItGoesAndACopyOutlivesTheNextSave) {
  fs::create_directories(folder / "data");
  // The damage has to be on disk before the store first reads, since the lookups below are what
  // discover it.
  WriteWholeFile(File(), GetParam().text);
  PreferenceStore& store = PreferenceStore::Current();
  // Four of the files do mention GamePrefs, but cut short, as an array element, as an object or as
  // a number out of range. None of these is a readable text, so the key must count as absent.
  EXPECT_FALSE(store.HasKey("GamePrefs"));
  EXPECT_EQ(store.GetString("other"), "");
  if (GetParam().survivingKey) {
    EXPECT_EQ(store.GetString(GetParam().survivingKey), "text");
  }
  // Several lookups have run by now, yet only the first read may report the damage.
  EXPECT_EQ(ErrorLines(), 1);
  // Matches just the fixed start of the copy's name, because its ending differs from copy to copy.
  bool named = false;
  for (const auto& line : engine::Log::Lines())
    named |= line.text.find("kept a copy in " + (folder / "data/prefs.json.damaged-")) != std::string::npos;
  EXPECT_TRUE(named) << "the error line says where the damaged text went";
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(ReadWholeFile(File()), GetParam().text)
      << "nothing changed, so the damaged file stays for inspection";

  // The first real change is what allows the next save to replace the damaged file.
  store.SetString("GamePrefs", "new");
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(PreferenceStore(folder / "data").GetString("GamePrefs"), "new");
  if (GetParam().survivingKey) {
    EXPECT_EQ(PreferenceStore(folder / "data").GetString(GetParam().survivingKey), "text")
        << "kept through the save";
  }
  // The extra stores built above read the repaired file, so they add no error.
  EXPECT_EQ(ErrorLines(), 1);
  std::vector<std::string> copies = DamagedCopies(folder / "data");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadWholeFile(copies[0]), GetParam().text)
      << "the damaged text survives the save that replaced it";
}

TEST_F(PreferenceStoreTest, OnlyTheNewestDamagedCopiesAreKept) {
  fs::create_directories(folder / "data");
  // The five errors provoked below are expected, so they are kept off the console until the loop
  // is done.
  engine::Log::EchoToStderr(false);
  for (int run = 0; run < 5; ++run) {
    WriteWholeFile(File(), "damaged " + std::to_string(run));
    // Each temporary store stands for one start of the program; HasKey forces the read that finds
    // the damage and makes the copy.
    PreferenceStore(folder / "data").HasKey("x");
  }
  engine::Log::EchoToStderr(true);
  std::vector<std::string> copies = DamagedCopies(folder / "data");
  ASSERT_EQ(copies.size(), static_cast<size_t>(PreferenceStore::kDamagedCopies));
  std::vector<std::string> texts;
  for (const auto& c : copies) texts.push_back(ReadWholeFile(c));
  // Sorting by content makes the comparison independent of directory order. Five runs with three
  // copies kept must leave the texts of runs 2, 3 and 4.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"damaged 2", "damaged 3", "damaged 4"}));
}

// Damage to a single entry costs that entry alone, while a file that fails to parse loses
// everything: NumberBeyondADouble gives up "keep" although it stands before the bad number. In
// OneKeyNotUtf8 the literal is split after \xFF because a following "d" would be read as another
// hex digit.
INSTANTIATE_TEST_SUITE_P(
    Files, PreferenceStoreDamage,
    ::testing::Values(DamagedFile{"Garbage", "\x01\x02 not json", nullptr}, DamagedFile{"Empty", "", nullptr},
                      DamagedFile{"Truncated", "{\"GamePrefs\":\"{\\\"in", nullptr},
                      DamagedFile{"NotAnObject", "[\"GamePrefs\"]", nullptr},
                      DamagedFile{"SomeValuesNotTexts", R"({"GamePrefs":{"a":1},"keep":"text"})", "keep"},
                      DamagedFile{"OneKeyNotUtf8",
                                  "{\"ba\xFF"
                                  "d\":\"v\",\"keep\":\"text\"}",
                                  "keep"},
                      DamagedFile{"NumberBeyondADouble", R"({"keep":"text","GamePrefs":1e999})", nullptr},
                      DamagedFile{"TooLarge",
                                  "{\"keep\":\"" + std::string(PreferenceStore::kMaxFileBytes, 'x') + "\"}",
                                  nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Files written by this process may grow to `bytes` at most, as on a nearly full disk; a write past it fails
// (EFBIG) instead of raising SIGXFSZ.
class DiskNearlyFull {
 public:
  explicit DiskNearlyFull(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &_before);
    // Ignored before the limit drops, since the default action of SIGXFSZ ends the process.
    _signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = _before;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be restored
    // without privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~DiskNearlyFull() { Free(); }
  // Raises the limit before restoring the signal handler, so no write meets the low limit with the
  // default action in place. The destructor calls this again after an explicit Free, which just
  // sets the same saved values.
  void Free() {
    setrlimit(RLIMIT_FSIZE, &_before);
    std::signal(SIGXFSZ, _signal);
  }

 private:
  rlimit _before{};
  void (*_signal)(int) = nullptr;
};

// A cause of failure and its removal, as plain function pointers: the lambdas can capture nothing,
// so state shared between the two must live outside them.
struct BlockedSave {
  const char* name;
  void (*block)(const TempFolder& folder);
  void (*unblock)(const TempFolder& folder);
};
void PrintTo(const BlockedSave& c, std::ostream* os) { *os << c.name; }

class PreferenceStoreSaveFailure : public PreferenceStoreTest,
                                   public ::testing::WithParamInterface<BlockedSave> {};

// More than the nearly full disk below has room for.
const std::string kLargeValue(8000, 'v');

TEST_P(PreferenceStoreSaveFailure, LogsOneLineKeepsTheValuesAndSucceedsOnceTheCauseIsGone) {
  PreferenceStore& store = PreferenceStore::Current();
  // Set before the block, so the store's first read sees an ordinary empty folder and the only
  // trouble is the write.
  store.SetString("a", kLargeValue);
  GetParam().block(folder);
  store.Save();  // the write fails on the writer's thread; the frame goes on
  // Waits for the writer thread and returns its result, so the checks below see the finished
  // attempt.
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(ErrorLines(), 1);
  EXPECT_EQ(store.GetString("a"), kLargeValue);
  EXPECT_FALSE(fs::exists(folder / "data/prefs.json.tmp")) << "a failed write leaves no partial file";

  GetParam().unblock(folder);
  // No value is set in between: the retry happens only if the failed write left the store marked
  // as changed.
  EXPECT_TRUE(store.Save());
  EXPECT_TRUE(store.Flush()) << "the failed save left the change pending";
  EXPECT_EQ(PreferenceStore(folder / "data").GetString("a"), kLargeValue);
  EXPECT_FALSE(fs::exists(folder / "data/prefs.json.tmp"));
  EXPECT_EQ(ErrorLines(), 1);
}

// Carries the limit from the DiskFull block lambda to its unblock lambda; reset() runs the
// destructor, which lifts it.
std::optional<DiskNearlyFull> gFullDisk;

// The inner folder x turns the path prefs.json into a directory, which cannot be opened for
// writing or replaced by renaming a file onto it. DiskFull allows 4000 bytes, half of kLargeValue.
INSTANTIATE_TEST_SUITE_P(
    Causes, PreferenceStoreSaveFailure,
    ::testing::Values(
        BlockedSave{"DataFolderIsAFile", [](const TempFolder& f) { WriteWholeFile(f / "data", "x"); },
                    [](const TempFolder& f) { fs::remove(f / "data"); }},
        BlockedSave{"FileIsAFolder",
                    [](const TempFolder& f) { fs::create_directories(f / "data/prefs.json/x"); },
                    [](const TempFolder& f) { fs::remove_all(f / "data/prefs.json"); }},
        BlockedSave{"DiskFull", [](const TempFolder&) { gFullDisk.emplace(4000); },
                    [](const TempFolder&) { gFullDisk.reset(); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct UncopiedText {
  const char* name;
  // Points into a string at namespace scope, which lives as long as the program.
  const char* file;                          // prefs.json as it is on disk
  bool (*find)(const std::string& damaged);  // meets the damage; true if a copy was kept at once
  const char* copyPrefix;
};
void PrintTo(const UncopiedText& c, std::ostream* os) { *os << c.name; }

class PreferenceStoreFullDisk : public PreferenceStoreTest,
                                public ::testing::WithParamInterface<UncopiedText> {};

// Larger than the nearly full disk has room for; the saves that follow are small.
const std::string kDamagedText = [] {
  // An array that never closes: 8001 bytes, about twice the 4000 allowed. It has no quote,
  // backslash or control character, so kRecordFile can embed it in a JSON string unescaped.
  std::string text = "[";
  text.append(8000, 'x');
  return text;
}();

TEST_P(PreferenceStoreFullDisk, NeverReplacesTheFileWhileNoWholeCopyOfTheDamagedTextExists) {
  fs::create_directories(folder / "data");
  WriteWholeFile(File(), GetParam().file);
  const std::string before = ReadWholeFile(File());
  engine::Log::EchoToStderr(false);
  // Imposed only after the file above is written, or the setup itself would be cut at 4000 bytes.
  DiskNearlyFull disk(4000);
  PreferenceStore& store = PreferenceStore::Current();
  EXPECT_FALSE(GetParam().find(kDamagedText));
  store.SetString("a", "1");
  EXPECT_FALSE(store.Save()) << "the file holds the only copy of the damaged text";
  // A repeated save must be refused as well; one failed attempt to copy does not release the file.
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(ReadWholeFile(File()), before);
  for (const auto& e : fs::directory_iterator(folder / "data"))
    EXPECT_FALSE(e.path().filename().string().starts_with(GetParam().copyPrefix))
        << "a partial copy is no copy: " << e.path();

  disk.Free();
  EXPECT_TRUE(store.Save()) << "room again: the copy is kept first, then the file replaced";
  engine::Log::EchoToStderr(true);
  EXPECT_EQ(PreferenceStore(folder / "data").GetString("a"), "1");
  std::vector<std::string> copies;
  for (const auto& e : fs::directory_iterator(folder / "data"))
    if (e.path().filename().string().starts_with(GetParam().copyPrefix)) copies.push_back(e.path());
  // Several attempts were made, but just one whole copy may remain.
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadWholeFile(copies[0]), kDamagedText);
}

// Well-formed JSON, so the store reads it without complaint; the damage lies only inside the value
// of GamePrefs.
const std::string kRecordFile = "{\"GamePrefs\":\"" + kDamagedText + "\"}";

INSTANTIATE_TEST_SUITE_P(
    Texts, PreferenceStoreFullDisk,
    ::testing::Values(
        // prefs.json itself cannot be read in full, so it is what must be copied.
        UncopiedText{"File", kDamagedText.c_str(),
                     [](const std::string&) {
                       // Reading reports nothing about a copy, so the lambda returns false itself
                       // and the directory check in the test does the proving.
                       PreferenceStore::Current().HasKey("a");  // the first read finds the damage
                       return false;
                     },
                     "prefs.json.damaged-"},
        // A record the game found damaged, kept until then only under its key.
        UncopiedText{"Record", kRecordFile.c_str(),
                     [](const std::string& damaged) {
                       // An empty result from KeepDamaged means that no copy was kept.
                       return !PreferenceStore::Current().KeepDamaged("GamePrefs", damaged).empty();
                     },
                     "GamePrefs.damaged-"}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses no fixture, because PreferenceStoreTest would set dataDir. Save still returns true, so
// callers need not treat running without a folder as a failure.
TEST(PreferenceStoreWithoutDataFolder, LivesInMemoryAndSavesNowhere) {
  engine::ComponentRegistry registry;
  engine::World world(registry);
  PreferenceStore& store = PreferenceStore::Current();
  store.SetString("a", "1");
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(store.GetString("a"), "1");
  EXPECT_EQ(store.FilePath(), "");
}

}  // namespace
