// Every slope of a shipped stage that a rabbit can land on is one it can stand on. A contact counts as a
// landing when it lies far enough below the rabbit's centre (its contact bands), and a landing stops the
// rabbit dead; on a slope steeper than its friction holds, it would then creep downhill in Fall, unable to
// launch, until the return rule took it back with the launch lost. The slopes are checked in the stages'
// data, and a landing on stage 2's hill is replayed: the rabbit comes to rest where it landed and stays
// there.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenarios/save_at.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

using nlohmann::json;

json ReadAsset(const std::string& path) {
  std::ifstream in(std::string(VELMORA_TEST_DIR) + "/../assets/" + path + ".json");
  return json::parse(in, nullptr, false);
}

struct RabbitBody {
  double radius = 0, offsetY = 0, friction = 0.4;
};

RabbitBody ShippedRabbit() {
  RabbitBody body;
  const json rabbit = ReadAsset("Characters/Rabbit");
  for (const json& c : rabbit["components"])
    if (c["type"] == "CircleCollider") {
      body.radius = c["radius"];
      if (c.contains("offset")) body.offsetY = c["offset"][1];
      body.friction = c.value("friction", 0.4);
    }
  return body;
}

constexpr double kPi = 3.14159265358979323846;
// Friction exactly at the slope's tangent holds a body only in theory: keep a few degrees clear of it.
constexpr double kMarginDegrees = 3;

struct Slope {
  std::string where;
  double degrees, limit;
};

// The upward-facing edges of a stage's solid polygons on which a contact lands the rabbit, with the steepest
// slope its friction holds there.
void LandableSlopes(const json& node, const std::string& where, const RabbitBody& rabbit,
                    std::vector<Slope>& out) {
  const std::string here = where + "/" + node.value("name", "?");
  // A resting circle touches a slope of angle a at radius * cos(a) below its centre; the landing band starts
  // at 0.8 * (offset + radius / 2) below the body's own y.
  const double band = 0.8 * (rabbit.offsetY + rabbit.radius * 0.5);
  const double landableCos = (band + rabbit.offsetY) / rabbit.radius;
  for (const json& c : node.value("components", json::array())) {
    if (c["type"] != "PolygonCollider" || c.value("isTrigger", false)) continue;
    const json& p = c["points"];
    const size_t n = p.size();
    double area = 0;
    for (size_t i = 0; i < n; ++i)
      area += p[i][0].get<double>() * p[(i + 1) % n][1].get<double>() -
              p[(i + 1) % n][0].get<double>() * p[i][1].get<double>();
    const double mu = std::sqrt(rabbit.friction * c.value("friction", 0.4));
    for (size_t i = 0; i < n; ++i) {
      const double dx = p[(i + 1) % n][0].get<double>() - p[i][0].get<double>();
      const double dy = p[(i + 1) % n][1].get<double>() - p[i][1].get<double>();
      const double len = std::hypot(dx, dy);
      if (len < 1e-9) continue;
      const double ny = (area > 0 ? -dx : dx) / len;  // the outward normal's upward part
      if (ny < landableCos) continue;
      out.push_back({here + " edge " + std::to_string(i) + " from " + p[i].dump(), std::acos(ny) * 180 / kPi,
                     std::atan(mu) * 180 / kPi - kMarginDegrees});
    }
  }
  for (const json& child : node.value("children", json::array())) LandableSlopes(child, here, rabbit, out);
}

TEST(StageSlopes, EverySlopeARabbitCanLandOnIsOneItCanStandOn) {
  const RabbitBody rabbit = ShippedRabbit();
  ASSERT_GT(rabbit.radius, 0);
  const json config = ReadAsset("Config/SettingConfig");
  ASSERT_TRUE(config.is_object());
  int edges = 0;
  for (const json& path : config["_stageDatas"]) {
    const json stage = ReadAsset(path.get<std::string>());
    ASSERT_TRUE(stage.is_object()) << path;
    std::vector<Slope> slopes;
    LandableSlopes(stage, path.get<std::string>(), rabbit, slopes);
    for (const Slope& s : slopes) {
      ++edges;
      EXPECT_LE(s.degrees, s.limit) << s.where << " slopes " << s.degrees << " degrees";
    }
  }
  EXPECT_GT(edges, 0) << "no ground found in the stages";
}

// A pull on stage 2 (from its start, in the 180 x 320 window of the stored routes) whose flight lands on the
// hill near its foot.
constexpr int kPress = 40;
constexpr double kPullX = -50.0, kPullY = 90.0;

TEST(StageSlopes, ALandingOnStageTwosHillComesToRestWhereItLanded) {
  testing_support::TempFolder dir;
  scenarios::WriteSaveAt(dir, 1);
  {
    std::ofstream out(dir / "pull.jsonl");
    out << json{{"frame", kPress}, {"event", "down"}, {"x", 160}, {"y", 90}}.dump() << "\n";
    for (int i = 1; i <= 10; ++i)
      out << json{{"frame", kPress + i},
                  {"event", "move"},
                  {"x", 160 + kPullX * i / 10},
                  {"y", 90 + kPullY * i / 10}}
                 .dump()
          << "\n";
    out << json{{"frame", kPress + 12}, {"event", "up"}, {"x", 160 + kPullX}, {"y", 90 + kPullY}}.dump()
        << "\n";
  }
  std::vector<json> trace = testing_support::RunWithTrace(
      dir, "--window 180x320 --scene GameScene --replay " + (dir / "pull.jsonl"), kPress + 12 + 300);
  ASSERT_EQ(trace.size(), static_cast<size_t>(kPress + 12 + 300));
  ASSERT_EQ(trace.back()["stage"], 1);

  // The first frame the flight stops dead is its landing.
  size_t landed = 0;
  for (size_t i = kPress + 14; i < trace.size() && !landed; ++i)
    if (trace[i]["rabbit"]["vx"] == 0.0 && trace[i]["rabbit"]["vy"] == 0.0) landed = i;
  ASSERT_GT(landed, 0u) << "the flight never came to a stop";
  const json& at = trace[landed]["rabbit"];
  ASSERT_GT(at["x"].get<double>(), 9.5) << "the pull should land on the hill, not before it: " << at.dump();
  ASSERT_LT(at["x"].get<double>(), 14.0) << "the pull should land on the hill's near flank: " << at.dump();

  // It stands within a few frames and then stays put, ready to launch, for the rest of the run.
  for (size_t i = landed + 5; i < trace.size(); ++i) {
    const json& r = trace[i]["rabbit"];
    ASSERT_EQ(r["status"], "Land") << "frame " << i << ": " << r.dump();
    ASSERT_NEAR(r["x"].get<double>(), at["x"].get<double>(), 0.02) << "frame " << i << ": it creeps downhill";
    ASSERT_NEAR(r["y"].get<double>(), at["y"].get<double>(), 0.02) << "frame " << i;
  }
}

}  // namespace
