#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/storage/file_writer.h"
#include "support/temp_folder.h"

namespace {

using engine::FileWriter;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;
using testing_support::WriteWholeFile;

// Bursts of texts for two files: each file ends with its newest text, a reader that waits sees it at once,
// and every caller hears the outcome exactly once, on its own thread, also when newer bytes replaced its own.
TEST(FileWriter, NewestBytesWinAndEveryCallerHearsTheOutcomeOnce) {
  TempFolder folder;
  const std::vector<std::string> paths = {folder / "a/one.json", folder / "b/two.json"};
  std::map<std::string, int> heard;
  std::vector<std::string> errors;
  constexpr int kVersions = 40;
  for (int v = 1; v <= kVersions; ++v)
    for (const std::string& path : paths)
      FileWriter::Replace(path, path + " version " + std::to_string(v) + std::string(4096, '.'),
                          [&, path](const std::string& error) {
                            ++heard[path];
                            if (!error.empty()) errors.push_back(error);
                          });
  for (const std::string& path : paths) {
    FileWriter::Wait(path);
    EXPECT_EQ(ReadWholeFile(path), path + " version " + std::to_string(kVersions) + std::string(4096, '.'));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  }
  EXPECT_TRUE(heard.empty()) << "outcomes arrive only where they are delivered";
  FileWriter::Flush();
  for (const std::string& path : paths) EXPECT_EQ(heard[path], kVersions) << path;
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(FileWriter, AFailedReplacementLeavesTheOldFileAndSaysWhy) {
  TempFolder folder;
  const std::string path = folder / "data/record.json";
  std::string error = "unset";
  ASSERT_TRUE(FileWriter::ReplaceNow(path, "old", error)) << error;
  EXPECT_EQ(error, "");
  std::filesystem::create_directories(path + ".tmp/blocked");  // the temporary file cannot be made
  FileWriter::Replace(path, "new", [&](const std::string& e) { error = e; });
  FileWriter::Flush();
  EXPECT_TRUE(error.starts_with("open: ")) << error;
  EXPECT_EQ(ReadWholeFile(path), "old");

  WriteWholeFile(folder / "file", "x");
  FileWriter::Replace(folder / "file/inside/record.json", "new", [&](const std::string& e) { error = e; });
  FileWriter::Flush();
  EXPECT_TRUE(error.starts_with("cannot create the folder: ")) << error;
}

}  // namespace
