/*
 * Ties a text name to each of the engine's component types, in the registry the caller passes in.
 * The types are template arguments of Add, which is why their headers are gathered here.
 */
#include "engine/app/engine_components.h"

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/rect_mask.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"
#include "engine/widgets/toggle.h"

namespace engine {

// Every name is spelled exactly like its class. The strings do not follow when a class is renamed,
// so data that uses the old name depends on them staying as they are. A new engine component needs
// its header above and a line here.
void RegisterEngineComponents(ComponentRegistry& registry) {
  registry.Add<Canvas>("Canvas");
  registry.Add<CanvasGroup>("CanvasGroup");
  registry.Add<RectTransform>("RectTransform");
  registry.Add<Image>("Image");
  registry.Add<Text>("Text");
  registry.Add<Button>("Button");
  registry.Add<Slider>("Slider");
  registry.Add<Toggle>("Toggle");
  registry.Add<InputField>("InputField");
  registry.Add<ScrollView>("ScrollView");
  registry.Add<RectMask>("RectMask");
  registry.Add<Camera>("Camera");
  registry.Add<SpriteRenderer>("SpriteRenderer");
  registry.Add<ShapeRenderer>("ShapeRenderer");
  registry.Add<RigidBody>("RigidBody");
  // Each collider shape is a type of its own with its own name.
  registry.Add<CircleCollider>("CircleCollider");
  registry.Add<BoxCollider>("BoxCollider");
  registry.Add<PolygonCollider>("PolygonCollider");
  registry.Add<EdgeCollider>("EdgeCollider");
  registry.Add<AudioSource>("AudioSource");
  registry.Add<Animator>("Animator");
  registry.Add<ParticleSystem>("ParticleSystem");
}

}  // namespace engine
