// Text is shaped natively as in the browser: Debian's SDL2_ttf is built with HarfBuzz, and the font library
// shapes its Latin face as Latin, so the font's kerning and ligatures apply. The browser build runs the same
// check on the fonts its page ships (src/engine/platform/sdl/shaping_check.cpp).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "engine/widgets/font_library.h"
#include "support/test_app.h"
#include "support/text_shaping_check.h"

namespace {

std::string SystemFont(const char* name) {
  for (const char* folder :
       {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF"}) {
    const std::string path = std::string(folder) + "/" + name;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) return path;
  }
  return {};
}

TEST(TextShaping, TheTextLibraryKernsFormsLigaturesAndPlacesMarksInBothFaces) {
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    const std::string path = SystemFont(name);
    ASSERT_FALSE(path.empty()) << name << " is missing (fonts-dejavu-core)";
    EXPECT_EQ(text_shaping::Faults(path.c_str()), "") << path;
  }
}

TEST(TextShaping, TheFontLibraryShapesLatinTextWithTheFontsKerning) {
  testing_support::TestApp app;
  using engine::FontLibrary;
  for (bool bold : {false, true}) {
    const int to = FontLibrary::LineWidth("To", 96, bold, FontLibrary::kLatin);
    const int apart = FontLibrary::LineWidth("T", 96, bold, FontLibrary::kLatin) +
                      FontLibrary::LineWidth("o", 96, bold, FontLibrary::kLatin);
    EXPECT_LT(to, apart - 6) << (bold ? "bold" : "regular") << ": \"To\" drawn unkerned";
  }
}

}  // namespace
