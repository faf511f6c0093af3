// The game's view inside the window: its shape for any output, and pointer events moved into it, with a press
// that begins on a bar held back from the game.
#include "engine/app/game_view.h"

#include <gtest/gtest.h>

namespace {

using engine::InputEvent;
using engine::Rect;

const engine::ViewShape kPortrait{
    .narrowest = 9.0f / 21.0f, .widest = 9.0f / 16.0f, .backdrop = "", .barColor = engine::Color::Black()};

TEST(GameView, KeepsItsShapeBetweenATallPhoneAndNineBySixteenCentredInTheOutput) {
  struct Case {
    int width, height;
    Rect view;
  };
  for (Case c : {Case{540, 960, {0, 0, 540, 960}},  // exactly 9:16: every pixel, so replays keep working
                 Case{1080, 1920, {0, 0, 1080, 1920}}, Case{540, 1170, {0, 0, 540, 1170}},
                 Case{540, 1260, {0, 0, 540, 1260}},  // exactly 9:21
                 Case{1280, 720, {437, 0, 405, 720}}, Case{1920, 1080, {656, 0, 608, 1080}},
                 Case{1024, 768, {296, 0, 432, 768}}, Case{400, 1200, {0, 133, 400, 933}}}) {
    Rect v = engine::FitGameView(c.width, c.height, kPortrait);
    EXPECT_EQ(v, c.view) << c.width << "x" << c.height << ": got " << v.x << "," << v.y << " " << v.width
                         << "x" << v.height;
  }
  EXPECT_EQ(engine::FitGameView(1280, 720, {}), (Rect{0, 0, 1280, 720})) << "no limits: the whole output";
}

InputEvent Pointer(InputEvent::Type type, float x, float y) {
  InputEvent e;
  e.type = type;
  e.position = {x, y};
  return e;
}

TEST(GameView, APressOnABarIsHeldBackWithItsDragAndAPressInTheViewIsFollowedAnywhere) {
  const Rect view{437, 0, 405, 720};
  engine::ViewPointer pointer;
  using T = InputEvent::Type;
  struct Step {
    InputEvent event;
    bool passes;
    engine::Vec2 at;  // view pixels, when it passes
  };
  const Step steps[] = {
      {Pointer(T::PointerDown, 100, 300), false, {}},  // on the left bar
      {Pointer(T::PointerMove, 600, 300), false, {}},  // dragged into the view: still that press
      {Pointer(T::PointerUp, 600, 300), false, {}},
      {Pointer(T::PointerMove, 500, 300), true, {63, 300}},  // hovering over the view
      {Pointer(T::PointerDown, 500, 300), true, {63, 300}},
      {Pointer(T::PointerMove, 20, 700), true, {-417, 700}},  // out over the bar, and past the window's edge
      {Pointer(T::PointerUp, -5, 800), true, {-442, 800}},
  };
  for (const Step& s : steps) {
    InputEvent e = s.event;
    EXPECT_EQ(pointer.Map(e, view), s.passes) << s.event.position.x << "," << s.event.position.y;
    if (s.passes) {
      EXPECT_EQ(e.position, s.at);
    }
  }
  InputEvent key;
  key.type = T::KeyDown;
  EXPECT_TRUE(pointer.Map(key, view)) << "keys are not the pointer's";
}

}  // namespace
