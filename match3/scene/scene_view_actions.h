#pragma once
// What the level scene's view actions share: key frames run on the level's
// view runner tied to their view, effects made on a cell that go once they
// have played. A missing view or runner makes each do nothing. Main thread.

#include <cstdint>
#include <functional>
#include <memory>

#include "match3/config/one_key_frame_data.h"
#include "match3/core/game_action.h"
#include "match3/core/row_col.h"

namespace Core {

class View;

// Runs key frames on a view on the level's runner, tied to the view; the end
// callback runs when they have played. Null when there is no view or runner.
GameAction* RunViewKeyFrames(View* view, std::shared_ptr<KeyFrameArray> frames, std::function<void()> end = {});
GameAction* RunViewKeyFrames(View* view, std::shared_ptr<OneKeyFrameDataList> frames, std::function<void()> end = {});

// An effect view that removes itself once its animations have played.
void RemoveEffectWhenDone(View* effect);

// An effect view of that id made on the cell and kept by the registry; one the
// registry did not take is removed at once and null comes back.
View* KeptEffectOnCell(int32_t viewId, int32_t row, int32_t col);

// The straight move of a key-frame raw record: n equal steps of the fixed step.
std::shared_ptr<OneKeyFrameDataList> StraightMoveFrames(Point from, Point to, int32_t steps, float stepSeconds);

}  // namespace Core
