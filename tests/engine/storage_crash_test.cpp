// Crash safety of PreferenceStore::Save, measured: a child process saves in a loop and is killed with SIGKILL
// at random moments; after every kill the file must hold one whole record, the last one saved or a later one.
// The child hands most saves to the writer and moves on, and waits for every fourth, so kills land both
// while newer texts replace queued ones and while a write is being made.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/storage/preference_store.h"
#include "support/temp_folder.h"

namespace {

using engine::PreferenceStore;

// Large enough that one save takes many write calls; derived from the counter so a mixed file cannot pass.
std::string Payload(long counter) {
  std::string unit = std::to_string(counter) + ";";
  std::string text;
  while (text.size() < 16 * 1024) text += unit;
  return text;
}

// Tells the parent through `ready` once it is about to save, so that kills land in the loop, not in start-up.
[[noreturn]] void SaveForever(const std::string& folder, int ready) {
  PreferenceStore store(folder);
  long counter = store.HasKey("counter") ? std::stol(store.GetString("counter")) : 0;
  char byte = 1;
  if (::write(ready, &byte, 1) != 1) _exit(4);
  for (;;) {
    ++counter;
    store.SetString("counter", std::to_string(counter));
    store.SetString("payload", Payload(counter));
    if (!store.Save()) _exit(3);
    if (counter % 4 == 0 && !store.Flush()) _exit(3);
  }
}

TEST(PreferenceStoreCrash, EveryKillLeavesTheOldRecordOrTheNew) {
  testing_support::TempFolder folder;
  const std::string data = folder / "data";
  const std::string temp = data + "/prefs.json.tmp";
  constexpr int kKills = 250;
  std::mt19937 random(12345);
  std::uniform_int_distribution<long> delayMicros(0, 15000);

  long lastSeen = 0;
  int killedMidSave = 0;  // kills that left a temporary file behind: the child was inside Save
  int advanced = 0;       // kills after which a newer record was found
  auto start = std::chrono::steady_clock::now();
  for (int kill = 0; kill < kKills; ++kill) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveForever(data, pipeEnds[1]);
    char byte = 0;
    ASSERT_EQ(read(pipeEnds[0], &byte, 1), 1);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    timespec pause{0, delayMicros(random) * 1000};
    nanosleep(&pause, nullptr);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with status " << status;

    killedMidSave += std::filesystem::exists(temp);
    if (!std::filesystem::exists(data + "/prefs.json")) {
      ASSERT_EQ(lastSeen, 0) << "the file vanished after kill " << kill;
      continue;
    }
    PreferenceStore store(data);
    ASSERT_TRUE(store.HasKey("counter")) << "kill " << kill << " left an unreadable file";
    long counter = std::stol(store.GetString("counter"));
    ASSERT_GE(counter, lastSeen) << "kill " << kill << " went back to an older record";
    ASSERT_EQ(store.GetString("payload"), Payload(counter)) << "kill " << kill << " left a mixed record";
    advanced += counter > lastSeen;
    lastSeen = counter;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "%d kills in %.1f s: %d inside a save, %d after a newer record, %ld records saved; every file whole\n",
      kKills, seconds, killedMidSave, advanced, lastSeen);
  EXPECT_GT(killedMidSave, 0) << "no kill landed inside a save, so the test proved nothing";
  EXPECT_GT(advanced, 0);
}

// A program that ends without waiting for its saves (no Flush, no destructors: std::exit from a frame) still
// leaves the last text it saved on disk.
TEST(PreferenceStoreCrash, ExitWaitsForTheWritesHandedOver) {
  testing_support::TempFolder folder;
  const std::string data = folder / "data";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto* store = new PreferenceStore(data);  // never destroyed, as a store in a World that is not torn down
    for (long counter = 1; counter <= 20; ++counter) {
      store->SetString("counter", std::to_string(counter));
      store->SetString("payload", Payload(counter));
      if (!store->Save()) _exit(3);
    }
    std::exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  PreferenceStore store(data);
  EXPECT_EQ(store.GetString("counter"), "20");
  EXPECT_EQ(store.GetString("payload"), Payload(20));
}

}  // namespace
