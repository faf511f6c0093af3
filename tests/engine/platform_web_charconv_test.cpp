// The browser build's floating-point from_chars / to_chars must agree with the standard library's: the native
// library is the reference, over hand-picked edge cases and a spread of bit patterns.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "engine/platform/web/compat/float_charconv.h"

namespace {

// Runs the same input through the standard library and through engine::compat and compares the
// results. Std and Compat turn a value into text in a given style, and ExpectSameText compares
// them over kStyles for both fixed and random values. Parsing is compared on the error code, the
// stopping point and the value, and a last test sends compat's own text back through its own
// parser without the reference. The random generators have fixed seeds, so a failure repeats on
// the next run.
template <class T>
std::string Std(T value, int style) {
  char buffer[512];
  std::to_chars_result r =
      style < 0 ? std::to_chars(buffer, buffer + sizeof buffer, value)
                : std::to_chars(buffer, buffer + sizeof buffer, value, static_cast<std::chars_format>(style));
  return std::string(buffer, r.ptr);
}

template <class T>
std::string Compat(T value, int style) {
  // Fixed style spells out every zero, so a double near 1e-308 needs over 300 characters; 512
  // leaves room for that.
  char buffer[512];
  std::to_chars_result r = style < 0 ? engine::compat::ToChars(buffer, buffer + sizeof buffer, value)
                                     : engine::compat::ToChars(buffer, buffer + sizeof buffer, value,
                                                               static_cast<std::chars_format>(style));
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buffer, r.ptr);
}

// -1 selects the overload without a format argument, which picks the shorter of fixed and
// scientific by itself. Holding the formats as int makes room for that extra value.
const int kStyles[] = {-1, static_cast<int>(std::chars_format::fixed),
                       static_cast<int>(std::chars_format::scientific),
                       static_cast<int>(std::chars_format::general)};

template <class T>
void ExpectSameText(T value) {
  for (int style : kStyles) EXPECT_EQ(Compat(value, style), Std(value, style)) << "style " << style;
}

TEST(WebCharconv, ShortestTextMatchesTheStandardLibrary) {
  const float floats[] = {0.0f,          -0.0f,           1.0f,     -1.5f,       0.1f,       0.3f, 2.5f,
                          100.0f,        1e-5f,           1e-4f,    123456.0f,   1234567.0f, 1e7f, 1e10f,
                          3.4028235e38f, 1.17549435e-38f, 1.4e-45f, 16777216.0f, 0.000123f,  9.5f};
  for (float f : floats) ExpectSameText(f);
  const double doubles[] = {0.0, 0.1, 1.0 / 3.0, 1e22, 1e23, 5e-324, 1.7976931348623157e308, 123.456, -2e-7};
  for (double d : doubles) ExpectSameText(d);

  std::mt19937_64 random(7);
  // Random bits, rather than random numbers, spread the values over the whole exponent range,
  // including very small and very large ones. Infinities and NaNs are skipped.
  for (int i = 0; i < 3000; ++i) {
    uint32_t bits32 = static_cast<uint32_t>(random());
    float f;
    std::memcpy(&f, &bits32, sizeof f);
    if (std::isfinite(f)) ExpectSameText(f);
    uint64_t bits64 = random();
    double d;
    std::memcpy(&d, &bits64, sizeof d);
    if (std::isfinite(d)) ExpectSameText(d);
  }
}

TEST(WebCharconv, ReportsABufferTooSmall) {
  char buffer[4];
  // "123456.5" needs 8 characters and the buffer holds 4. As in the standard, the error comes with
  // ptr at the end of the buffer.
  auto r = engine::compat::ToChars(buffer, buffer + sizeof buffer, 123456.5f, std::chars_format::fixed);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, buffer + sizeof buffer);
}

TEST(WebCharconv, ParsingMatchesTheStandardLibrary) {
  struct Case {
    const char* text;
    std::chars_format format;
  };
  const auto general = std::chars_format::general, fixed = std::chars_format::fixed,
             scientific = std::chars_format::scientific, hex = std::chars_format::hex;
  // Many cases stop partway: "1e3" in fixed reads 1 and stops at the e, and "1E-2x" reads 0.01 and
  // stops at the x. "12" in scientific fails because that format requires an exponent. "3.4e39" is
  // too large for a float but fits a double.
  const Case cases[] = {
      {"2.5", general},       {"-3", general},       {"+1", general},       {" 1", general},
      {".5", general},        {"5.", general},       {".", general},        {"-", general},
      {"", general},          {"1e3", general},      {"1e3", fixed},        {"1e3", scientific},
      {"12", scientific},     {"1e", general},       {"1e+", general},      {"1E-2x", general},
      {"0x10", general},      {"1f", hex},           {"1.8p1", hex},        {"inf", general},
      {"-Infinity", general}, {"nan", general},      {"nan(123)", general}, {"nan(", general},
      {"1e400", general},     {"1e-400", general},   {"3.4e39", general},   {"0.000001", general},
      {"123abc", general},    {"0.1e-2.5", general},
  };
  for (const Case& c : cases) {
    const char* last = c.text + std::strlen(c.text);
    // No case parses to -7, so a value still at -7 shows that the parser left its output alone,
    // and both sides must agree on that as well.
    float expected = -7, got = -7;
    auto a = std::from_chars(c.text, last, expected, c.format);
    auto b = engine::compat::FromChars(c.text, last, got, c.format);
    EXPECT_EQ(b.ec, a.ec) << c.text;
    EXPECT_EQ(b.ptr - c.text, a.ptr - c.text) << c.text;
    // NaN never equals itself, so it needs its own check.
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(got)) << c.text;
    } else {
      EXPECT_EQ(got, expected) << c.text;
    }
    // The double pass compares values only; error codes and stopping points are compared in the
    // float pass.
    double expectedDouble = -7, gotDouble = -7;
    std::from_chars(c.text, last, expectedDouble, c.format);
    engine::compat::FromChars(c.text, last, gotDouble, c.format);
    if (!std::isnan(expectedDouble)) {
      EXPECT_EQ(gotDouble, expectedDouble) << c.text;
    }
  }
}

TEST(WebCharconv, ShortestTextReadsBackExactly) {
  std::mt19937 random(11);
  for (int i = 0; i < 2000; ++i) {
    uint32_t bits = random();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (!std::isfinite(f)) continue;
    char buffer[128];
    auto r = engine::compat::ToChars(buffer, buffer + sizeof buffer, f);
    float back = 0;
    // The text has no terminating zero, so r.ptr is what marks its end for the parser.
    engine::compat::FromChars(buffer, r.ptr, back);
    // Exact equality is intended: the shortest text must still carry enough digits to identify
    // this one float.
    EXPECT_EQ(back, f) << std::string(buffer, r.ptr);
  }
}

}  // namespace
