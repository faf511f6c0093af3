// SonavoStream<T>: the stream base for a concrete stream class T (which passes itself), adding the factory
// that puts a new T on a new top-level object named after the class. The object belongs to the current scene.
#pragma once

#include "audio/audio_stream.h"
#include "engine/core/world.h"

namespace velmora {

template <class T>
class SonavoStream : public AudioStream {
 public:
  /// A new top-level object named T::kObjectName holding a new T.
  static T& CreateStream() { return engine::World::Current().Create(T::kObjectName).template Add<T>(); }
};

}  // namespace velmora
