// JSON files read ahead on workers: a loader gets from each what reading it itself would have given, the
// same errors included, and an in-memory text registered meanwhile still wins.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "support/temp_folder.h"
#include "support/test_app.h"

namespace {

using engine::Resources;

struct Read {
  bool ok = false;
  nlohmann::json value;
  std::string error;
};

Read ReadJson(const std::string& path) {
  Read r;
  r.ok = Resources::ReadJson(path, ".json", r.value, r.error);
  return r;
}

TEST(ReadAhead, EachFileReadAheadGivesWhatReadingItThenWouldIncludingItsError) {
  testing_support::TestApp app;
  testing_support::TempFolder assets;
  testing_support::WriteWholeFile(assets / "good.json", R"({"name": "meadow", "apples": [1, 2, 3]})");
  testing_support::WriteWholeFile(assets / "broken.json", "{\"name\": \n  \"meadow\",, }");
  testing_support::WriteWholeFile(assets / "replaced.json", R"({"from": "disk"})");
  const std::vector<std::string> paths = {"good", "broken", "missing", "replaced", "../outside"};

  Resources::Root(assets.Path());
  std::vector<Read> plain;
  for (const std::string& path : paths) plain.push_back(ReadJson(path));

  Resources::ReadAhead(paths, ".json");
  Resources::AddText("replaced.json", R"({"from": "memory"})");
  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    const Read ahead = ReadJson(paths[i]);
    if (paths[i] == "replaced") {
      ASSERT_TRUE(ahead.ok) << ahead.error;
      EXPECT_EQ(ahead.value["from"], "memory");
      continue;
    }
    EXPECT_EQ(ahead.ok, plain[i].ok);
    EXPECT_EQ(ahead.value, plain[i].value);
    EXPECT_EQ(ahead.error, plain[i].error);
  }
  EXPECT_TRUE(plain[0].ok);
  EXPECT_NE(plain[1].error.find("broken.json: "), std::string::npos) << plain[1].error;
  EXPECT_NE(plain[2].error.find("missing.json: not found"), std::string::npos) << plain[2].error;

  // Taken once: a file changed after its first read is read again, as without reading ahead.
  testing_support::WriteWholeFile(assets / "good.json", R"({"name": "peaks"})");
  EXPECT_EQ(ReadJson("good").value["name"], "peaks");
}

}  // namespace
