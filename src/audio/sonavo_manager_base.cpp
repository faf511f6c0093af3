/*
 * Adds a stream to the manager's own object whenever its reference is empty, so the dereference
 * that follows finds one.
 */
#include "audio/sonavo_manager_base.h"

#include "engine/core/scene_object.h"

namespace velmora {

SonavoBgmStream& SonavoManagerBase::bgmStream() {
  if (!_bgmStream) _bgmStream = &Object().Add<SonavoBgmStream>();
  return *_bgmStream.Get();
}

SonavoSeStream& SonavoManagerBase::seStream() {
  if (!_seStream) _seStream = &Object().Add<SonavoSeStream>();
  return *_seStream.Get();
}

}  // namespace velmora
