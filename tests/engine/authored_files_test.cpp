// Pictures and sounds as authors (or damage) supply them: every header value that could overflow, turn into
// infinity or run away is refused with one message, and well-formed files still read as before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/render/sprite.h"
#include "support/test_app.h"

namespace {

// One row of the table below: the file text and the size it should yield.
struct SvgCase {
  const char* name;
  std::string svg;
  float width, height;  // 0: refused
};
// GoogleTest finds this by argument-dependent lookup, so a failing case is reported by its name
// and not as the raw bytes of the struct.
void PrintTo(const SvgCase& c, std::ostream* os) { *os << c.name; }

class SvgSizes : public ::testing::TestWithParam<SvgCase> {
 protected:
  testing_support::TestApp app{"", 540, 960};
};

TEST_P(SvgSizes, AreReadFromTheTagOrRefused) {
  const SvgCase& c = GetParam();
  // The text is registered with its extension and loaded without it. All the cases share this
  // path, so each one relies on not being served the picture of the case before.
  engine::Resources::AddText("Tests/Picture.svg", c.svg);
  std::string error;
  auto sprite = engine::Sprite::LoadAsset("Tests/Picture", error);
  // A refused picture leaves no sprite to measure, so the case ends here once the full message has
  // been compared.
  if (c.width == 0) {
    EXPECT_FALSE(sprite);
    EXPECT_EQ(error, "Tests/Picture.svg: the <svg> element has no width and height or viewBox");
    return;
  }
  ASSERT_TRUE(sprite) << error;
  // Exact comparison works because the expected sizes, 8.5 among them, are exactly representable
  // as floats.
  EXPECT_EQ(sprite->Size().x, c.width);
  EXPECT_EQ(sprite->Size().y, c.height);
}

// The rows cover both quote styles, a comma inside viewBox, and a lone dot, which is no number and
// so falls back to the viewBox: "-1 -1 3 4" gives 3 by 4. 1e39 is finite as a double but above the
// largest float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Tags, SvgSizes,
    ::testing::Values(
        SvgCase{"WidthAndHeight", R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height='8.5'></svg>)",
                12, 8.5f},
        SvgCase{"ViewBoxWhenNoSize", R"(<svg viewBox="0 0 30,40"><rect/></svg>)", 30, 40},
        SvgCase{"ViewBoxWhenSizeIsADot", R"(<svg width="." height="." viewBox="-1 -1 3 4"></svg>)", 3, 4},
        SvgCase{"OnlyADot", R"(<svg width="." height="."></svg>)", 0, 0},
        SvgCase{"NotANumberAtAll", R"(<svg width="wide" height="tall"></svg>)", 0, 0},
        SvgCase{"BeyondAFloat", R"(<svg width="1e39" height="1e39"></svg>)", 0, 0},
        SvgCase{"Infinite", R"(<svg viewBox="0 0 inf nan"></svg>)", 0, 0},
        SvgCase{"StrokeWidthIsNotWidth", R"(<svg stroke-width="3" height="3"></svg>)", 0, 0},
        SvgCase{"NoClosingBracket", R"(<svg width="5" height="6")", 5, 6},
        // A very long tag once exhausted the stack inside a regular expression.
        SvgCase{"VeryLongTag", "<svg " + std::string(500000, ' ') + R"(width="2" height="3"></svg>)", 2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A canonical 44-byte WAV header in front of `data`, with the header fields as given.
std::string Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data) {
  std::string out = "RIFF";
  // WAV integers are little-endian, so the low byte goes first: 48000 is 0xBB80 and is written as
  // 80 BB 00 00.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
  };
  // The RIFF size leaves out its own eight bytes of tag and length, hence 44 - 8 = 36 plus the
  // data.
  u32(36 + static_cast<uint32_t>(data.size()));
  out += "WAVEfmt ";
  u32(16);
  u16(format);
  u16(channels);
  u32(rate);
  // Unsigned arithmetic wraps here without undefined behaviour: 0x80000000 * 1 * 2 becomes 0, so
  // the hostile rate still yields a header.
  u32(rate * channels * (bits / 8));
  // Narrowed on purpose to the field's width: 60000 channels of 2 bytes make 120000, stored as
  // 54464.
  u16(static_cast<uint16_t>(channels * (bits / 8)));
  u16(bits);
  out += "data";
  u32(static_cast<uint32_t>(data.size()));
  return out + data;
}

TEST(WavHeaders, ValuesThatWouldOverflowAreRefusedWithAMessage) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;  // "" when it reads
  };
  // Eight bytes hold four 16-bit mono samples. The NoWholeFrame case instead has two bytes where a
  // stereo 16-bit frame needs four.
  const std::string fourSamples(8, '\0');
  for (const Case& c :
       {Case{"Good", Wav(1, 1, 48000, 16, fourSamples), ""},
        Case{"RateAtTwoToThe31", Wav(1, 1, 0x80000000u, 16, fourSamples),
             "expected a sample rate from 1 to 384000 Hz, got 2147483648"},
        Case{"RateZero", Wav(1, 1, 0, 16, fourSamples), "expected a sample rate from 1 to 384000 Hz, got 0"},
        Case{"NoChannels", Wav(1, 0, 48000, 16, fourSamples), "expected 1 to 8 channels, got 0"},
        Case{"TooManyChannels", Wav(1, 60000, 48000, 16, fourSamples), "expected 1 to 8 channels, got 60000"},
        Case{"NoWholeFrame", Wav(1, 2, 48000, 16, "ab"), "no samples"},
        Case{"EightBit", Wav(1, 1, 48000, 8, fourSamples),
             "unsupported sample format 1/8 bits (use 16-bit PCM or 32-bit float)"},
        Case{"NotRiff", "RIFX" + std::string(40, '\0'), "not a RIFF/WAVE file"}}) {
    std::string error;
    auto clip = engine::AudioClip::FromWav("x", c.bytes, error);
    if (*c.message == 0) {
      ASSERT_TRUE(clip) << c.name << ": " << error;
      EXPECT_EQ(clip->Frequency(), 48000) << c.name;
    } else {
      EXPECT_FALSE(clip) << c.name;
      EXPECT_EQ(error, c.message) << c.name;
    }
  }
}

TEST(WavHeaders, NonFiniteFloatSamplesReadAsSilence) {
  const float samples[4] = {0.5f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), -0.25f};
  // Copies the floats in the host's byte order, which matches the file format only on a
  // little-endian machine.
  std::string data(reinterpret_cast<const char*>(samples), sizeof samples);
  std::string error;
  // Format 3 with 32 bits marks IEEE float samples.
  auto clip = engine::AudioClip::FromWav("x", Wav(3, 1, 44100, 32, data), error);
  ASSERT_TRUE(clip) << error;
  std::vector<float> out(4);
  ASSERT_TRUE(clip->GetData(out, 0));
  // A NaN left in the output would fail this comparison, since NaN equals nothing, and the
  // ordinary samples at both ends show that their neighbours are untouched.
  EXPECT_EQ(out, (std::vector<float>{0.5f, 0.0f, 0.0f, -0.25f}));
}

}  // namespace
