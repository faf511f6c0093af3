// Checks that the browser build's SDL2_ttf shapes text with HarfBuzz, on the font files given (the ones the
// page ships). Built for node with the web toolchain, not served; the browser tests run it:
//   node shaping_check.js FONT.ttf...     exit 0 when every font shapes, 1 with a line per fault
#include <cstdio>
#include <string>

#include "support/text_shaping_check.h"

int main(int argc, char** argv) {
  int failed = argc < 2 ? 1 : 0;
  for (int i = 1; i < argc; ++i) {
    const std::string faults = text_shaping::Faults(argv[i]);
    if (faults.empty()) continue;
    std::fprintf(stderr, "%s: %s\n", argv[i], faults.c_str());
    failed = 1;
  }
  return failed;
}
