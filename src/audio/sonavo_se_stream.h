// SonavoSeStream: the sound-effect stream. Each clip plays once on a source of its own, so effects overlap
// freely; finished sources are released every frame. The audio manager owns one
// (SonavoManagerBase::seStream).
#pragma once

#include "audio/sonavo_stream.h"

namespace velmora {

class SonavoSeStream : public SonavoStream<SonavoSeStream> {
 public:
  static constexpr const char* kObjectName = "SonavoSeStream";

  /// Plays `clip` once, now, at the stream's volume and pitch.
  void Play(AudioClipPtr clip) override;

 protected:
  engine::AudioGroup MixGroup() const override { return engine::AudioGroup::Effects; }
};

}  // namespace velmora
