/*
 * Pins what InternalGamePrefs writes under the GamePrefs key and what it reads back from full,
 * odd, damaged and newer records. A typical test opens a PrefsWorld over the fixture's folder,
 * sets values, and compares the stored text or the log; closing that world and opening another
 * over the same folder stands for a restart. The record is loaded on first use, not in the
 * constructor, so stored texts and transforms must be in place before the first get or set. The
 * parameterised suites run one body over a table of texts or transforms.
 */
#include "persistence/internal_game_prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/preference_store.h"
#include "persistence/game_prefs.h"
#include "persistence/prefs_world.h"
#include "persistence/save_data_manager.h"
#include "support/temp_folder.h"

namespace {

using engine::LogLevel;
using engine::PreferenceStore;
using testing_support::PrefsWorld;
using testing_support::TempFolder;
using velmora::InternalGamePrefs;

// The tail of a record whose only entries are integers: the three other maps, empty, and the brace
// that closes the whole record. Expected texts put their intValues part in front, so the order of
// the four maps is checked too.
constexpr const char* kEmptyMaps =
    R"("floatValues":{"keys":[],"values":[]},"boolValues":{"keys":[],"values":[]},"stringValues":{"keys":[],"values":[]}})";

// Counts writes through the virtual slot, as every flashing set must use it.
class CountingPrefs : public InternalGamePrefs {
 public:
  CountingPrefs() : InternalGamePrefs("GamePrefs") {}
  void Flash() override {
    ++flashes;
    InternalGamePrefs::Flash();
  }
  // Stays unchanged when a set finds the value already there, which is how a skipped write is told
  // from a repeated one.
  int flashes = 0;
};

class InternalGamePrefsTest : public ::testing::Test {
 protected:
  // Reads through a new store over the folder, so it shows what a restart would find and not what
  // the current store holds in memory.
  std::string Stored() { return PrefsWorld::StoredOnDisk(folder.Path(), "GamePrefs"); }

