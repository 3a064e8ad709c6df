#pragma once
// A conveyor carrying its item to the next cell of its path, possibly through
// the mask at the end of the path (the item leaves at one end and re-enters
// at the other).

#include <memory>

#include "match3/core/game_action.h"
#include "match3/core/row_col.h"

namespace Core {

class GameCell;
class GameItem;

class MoveGameItemAction : public GameAction {
public:
    struct moveParam {
        GameItem* moveItem = nullptr;
        GameCell* toCell = nullptr;
        GameCell* fromCell = nullptr;
        bool moveInMask = false;
        Point fromCellEndXy{};
        Point toCellStartXy{};
        int32_t duration = 0;  // logic frames, used as milliseconds
    };

    static ActionPool<MoveGameItemAction>& ObjectPool();
    static std::shared_ptr<MoveGameItemAction> getAction(BaseState* state, moveParam p);

    std::shared_ptr<GameItem> fallItem;
    GameCell* toCell = nullptr;
    GameCell* fromCell = nullptr;
    void reuse() override;
    void stepLogicStart() override;
};

// A reshuffled piece gliding to its new cell.
class RefreshItemGameAction : public GameAction {
public:
    static ActionPool<RefreshItemGameAction>& ObjectPool();
    static std::shared_ptr<RefreshItemGameAction> getAction(BaseState* state, int32_t row, int32_t col,
                                                            GameItem* item, int32_t durationMs);
    int32_t row = 0;
    int32_t col = 0;
    std::shared_ptr<GameItem> fromItem;
    void reuse() override;
    void stepLogicEnd() override;
};

// The shuffle booster's glide: above the other pieces, with destruction protection.
class ToolRefreshItemGameAction : public GameAction {
public:
    static ActionPool<ToolRefreshItemGameAction>& ObjectPool();
    static std::shared_ptr<ToolRefreshItemGameAction> getAction(BaseState* state, int32_t row, int32_t col,
                                                                GameItem* item, int32_t durationMs);
    int32_t row = 0;
    int32_t col = 0;
    std::shared_ptr<GameItem> fromItem;
    void reuse() override;
    void stepLogicEnd() override;
};

// The fan variant of the shuffle: ends at its first step, no view command.
class FanRefreshItemGameAction : public GameAction {
public:
    static ActionPool<FanRefreshItemGameAction>& ObjectPool();
    static std::shared_ptr<FanRefreshItemGameAction> getAction(BaseState* state, int32_t row, int32_t col,
                                                               GameItem* item);
    int32_t row = 0;
    int32_t col = 0;
    std::shared_ptr<GameItem> fromItem;
    void reuse() override;
    void stepLogicEnd() override;
};

}  // namespace Core
