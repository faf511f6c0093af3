// SonavoManagerBase: the audio library's entry point, holding one music stream and one effect stream on its
// own object. The streams are added on first use (and again if one has been destroyed). Concrete managers
// derive through SonavoManagerSingleton, which supplies Initialize and the process-wide instance.
#pragma once

#include <span>

#include "audio/sonavo_bgm_stream.h"
#include "audio/sonavo_se_stream.h"
#include "engine/core/ref.h"

namespace velmora {

class SonavoManagerBase : public engine::Component {
 public:
  /// The music stream of this manager, added to its object when missing.
  SonavoBgmStream& bgmStream();
  /// The effect stream of this manager, added to its object when missing.
  SonavoSeStream& seStream();
  /// Accepted as the singleton.
  bool IsInitialized() const { return _isInitialized; }

  void OnCreate() override { Initialize(); }
  virtual void Initialize() = 0;

  virtual void PlayBGM(const SonavoPlayList& playList) { bgmStream().Play(playList); }
  virtual void PlayBGM(SonavoTrackPtr track) { bgmStream().Play(std::move(track)); }
  virtual void PlayBGM(std::span<const SonavoTrackPtr> tracks) { bgmStream().Play(tracks); }
  virtual void PlayBGM(AudioClipPtr clip) { bgmStream().Play(std::move(clip)); }
  virtual void StopBGM() { bgmStream().Stop(); }
  /// Plays `clip` once, overlapping whatever already sounds.
  virtual void PlaySE(AudioClipPtr clip) { seStream().Play(std::move(clip)); }
  virtual void StopSE() { seStream().Stop(); }

 protected:
  void IsInitialized(bool initialized) { _isInitialized = initialized; }

  engine::Ref<SonavoBgmStream> _bgmStream;
  engine::Ref<SonavoSeStream> _seStream;

 private:
  bool _isInitialized = false;
};

}  // namespace velmora