  // Belongs to the fixture, so it outlives the worlds a test body opens and closes; that lets one
  // run read what the last one left.
  TempFolder folder;
};

TEST_F(InternalGamePrefsTest, FirstRunReadsDefaultsAndStoresNothing) {
  PrefsWorld run(folder.Path());
  EXPECT_EQ(velmora::GamePrefs::GetInt("total_apple_num"), 0);
  EXPECT_EQ(velmora::GamePrefs::GetString("app_version"), "");
  // Checked in memory and then on disk, because a default slipped into the current store would be
  // written by a later save.
  EXPECT_FALSE(PreferenceStore::Current().HasKey("GamePrefs"));
  EXPECT_FALSE(PrefsWorld::StoredOnDiskHas(folder.Path(), "GamePrefs"));
}

TEST_F(InternalGamePrefsTest, OneEffectiveSetStoresTheExactCompactRecord) {
  PrefsWorld run(folder.Path());
  velmora::GamePrefs::SetInt("total_apple_num", 41);
  EXPECT_EQ(Stored(),
            std::string(R"({"intValues":{"keys":["total_apple_num"],"values":[41]},)") + kEmptyMaps);
}

TEST_F(InternalGamePrefsTest, WritesOnlyWhenAValueReallyChanges) {
  PrefsWorld run(folder.Path());
  CountingPrefs prefs;
  struct Step {
    int value;
    int flashesAfter;
  };
  // Each value is set twice: the first 5 brings the count to 1 and the second leaves it there,
  // then 6 does the same at 2. The stored text is compared after every step, so a counted flash
  // must also have reached the disk.
  for (Step step : {Step{5, 1}, Step{5, 1}, Step{6, 2}, Step{6, 2}}) {
    prefs.SetInt("total_apple_num", step.value);
    EXPECT_EQ(prefs.flashes, step.flashesAfter) << "after setting " << step.value;
    EXPECT_EQ(Stored(), R"({"intValues":{"keys":["total_apple_num"],"values":[)" +
                            std::to_string(step.value) + "]}," + kEmptyMaps);
  }
  prefs.SetString("app_version", "1.0");
  prefs.SetString("app_version", std::string("1.0"));
  // Two integer writes and the first text write make 3; the second text is a separate object with
  // equal content and adds none.
  EXPECT_EQ(prefs.flashes, 3) << "texts compare by content";
}

TEST_F(InternalGamePrefsTest, ASetWithoutFlashIsLostAtExitUnlessFlashFollows) {
  {
    PrefsWorld run(folder.Path());
    velmora::GamePrefs::SetInt("total_apple_num", 2);
    InternalGamePrefs prefs("GamePrefs");
    // The last argument turns the flash off, so the value changes only in this object's memory and
    // goes away with it.
    prefs.SetInt("last_clear_stage", 1, false);
  }
  EXPECT_EQ(Stored().find("last_clear_stage"), std::string::npos);
  {
    PrefsWorld run(folder.Path());
    InternalGamePrefs prefs("GamePrefs");
    prefs.SetInt("last_clear_stage", 1, false);
    // Flash writes the whole record, so the 2 loaded from the previous run is written again in
    // front of the new name.
    prefs.Flash();
  }
  EXPECT_EQ(Stored(), R"({"intValues":{"keys":["total_apple_num","last_clear_stage"],"values":[2,1]},)" +
                          std::string(kEmptyMaps));
}

TEST_F(InternalGamePrefsTest, OneNameMayHoldAnIntegerAndATextAcrossARestart) {
  {
    PrefsWorld run(folder.Path());
    InternalGamePrefs prefs("GamePrefs");
    prefs.SetInt("both", 7);
    prefs.SetString("both", "seven");
    prefs.SetString("textOnly", "t");
  }
  PrefsWorld run(folder.Path());
  InternalGamePrefs prefs("GamePrefs");
  EXPECT_EQ(prefs.GetInt("both", -1), 7);
  EXPECT_EQ(prefs.GetString("both"), "seven");
  // Integers and texts sit in separate maps, so a name is looked up per type. "textOnly" is
  // unknown as an integer, and GetInt hands back the caller's -1.
  EXPECT_TRUE(prefs.HasKeyAsInt("both"));
  EXPECT_FALSE(prefs.HasKeyAsInt("textOnly"));
  EXPECT_TRUE(prefs.HasKeyAsString("textOnly"));
  EXPECT_EQ(prefs.GetInt("textOnly", -1), -1);
}

TEST_F(InternalGamePrefsTest, NamesKeepTheOrderTheyWereFirstSetInThroughLoadAndWrite) {
  {
    PrefsWorld run(folder.Path());
    // Only one of the four maps is given; the next write adds the others as empty. Setting "a"
    // changes its value in place and "c" goes to the end, so b, a with 1, 2 becomes b, a, c with
    // 1, 3, 4.
    PreferenceStore::Current().SetString("GamePrefs", R"({"intValues":{"keys":["b","a"],"values":[1,2]}})");
    InternalGamePrefs prefs("GamePrefs");
    prefs.SetInt("a", 3);
    prefs.SetInt("c", 4);
  }
  EXPECT_EQ(Stored(), R"({"intValues":{"keys":["b","a","c"],"values":[1,3,4]},)" + std::string(kEmptyMaps));
}

// --- What a stored text reads as --------------------------------------------------------------------------

struct StoredText {
  const char* name;
  std::string text;
  std::vector<std::pair<std::string, int>> ints;  // the integer map after the load, in order
  bool unreadable;                                // one exception line, an empty record
};
// GoogleTest finds this by argument type and prints the case's name; without it a failure would
// show the struct as raw bytes.
void PrintTo(const StoredText& c, std::ostream* os) { *os << c.name; }

// Joins the fixture's folder with GetParam(), so each text runs in a folder of its own.
class InternalGamePrefsLoad : public InternalGamePrefsTest,
                              public ::testing::WithParamInterface<StoredText> {};

TEST_P(InternalGamePrefsLoad, GivesTheExpectedRecordAndKeepsTheTextUntilTheNextEffectiveSet) {
  const StoredText& c = GetParam();
  PrefsWorld run(folder.Path());
  // Put in the current store without a save; the load takes it from there.
  PreferenceStore::Current().SetString("GamePrefs", c.text);
  class Inspect : public InternalGamePrefs {
   public:
    Inspect() : InternalGamePrefs("GamePrefs") {}
    std::vector<std::pair<std::string, int>> Ints() {
      // Any lookup triggers the load, and the record must be loaded before it is read through
      // prefs.
      HasKeyAsInt("");
      return {prefs->intValues.begin(), prefs->intValues.end()};
    }
    // Does not trigger the load itself, so Ints() has to be called first.
    size_t OtherEntries() {
      return prefs->floatValues.Count() + prefs->boolValues.Count() + prefs->stringValues.Count();
    }
  } prefs;

  EXPECT_EQ(prefs.Ints(), c.ints);
  EXPECT_EQ(prefs.OtherEntries(), 0u);
  EXPECT_EQ(PrefsWorld::Lines(LogLevel::Exception), c.unreadable ? 1 : 0);
  EXPECT_EQ(PreferenceStore::Current().GetString("GamePrefs"), c.text) << "reading never rewrites the text";

  prefs.SetInt("fresh", 1);
  // Builds the record expected after one more set: the surviving integers in order, then "fresh".
  // For keys a, b with 1, 2 that gives a, b, fresh with 1, 2, 1; for an unreadable text only
  // "fresh" is left.
  std::string expected = "{\"intValues\":{\"keys\":[";
  std::string values;
  for (const auto& [name, value] : c.ints) {
    expected += "\"" + name + "\",";
    values += std::to_string(value) + ",";
  }
  expected += "\"fresh\"],\"values\":[" + values + "1]}," + kEmptyMaps;
  EXPECT_EQ(PreferenceStore::Current().GetString("GamePrefs"), expected);
  // The count is the same as before the set, so writing over an unreadable text logs no second
  // exception.
  EXPECT_EQ(PrefsWorld::Lines(LogLevel::Exception), c.unreadable ? 1 : 0);
}

const std::string kFullRecord =
    R"({"intValues":{"keys":["last_clear_stage","total_apple_num"],"values":[3,41]},)" +
    std::string(kEmptyMaps);

// Keys and values pair up to the shorter list, and a repeated key keeps its last value. An empty
// text is an empty record without complaint, while the word null is unreadable. 2147483648 is one
// more than a 32-bit int holds. The oversized case is valid JSON padded with spaces, so only its
// length can be the reason it is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, InternalGamePrefsLoad,
    ::testing::Values(
        StoredText{"FullRecord", kFullRecord, {{"last_clear_stage", 3}, {"total_apple_num", 41}}, false},
        StoredText{"MoreKeysThanValues",
                   R"({"intValues":{"keys":["a","b","c"],"values":[1,2]}})",
                   {{"a", 1}, {"b", 2}},
                   false},
        StoredText{
            "MoreValuesThanKeys", R"({"intValues":{"keys":["a"],"values":[1,2,3]}})", {{"a", 1}}, false},
        StoredText{"RepeatedKey",
                   R"({"intValues":{"keys":["total_apple_num","total_apple_num"],"values":[1,2]}})",
                   {{"total_apple_num", 2}},
                   false},
        StoredText{"UnknownMembers",
                   R"({"version":2,"intValues":{"keys":["a"],"values":[1],"extra":null}})",
                   {{"a", 1}},
                   false},
        StoredText{"EmptyObject", "{}", {}, false}, StoredText{"EmptyText", "", {}, false},
        StoredText{"NotJson", "not json", {}, true},
        StoredText{"Truncated", kFullRecord.substr(0, 60), {}, true},
        StoredText{"AnArray", "[1,2]", {}, true}, StoredText{"ANumber", "42", {}, true},
        StoredText{"Null", "null", {}, true}, StoredText{"AText", "\"GamePrefs\"", {}, true},
        StoredText{"MapIsNotAnObject", R"({"intValues":[]})", {}, true},
        StoredText{"WrongValueType", R"({"intValues":{"keys":["a"],"values":["1"]}})", {}, true},
        StoredText{"OutOfRange", R"({"intValues":{"keys":["a"],"values":[2147483648]}})", {}, true},
        StoredText{"DeeplyNested", std::string(300000, '[') + std::string(300000, ']'), {}, true},
        StoredText{"LargerThanAMebibyte",
                   kFullRecord + std::string(InternalGamePrefs::kMaxRecordBytes, ' '),
                   {},
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Writes that fail -------------------------------------------------------------------------------------

TEST_F(InternalGamePrefsTest, AFailedSaveIsLoggedOnceAndTheNextFlashWritesTheValuesAgain) {
  const std::string blocked = folder / "data";
  // A plain file at the data folder's path makes the save fail.
  testing_support::WriteWholeFile(blocked, "a file where the data folder should be");
  PrefsWorld run(blocked);
  InternalGamePrefs prefs("GamePrefs");
  prefs.SetInt("total_apple_num", 9);
  // Flush comes before the log is counted, since it reports the outcome of the write that the set
  // started.
  EXPECT_FALSE(PreferenceStore::Current().Flush());
  EXPECT_EQ(PrefsWorld::Lines(LogLevel::Error), 1);
  EXPECT_EQ(prefs.GetInt("total_apple_num", 0), 9) << "the value lives on in memory";

  std::filesystem::remove(blocked);
  // Setting 9 again would change nothing and so write nothing; calling Flash directly is what
  // retries once the path is free.
  prefs.Flash();
  EXPECT_EQ(PrefsWorld::StoredOnDisk(blocked, "GamePrefs"),
            R"({"intValues":{"keys":["total_apple_num"],"values":[9]},)" + std::string(kEmptyMaps));
  EXPECT_EQ(PrefsWorld::Lines(LogLevel::Error), 1);
}

struct FailingTransform {
  const char* name;
  // A plain function pointer, which the lambdas in the table convert to because they capture
  // nothing.
  std::string (*encrypt)(const std::string&);
};
void PrintTo(const FailingTransform& c, std::ostream* os) { *os << c.name; }

class InternalGamePrefsEncryptFailure : public InternalGamePrefsTest,
                                        public ::testing::WithParamInterface<FailingTransform> {};

TEST_P(InternalGamePrefsEncryptFailure, IsLoggedOnceAndStoresNothing) {
  PrefsWorld run(folder.Path());
  InternalGamePrefs prefs("GamePrefs");
  // Must be set before the first write, since the transform runs on the record's text on its way
  // to the store.
  prefs.onEncrypt = GetParam().encrypt;
  prefs.SetInt("total_apple_num", 3);
  EXPECT_EQ(PrefsWorld::Lines(LogLevel::Error), 1);
  EXPECT_FALSE(PrefsWorld::StoredOnDiskHas(folder.Path(), "GamePrefs"));
  EXPECT_EQ(prefs.GetInt("total_apple_num", 0), 3);
}

INSTANTIATE_TEST_SUITE_P(Transforms, InternalGamePrefsEncryptFailure,
                         ::testing::Values(FailingTransform{"Throws",
                                                            [](const std::string&) -> std::string {
                                                              throw std::runtime_error("no key");
                                                            }},
                                           FailingTransform{"GivesBinary",
                                                            [](const std::string&) {
                                                              // The length is given because the second byte is
                                                              // zero, and a plain C string would end after one
                                                              // byte. 0xff cannot occur in valid UTF-8.
                                                              return std::string("\xff\x00\xfe", 3);
                                                            }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InternalGamePrefsTest, TextTransformsApplyOnTheWayInAndOut) {
  // Reversing twice gives the text back, so one function serves both directions.
  auto reverse = [](const std::string& s) { return std::string(s.rbegin(), s.rend()); };
  {
    PrefsWorld run(folder.Path());
    InternalGamePrefs prefs("GamePrefs");
    prefs.onEncrypt = reverse;
    prefs.SetString("app_version", "2.1");
  }
  // The record ends in a closing brace, so a first character of } shows that the reversed text is
  // what was stored.
  EXPECT_EQ(Stored().front(), '}');
  {
    PrefsWorld run(folder.Path());
    InternalGamePrefs prefs("GamePrefs");
    prefs.onDecrypt = reverse;
    EXPECT_EQ(prefs.GetString("app_version"), "2.1");
  }
  PrefsWorld run(folder.Path());
  InternalGamePrefs prefs("GamePrefs");
  // A transform that throws on reading counts as an unreadable record: the caller's default comes
  // back and one exception line is logged.
  prefs.onDecrypt = [](const std::string&) -> std::string { throw std::runtime_error("bad key"); };
  EXPECT_EQ(prefs.GetString("app_version", "none"), "none");
  EXPECT_EQ(PrefsWorld::Lines(LogLevel::Exception), 1);
}

// --- Damaged records: what survives, and the copy kept beside ----------------------------------------------

struct DamagedRecord {
  const char* name;
  std::string text;
  int stage, apples;  // what the save data reads afterwards
  bool damaged;       // a copy kept and one exception line
};
void PrintTo(const DamagedRecord& c, std::ostream* os) { *os << c.name; }

class DamagedRecords : public InternalGamePrefsTest, public ::testing::WithParamInterface<DamagedRecord> {};

TEST_P(DamagedRecords, KeepEveryReadableValueAndTheirTextOutlivesTheNextWrite) {
  const DamagedRecord& c = GetParam();
  {
    PrefsWorld run(folder.Path());
    PreferenceStore::Current().SetString("GamePrefs", c.text);
    // Saved to disk by a first run, so the second meets the damage as a real restart would.
    ASSERT_TRUE(PreferenceStore::Current().Save());
  }
  PrefsWorld run(folder.Path());
  // Mutes the expected exception line on stderr only; it is still recorded, and Lines counts it
  // below.
  engine::Log::EchoToStderr(false);
  velmora::SaveDataManager& save = velmora::SaveDataManager::Instance();
  EXPECT_EQ(save.GetNowStage(), c.stage);
  EXPECT_EQ(save.GetTotalApple(), c.apples);
  engine::Log::EchoToStderr(true);
  EXPECT_EQ(PrefsWorld::Lines(LogLevel::Exception), c.damaged ? 1 : 0);

  // Both numbers differ from the loaded ones, so this really writes. With stage 3 and an
  // unreadable apple count read as 0, it stores 4 and 2.
  save.SetProgress(c.stage + 1, c.apples + 2);  // the next clear
  std::vector<std::string> copies;
  for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
    if (e.path().filename().string().starts_with("GamePrefs.damaged-")) copies.push_back(e.path().string());
  ASSERT_EQ(copies.size(), c.damaged ? 1u : 0u);
  if (c.damaged) {
    // The copy holds the original text byte for byte, including the entries the load had to drop.
    EXPECT_EQ(testing_support::ReadWholeFile(copies[0]), c.text);
  }
  PrefsWorld next(folder.Path());
  EXPECT_EQ(velmora::SaveDataManager::Instance().GetNowStage(), c.stage + 1);
  EXPECT_EQ(velmora::SaveDataManager::Instance().GetTotalApple(), c.apples + 2);
}

// Only the start of a record: it ends in a comma, and each case appends another map and the
// closing brace.
const std::string kProgress =
    R"({"intValues":{"keys":["last_clear_stage","total_apple_num"],"values":[3,41]},)";

// Damage costs only the entry or map it sits in: "many" loses the apples but keeps stage 3, and a
// bad float map leaves both integers alone. 3.0 has a whole value and reads as 3 with no damage
// reported. 1e999 is different: the number cannot be parsed, so the whole text fails and both
// values read 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedRecords,
    ::testing::Values(
        DamagedRecord{"WrongTypeInTheFloatMap",
                      kProgress + R"("floatValues":{"keys":["volume"],"values":["loud"]}})", 3, 41, true},
        DamagedRecord{"IntegerWrittenWithAPoint",
                      R"({"intValues":{"keys":["last_clear_stage","total_apple_num"],"values":[3.0,41]}})", 3,
                      41, false},
        DamagedRecord{"OneIntegerOfTheWrongType",
                      R"({"intValues":{"keys":["last_clear_stage","total_apple_num"],"values":[3,"many"]}})",
                      3, 0, true},
        DamagedRecord{"ANameThatIsNotAText", kProgress + R"("stringValues":{"keys":[7],"values":["v"]}})", 3,
                      41, true},
        DamagedRecord{"AMapThatIsNotAnObject", kProgress + R"("boolValues":true})", 3, 41, true},
        DamagedRecord{"NumberBeyondADouble",
                      R"({"intValues":{"keys":["last_clear_stage","total_apple_num"],"values":[3,1e999]}})",
                      0, 0, true},
        DamagedRecord{"NotJson", "progress: 3", 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Looks at the folder's own entries only, in no particular order, so callers check the count
// before they use the first path.
std::vector<std::string> CopiesBeside(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> copies;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().starts_with(prefix)) copies.push_back(e.path().string());
  return copies;
}

TEST_F(InternalGamePrefsTest, ARecordFromANewerVersionIsCopiedAsideBeforeTheFirstWriteAndSaidOnce) {
  // Well-formed, but with one unknown member at the top and one inside intValues, to check that
  // both levels are noticed.
  const std::string newer =
      R"({"intValues":{"keys":["total_apple_num"],"values":[41],"limits":[99]},"achievements":["first"]})";
  {
    PrefsWorld run(folder.Path());
    PreferenceStore::Current().SetString("GamePrefs", newer);
    ASSERT_TRUE(PreferenceStore::Current().Save());
  }
  PrefsWorld run(folder.Path());
  InternalGamePrefs prefs("GamePrefs");
  EXPECT_EQ(prefs.GetInt("total_apple_num", 0), 41);
  // The short prefix would match a damaged copy as well as a newer one.
  EXPECT_TRUE(CopiesBeside(folder.Path(), "GamePrefs.").empty()) << "reading alone loses nothing";

  prefs.SetInt("total_apple_num", 42);
  // A second effective write, to show that the copy and its log line are made once and not per
  // write.
  prefs.SetInt("last_clear_stage", 1);
  std::vector<std::string> copies = CopiesBeside(folder.Path(), "GamePrefs.newer-");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(testing_support::ReadWholeFile(copies[0]), newer);
  int said = 0;
  // A line counts only if it names both unknown members by path and also the file the copy went
  // to, so the log alone is enough to find the lost data.
  for (const auto& line : engine::Log::Lines())
    said += line.text.find("/achievements, /intValues/limits") != std::string::npos &&
            line.text.find(copies[0]) != std::string::npos;
  EXPECT_EQ(said, 1);
  EXPECT_EQ(PrefsWorld::Lines(LogLevel::Error), 1);
  EXPECT_EQ(Stored(), R"({"intValues":{"keys":["total_apple_num","last_clear_stage"],"values":[42,1]},)" +
                          std::string(kEmptyMaps))
      << "the record stays the four maps";
}

TEST_F(InternalGamePrefsTest, AHugeDamagedRecordIsQuotedInAShortLine) {
  PrefsWorld run(folder.Path());
  // An unterminated text: a parser that quotes what it last read would quote all of it.
  PreferenceStore::Current().SetString("GamePrefs", R"({"intValues":")" + std::string(600000, 'x'));
  engine::Log::EchoToStderr(false);
  InternalGamePrefs prefs("GamePrefs");
  EXPECT_EQ(prefs.GetInt("total_apple_num", 7), 7);
  engine::Log::EchoToStderr(true);
  // Asserted first, so the loop below is sure to meet a line to measure.
  ASSERT_EQ(PrefsWorld::Lines(LogLevel::Exception), 1);
  for (const auto& line : engine::Log::Lines()) {
    if (line.level == LogLevel::Exception) {
      // The limit is 500 characters against a stored text of over 600000; the failure message is
      // cut to 400 so that it cannot flood the output either.
      EXPECT_LT(line.text.size(), 200u + 300u) << line.text.substr(0, 400);
    }
  }
}

}  // namespace
