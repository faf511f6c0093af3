// IVibratePlugin: what the game sees of the vibration plug-in, whichever implementation the
// platform gets (VibratePlugin::Instance picks it). The plug-in itself is a persistent scene component.
#pragma once

namespace velmora {

class IVibratePlugin {
 public:
  virtual ~IVibratePlugin() = default;

  /// While muted the three vibration patterns do nothing.
  virtual void IsMute(bool mute) = 0;
  /// (Re)runs the platform set-up; safe to call at every scene start.
  virtual void Initialize() = 0;
  /// The three patterns, for game events (a launch, a clear): short, short and strong, long and strong.
  virtual void Short() = 0;
  virtual void ShortImpact() = 0;
  virtual void LongImpact() = 0;
};

}  // namespace velmora
