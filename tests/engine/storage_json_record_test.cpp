/*
 * Checks that records turn into JSON text and back through one field list per type, and that
 * unusable text is refused with a message saying where. Inner and Outer name their members in
 * DescribeRecord, which serves both Write and Read, and Outer nests Inner directly and in a vector
 * so that hooks and error paths are tried at depth. Writing runs the before-save hooks on the
 * object itself; reading starts from a default-constructed record, fills in what the text holds
 * and runs the after-load hooks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/storage/json_record.h"

namespace {

using engine::JsonRecord;

struct Inner {
  int32_t count = 0;
  std::vector<bool> flags;
  // The two counters are left out of the field list, so they never reach the text, and a record
  // read back counts its own hooks from 0.
  int beforeSave = 0;
  int afterLoad = 0;
  void OnBeforeSave() { ++beforeSave; }
  void OnAfterLoad() { ++afterLoad; }
  template <class F>
  void DescribeRecord(F& f) {
    // The visitor gets each member by reference, so the same call can hand a value out for writing
    // or take one in when reading.
    f("count", count);
    f("flags", flags);
  }
};

// Declared out of alphabetical order on purpose: the text must follow the field list, not sort it.
struct Outer {
  std::string zName = "default";
  float ratio = 0.5f;
  Inner inner;
  std::vector<Inner> list;
  // Written as the number 7, not as a character, and limited to 0 to 255 when read.
  uint8_t small = 7;
  template <class F>
  void DescribeRecord(F& f) {
    f("zName", zName);
    f("ratio", ratio);
    f("inner", inner);
    f("list", list);
    f("small", small);
  }
};

TEST(JsonRecord, WritesCompactTextInFieldOrderAfterTheBeforeSaveHooks) {
  Outer o;
  o.zName = "caf\xc3\xa9";
  o.inner.count = 3;
  o.inner.flags = {true, false};
  o.list.resize(1);
  // The two bytes of the accented letter pass through unescaped, and the untouched list element is
  // written in full, with its empty flags as [].
  EXPECT_EQ(JsonRecord::Write(o),
            "{\"zName\":\"caf\xc3\xa9\",\"ratio\":0.5,\"inner\":{\"count\":3,\"flags\":[true,false]},"
            "\"list\":[{\"count\":0,\"flags\":[]}],\"small\":7}");
  EXPECT_EQ(o.inner.beforeSave, 1);
  EXPECT_EQ(o.list[0].beforeSave, 1);
}

TEST(JsonRecord, ReadsBackWhatItWroteAndRunsEveryAfterLoadHook) {
  Outer o;
  o.zName = "x";
  o.ratio = -2.25f;
  o.inner.count = -5;
  o.inner.flags = {false, true, true};
  o.list.resize(2);
  o.list[1].count = 9;
  o.small = 255;
  std::string error;
  auto back = JsonRecord::Read<Outer>(JsonRecord::Write(o), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->zName, "x");
  EXPECT_EQ(back->ratio, -2.25f);
  EXPECT_EQ(back->inner.count, -5);
  EXPECT_EQ(back->inner.flags, (std::vector<bool>{false, true, true}));
  ASSERT_EQ(back->list.size(), 2u);
  EXPECT_EQ(back->list[1].count, 9);
  EXPECT_EQ(back->small, 255);
  // Outer declares no hooks, which is allowed; those of the records inside it still run, once
  // each, even for list[0], which held only defaults.
  EXPECT_EQ(back->inner.afterLoad, 1);
  EXPECT_EQ(back->list[0].afterLoad, 1);
  EXPECT_EQ(back->list[1].afterLoad, 1);
}

TEST(JsonRecord, NonFiniteFloatsAndBadUtf8StillSaveTheRestOfTheRecord) {
  Outer o;
  // JSON has no literal for NaN, yet the value must come back as NaN.
  o.ratio = std::nanf("");
  o.zName = "bad \xff byte";
  o.inner.count = 4;
  std::string error;
  auto back = JsonRecord::Read<Outer>(JsonRecord::Write(o), error);
  ASSERT_TRUE(back) << error;
  EXPECT_TRUE(std::isnan(back->ratio));
  // The lone 0xFF can't occur in UTF-8, so U+FFFD (EF BF BD) takes its place and the text around
  // it survives.
  EXPECT_EQ(back->zName, "bad \xef\xbf\xbd byte");
  EXPECT_EQ(back->inner.count, 4);
}

TEST(JsonRecord, MissingMembersKeepTheConstructorsValuesAndUnknownOnesAreIgnored) {
  std::string error;
  auto r = JsonRecord::Read<Outer>(R"({"unknown":[1,{"deep":true}],"inner":{"count":2}})", error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->zName, "default");
  EXPECT_EQ(r->ratio, 0.5f);
  EXPECT_EQ(r->inner.count, 2);
  // The hook runs although the text gave this record only one of its fields.
  EXPECT_EQ(r->inner.afterLoad, 1);
}

TEST(JsonRecord, BlankTextGivesNoRecordAndNoError) {
  for (const char* text : {"", "  \n\t"}) {
    // Read must clear the stale text: an empty error is how a caller tells blank input from
    // malformed input, as both give no record.
    std::string error = "stale";
    EXPECT_FALSE(JsonRecord::Read<Outer>(text, error));
    EXPECT_EQ(error, "") << '"' << text << '"';
  }
}

struct BadText {
  const char* text;
  const char* errorStart;  // the error names where the problem is
};
void PrintTo(const BadText& c, std::ostream* os) { *os << c.text; }

class JsonRecordRejects : public ::testing::TestWithParam<BadText> {};

TEST_P(JsonRecordRejects, WithAnErrorNamingThePlace) {
  std::string error;
  EXPECT_FALSE(JsonRecord::Read<Outer>(GetParam().text, error));
  EXPECT_TRUE(error.starts_with(GetParam().errorStart)) << error;
}

// Columns count from 1: the unclosed object is 12 characters long, so its error is at column 13.
// Paths count list items from 0, so /list/1/flags/1 is the second flag of the second item.
// 3000000000 is whole but above the int32_t limit of 2147483647, and 1e300 fits a double but not a
// float.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonRecordRejects,
    ::testing::Values(
        BadText{"not json", "malformed JSON at line 1, column 2"},
        BadText{R"({"zName":"a")", "malformed JSON at line 1, column 13"},
        BadText{R"({"zName":"a"} trailing)", "malformed JSON at line 1, column 17"},
        BadText{"[1,2]", "expected an object, got an array"}, BadText{"42", "expected an object"},
        BadText{"null", "expected an object"}, BadText{R"({"zName":5})", "/zName: expected a text, got 5"},
        BadText{R"({"ratio":"half"})", "/ratio: expected a number"},
        BadText{R"({"ratio":1e300})", "/ratio: expected a number that fits"},
        BadText{R"({"inner":[]})", "/inner: expected an object, got an array"},
        BadText{R"({"inner":{"count":1.5}})", "/inner/count: expected a whole number"},
        BadText{R"({"inner":{"count":3000000000}})", "/inner/count: expected a whole number that"},
        BadText{R"({"inner":{"count":18446744073709551615}})", "/inner/count: expected a whole"},
        BadText{R"({"small":-1})", "/small: expected a whole number that fits"},
        BadText{R"({"list":[{},{"flags":[true,1]}]})", "/list/1/flags/1: expected true or false"}));

TEST(JsonRecord, DeepNestingIsRejectedWithoutExhaustingTheStack) {
  // The brackets balance, so only depth and the outer array are wrong here; code recursing once
  // per level would go 200000 calls deep.
  std::string text = std::string(200000, '[') + std::string(200000, ']');
  std::string error;
  EXPECT_FALSE(JsonRecord::Read<Outer>(text, error));
  EXPECT_NE(error, "");
}

}  // namespace
