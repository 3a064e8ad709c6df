#pragma once
// The one selection mark of the board (an effect view made on first use and
// kept for the level).

#include <cstdint>
#include <memory>

#include "match3/core/engine_view_id.h"

namespace Core {

class View;

class GameItemSelectView {
public:
    static constexpr int32_t SelectViewId = static_cast<int32_t>(EngineViewId::Effect_SelectTip);
    // Shows the mark at the cell, opaque, its animations restarted.
    static void Play(int32_t row, int32_t col);
    static void Stop();
    // Forgets the mark (the level's views are going).
    static void Clear() { selectView = nullptr; }
    static inline std::shared_ptr<View> selectView;
};

}  // namespace Core
