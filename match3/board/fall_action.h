#pragma once
// Falls of one cell: straight, diagonal, out of a producer, and through a
// portal or shaft. The piece moves in the board at set-up and has status
// FallStart until the action ends; successive steps of one piece speed up
// along the fall step table.

#include <memory>

#include "match3/core/game_action.h"
#include "match3/core/transmit_data.h"

namespace Core {

class GameCell;
class GameItem;
class IAreaItem;

class FallAction : public GameAction {
public:
    std::shared_ptr<GameItem> fallItem;
    // Common set-up: duration from the item's step time, and the move in the
    // board (source null: the item lands in the receiving cell at once).
    void initFall(BaseState* state, GameItem* item, GameCell* receivingCell, GameCell* sourceCell);
    // The same for a caller that has already asked whether the item is a
    // multi-cell block (area: its answer, null for a plain piece).
    void initFall(BaseState* state, GameItem* item, IAreaItem* area, GameCell* receivingCell, GameCell* sourceCell);
    void reuse() override;
    // The hooks are final so the step calls them directly.
    void step() final { stepAs<FallAction>(); }
    void calcTime() final { GameAction::calcTime(); }
    void stepLogicStart() final {}
    void stepLogic() final {}
    void stepLogicEnd() final;
    void onLoop() final { GameAction::onLoop(); }
    const char* TypeName() const override { return "FallAction"; }

    // The cloud and iron-network pulse, the fall hooks and the view commands
    // of a cell-to-cell fall.
    void cellToCellFall(GameCell* source, GameCell* receiving, bool hooksOnlyOnUsedSource);
    // The same two in line, for this file's falls: they run for every item
    // that falls.
    void initFallInline(BaseState* state, GameItem* item, IAreaItem* area, GameCell* receivingCell,
                        GameCell* sourceCell);
    void cellToCellFallInline(GameCell* source, GameCell* receiving, bool hooksOnlyOnUsedSource);
};

class UpFallAction : public FallAction {
public:
    static ActionPool<UpFallAction>& ObjectPool();
    // Null when the cell above holds no game item.
    static std::shared_ptr<UpFallAction> getAction(BaseState* state, int32_t row, int32_t col);
    // The same for the receiving cell in hand.
    static std::shared_ptr<UpFallAction> getAction(BaseState* state, GameCell* receiving);
};

class LeftUpFallAction : public FallAction {
public:
    static ActionPool<LeftUpFallAction>& ObjectPool();
    static std::shared_ptr<LeftUpFallAction> getAction(BaseState* state, int32_t row, int32_t col);
};

class RightUpFallAction : public FallAction {
public:
    static ActionPool<RightUpFallAction>& ObjectPool();
    static std::shared_ptr<RightUpFallAction> getAction(BaseState* state, int32_t row, int32_t col);
};

class ProduceFallAction : public FallAction {
public:
    static ActionPool<ProduceFallAction>& ObjectPool();
    // The cell must hold an up-down producer; null when it makes nothing.
    static std::shared_ptr<ProduceFallAction> getAction(BaseState* state, int32_t row, int32_t col);
};

class TransmitFallAction : public FallAction {
public:
    static ActionPool<TransmitFallAction>& ObjectPool();
    // The entrance cell must hold a game item.
    static std::shared_ptr<TransmitFallAction> getAction(BaseState* state, GameCell* entrance, GameCell* exit);
    TransmitData transmitData;
};

// The view side of a move through a portal or shaft for an item the caller
// has already moved in the board; for rising items as well as falling ones.
class TransmitFallJustViewAction : public GameAction {
public:
    static ActionPool<TransmitFallJustViewAction>& ObjectPool();
    static std::shared_ptr<TransmitFallJustViewAction> getAction(BaseState* state, GameCell* entrance,
                                                                 GameCell* exit, GameItem* item, bool isDown);
    TransmitData transmitData;
    std::shared_ptr<GameItem> fallItem;
    void reuse() override;
    void stepLogicEnd() override;
};

// Shared by both portal moves: aim at a multi-cell item's centre, switch the
// views' animation off and send the two halves of the move.
void PlayTransmitFall(GameItem* item, TransmitData& data, GameCell* exit);

}  // namespace Core
