/*
 * Puts a text key on a label and empties the label when a countdown runs out. Tell does nothing
 * while effects can be heard or when the world has no caption; otherwise the new key replaces the
 * one shown and restarts the countdown.
 */
#include "display/sound_caption.h"

#include "audio/audio_settings.h"
#include "engine/core/environment.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace velmora {

void SoundCaption::Describe(engine::Fields& f) {
  engine::Component::Describe(f);
  f("label", &SoundCaption::label);
  f("seconds", &SoundCaption::seconds);
}

bool SoundCaption::EffectsHeard() {
  return AudioSettings::SoundOn() && AudioSettings::SoundLevel() > 0 &&
         !engine::Statics<engine::Environment>().mute;
}

void SoundCaption::Tell(const char* key) {
  if (EffectsHeard()) return;
  if (SoundCaption* caption = engine::World::Current().FindFirst<SoundCaption>()) caption->Show(key);
}

void SoundCaption::Show(const char* key) {
  if (engine::Text* text = label.Get()) text->Key(key);
  _left = seconds;
}

void SoundCaption::OnFrame() {
  // At or below zero no countdown is running, so the label is cleared once, in the frame that
  // reaches zero.
  if (_left <= 0) return;
  _left -= engine::Time::UnscaledFrameTime();
  if (engine::Text* text = label.Get(); text && _left <= 0) {
    text->key.clear();
    text->text.clear();
  }
}

}  // namespace velmora
