// PlayData: the play data a player agrees to share with the studio, and its way there. The player answers
// once ("Help improve Velmora by sending anonymous play data?", changeable in Settings; stored with the
// settings; no answer means no); `--share-analytics` shares for one run. While sharing, the app-event
// stream (the same calls its client gets, parameter maps unchanged) and one record per attempt go into the
// outbox, and reach the collector named by `--collector` or Config/PlayData.json (none by default: then
// nothing leaves the device). State lives in Statics; PlayDataPump moves the upload on once a frame.
//
//   PlayData::AttemptStart(1, 4);  PlayData::Launch();  PlayData::Landing(x, y);
//   PlayData::AttemptEnd(PlayData::Result::Clear, apples, life);
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/component.h"

namespace velmora {

class PlayDataOutbox;

class PlayData {
 public:
  PlayData() = delete;

  enum class Result { Clear, Failure, Quit };

  static constexpr const char* kQuestion = "Help improve Velmora by sending anonymous play data?";

  /// Whether play data is recorded now: the player said yes, or this run was told to share.
  static bool IsSharing();
  /// Whether the player has answered the question.
  static bool Answered();
  /// Stores the player's answer; the first yes makes the install's random id.
  static void Share(bool on);

  /// One attempt of a stage, numbered (area, stage) from 1. A new start ends an attempt still open as a quit.
  static void AttemptStart(int area, int stage);
  static void Launch();
  /// Where the rabbit came to rest (world units).
  static void Landing(float x, float y);
  /// Ends the open attempt; `quit` says how a quit left (title, stages, retry, closed).
  static void AttemptEnd(Result result, int apples, float life, const std::string& quit = "");
  /// How the next quit leaves, set by the button that leaves; read by the attempt's end.
  static void Leaving(const std::string& how);
  static bool AttemptOpen();

  /// Records one event of the uploaded stream (nothing unless sharing).
  static void Record(const std::string& name, nlohmann::json params);
  /// Once a frame: the upload moves on.
  static void Update();
  /// The events waiting for the collector (null before the first record while sharing).
  static PlayDataOutbox* Outbox();
};

/// Calls PlayData::Update once a frame; survives scene changes.
class PlayDataPump : public engine::Component {
 public:
  static constexpr const char* kObjectName = "PlayDataPump";
  void OnFrame() override;
};

}  // namespace velmora
