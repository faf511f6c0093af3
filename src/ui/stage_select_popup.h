// StageSelectPopup: every configured stage in a scrolling list of worlds (a FastFlickScrollRect): for each
// world a heading with its best stars (and its medal once every stage is cleared at par), the grid of its
// main stages, and apart from them its bonus stages. Each cell shows its number, its best stars and fewest
// launches from the save, and a par badge once it was cleared in at most its par launches. Main stages up to
// the save's next new stage are open, later ones locked; a bonus stage is open once its world's stars reach
// its count, which a locked one shows. Pressing a locked stage shakes it and says what opens it. Pressing an
// open stage closes the popup and hands the stage index to whoever opened it (the title loads the game there,
// the game places it at once).
//
// StageCell: one cell of the grid, cloned from the UI/StageCell template for each stage.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/fields.h"
#include "engine/core/task.h"
#include "engine/widgets/image.h"
#include "engine/widgets/pointer_events.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "game/model/game_services.h"  // StarsOf
#include "ui/fast_flick_scroll_rect.h"
#include "ui/menu_popup.h"

namespace velmora {

class StageCell : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> number;
  /// Lit (white) one per best apple; unlit ones are hidden over their hollow empty-star slot.
  std::vector<engine::Ref<engine::Image>> stars;
  /// The stars with their empty slots, hidden on a locked stage. May be absent.
  engine::Ref<engine::SceneObject> starRow;
  engine::Ref<engine::Text> launches;
  /// Shown on a locked stage, over a dimmed cell.
  engine::Ref<engine::SceneObject> lock;
  /// Shown once the stage was cleared in at most its par launches. May be absent.
  engine::Ref<engine::SceneObject> parBadge;

  /// Fills the cell for stage `index` (0-based): open or locked, its best results (0 launches: not cleared)
  /// and its par (0: none).
  void Show(int index, bool open, int bestApple, int bestLaunch, int par = 0);
  /// The same with the cell's own label ("B1" for a bonus stage) and, on a locked cell, what opens it.
  void Show(const std::string& label, bool open, int bestApple, int bestLaunch, int par = 0,
            const std::string& toOpen = "");
  bool IsOpen() const { return _open; }
  /// Hears a press on the cell while it is locked.
  std::function<void()> onRefused;
  void OnPointerClick(const engine::PointerEventData& eventData) override;
  /// A short side-to-side shake: "not yet".
  void Shake();
  /// "3 launches": the fewest launches of a clear, as launches.
  static std::string LaunchesText(int bestLaunch);

  static void Describe(engine::Fields& f);
  void OnDestroy() override;

 private:
  engine::Task Shaking();
  bool _open = false;
  bool _shaking = false;
  float _shakeTime = 0;
  engine::Vec2 _restPosition;
};

class StageSelectPopup : public MenuPopup {
 public:
  engine::Ref<FastFlickScrollRect> scroll;
  /// The grid's content, anchored to the top of the scroll view; its height is set to fit the rows.
  engine::Ref<engine::RectTransform> content;
  engine::Ref<engine::Button> closeButton;
  /// "Stars 7 / 18": the stars gathered over all stages.
  engine::Ref<engine::Text> summary;
  /// Says what opens a locked stage when it is pressed. May be absent.
  engine::Ref<engine::Text> hint;
  std::string cellTemplate = "UI/StageCell";
  /// A world's heading (a Text), above its stages.
  std::string headerTemplate = "UI/WorldHeader";
  /// The fewest columns; a wider grid (landscape) takes as many as fit its width.
  int columns = 3;
  engine::Vec2 cellSize{260, 320};
  engine::Vec2 spacing{30, 30};
  /// Receives the picked stage index.
  std::function<void(int)> onChoose;

  void Initialize() override;
  /// Creates and opens the stage select over whatever is showing; `onChoose` hears the pick.
  static StageSelectPopup* OpenOver(std::function<void(int)> onChoose);
  /// The built cells, world by world: its main stages in order, then its bonus stages.
  const std::vector<engine::Ref<StageCell>>& Cells() const { return _cells; }
  /// The worlds' headings, in world order.
  const std::vector<engine::Ref<engine::Text>>& Headers() const { return _headers; }

  static void Describe(engine::Fields& f);

 private:
  void Choose(int stage);
  void Refuse(int stage);
  std::vector<engine::Ref<StageCell>> _cells;
  std::vector<int> _cellStages;  // the stage of each cell, in the cells' order
  std::vector<engine::Ref<engine::Text>> _headers;
};

}  // namespace velmora
