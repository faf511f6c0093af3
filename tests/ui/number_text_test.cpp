// The debug tools' number format: the same text on every machine, whatever its locale.
#include "ui/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace {

using velmora::NumberText;

// Feeds text to ParseInt and ParseFloat, and numbers to Format, to pin one notation that does not
// depend on the machine's locale. Both parsers return an empty optional for text they refuse, and
// what Format prints has to parse back to the same float.
TEST(NumberText, ReadsWholeNumbersAndRefusesEverythingElse) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  // Spaces around the number and a single sign are accepted, so " +42 " gives 42. The whole text
  // has to be used, which rules out "3x" and "1 2". 2147483647 is the largest 32-bit value; one
  // more is refused and does not wrap round.
  for (const Case& c :
       {Case{"3", 3}, Case{"-1", -1}, Case{" +42 ", 42}, Case{"0", 0}, Case{"2147483647", 2147483647},
        Case{"2147483648", std::nullopt}, Case{"three", std::nullopt}, Case{"3x", std::nullopt},
        Case{"2.5", std::nullopt}, Case{"", std::nullopt}, Case{"+", std::nullopt}, Case{"+-1", std::nullopt},
        Case{"1 2", std::nullopt}})
    EXPECT_EQ(NumberText::ParseInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberText, ReadsFiniteFloatsWithAPointWhateverTheLocale) {
  struct Case {
    const char* text;
    std::optional<float> value;
  };
  auto check = [](const char* locale) {
    // "1e60" is refused because a float ends near 3.4e38, so overflow never turns into infinity.
    for (const Case& c : {Case{"2.5", 2.5f}, Case{"-0.75", -0.75f}, Case{"1", 1.0f}, Case{"1e3", 1000.0f},
                          Case{" 4.25 ", 4.25f}, Case{"2,5", std::nullopt}, Case{"abc", std::nullopt},
                          Case{"inf", std::nullopt}, Case{"nan", std::nullopt}, Case{"1e60", std::nullopt},
                          Case{"", std::nullopt}})
      EXPECT_EQ(NumberText::ParseFloat(c.text), c.value) << '"' << c.text << "\" in " << locale;
  };
  // Runs before the locale changes, so these results count even when the second half is skipped.
  check("C");
  // A locale with a decimal comma must not change what the text means.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
    GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed, so the decimal-comma half did not run";
  check("de_DE.UTF-8");
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_ALL, "C");
}

TEST(NumberText, PrintsPlainDecimalsThatReadBack) {
  EXPECT_EQ(NumberText::Format(int32_t{-1}), "-1");
  EXPECT_EQ(NumberText::Format(int32_t{2147483647}), "2147483647");
  EXPECT_EQ(NumberText::Format(2.5f), "2.5");
  EXPECT_EQ(NumberText::Format(-3.0f), "-3");
  // Small values are written out in full, without an exponent.
  EXPECT_EQ(NumberText::Format(0.00001f), "0.00001");
  // Compared exactly, with no tolerance. The list covers both ends of the range: the largest float
  // and the smallest one above zero.
  for (float v : {0.1f, -12.3456f, 1234567.0f, std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::denorm_min()})
    EXPECT_EQ(NumberText::ParseFloat(NumberText::Format(v)), v) << NumberText::Format(v);
}

}  // namespace
