/*
 * Registers StageData's fields under their text names; VelmoraConfig::LoadAsset also asks for the
 * reference "rabbit" by name, so that string must stay the same in both places.
 */
#include "game/stage_data.h"

#include "game/rabbit.h"

namespace velmora {

void StageData::Describe(engine::Fields& f) {
  f("id", &StageData::id);
  f("itemRoot", &StageData::itemRoot);
  f("rabbit", &StageData::rabbit);
  f("windowSize", &StageData::windowSize);
  f("windowPosition", &StageData::windowPosition);
  f("cameraWidth", &StageData::cameraWidth);
  f("limitLeft", &StageData::limitLeft);
  f("limitRight", &StageData::limitRight);
  f("limitUp", &StageData::limitUp);
  f("limitDown", &StageData::limitDown);
  f("par", &StageData::par);
}

}  // namespace velmora
