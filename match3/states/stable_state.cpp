// The stable phase: handlers by run index, side by side with the queue of
// once-per-move items; the state always hands over to fall-and-match.

#include "match3/states/stable_state.h"

#include <algorithm>
#include <type_traits>
#include <typeinfo>

#include "match3/board/fall_action.h"
#include "match3/board/game_border_cell.h"
#include "match3/board/game_cell.h"
#include "match3/board/hit_manager.h"
#include "match3/board/game_logic.h"
#include "match3/board/view_bridge.h"
#include "match3/core/data_buff_streams_manager.h"
#include "match3/core/insertion_ordered_map.h"
#include "match3/items/collect_items.h"
#include "match3/items/color_item.h"
#include "match3/items/map_items.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/items/game_item.h"
#include "match3/items/simple_items.h"
#include "match3/items/item_group.h"
#include "match3/states/game_mode.h"
#include "match3/states/game_states.h"

namespace Core {

namespace {

// Read afresh on each call and possibly null, so callers test the pointer before they go through
// it.
GameLogic* StableStateLevel() { return GameLogic::Instance; }

// Every cell of the match area whose objects may act between moves.
template <class F>
void ForQualifyingCells(F&& fn) {
    // With no level the callback is simply not called. The bounds are inclusive, and a cell that
    // passes may still hold no item, so the callbacks below test item() for null themselves.
    GameLogic* level = StableStateLevel();
    if (level == nullptr) return;
    for (int32_t row = level->matchMinRow; row <= level->matchMaxRow; ++row)
        for (int32_t col = level->matchMinCol; col <= level->matchMaxCol; ++col) {
            GameCell* cell = level->getCell(row, col);
            if (cell != nullptr && cell->canExecStableHandle()) fn(cell);
        }
}

// The view plays the stable clip for the change it sees.
void Pulse(Item* item) {
    item->setItemState(ItemState::OnStable);
    // Going back to None at once makes the next pulse a change of state again; an item left in
    // OnStable would show the view nothing new.
    item->setItemState(ItemState::None);
}

// The number keeps apart handlers of one class that serve different item types, since
// addStableHandle drops a repeated name. A type with value 12 gives "GameItemStableHandler-12".
std::string TypeName(const char* cls, ItemType type) {
    return std::string(cls) + "-" + std::to_string(static_cast<int32_t>(type));
}

// Puts out the fireflied mark on colour items once target 34 is complete. It scans the whole grid,
// not just the match area, and returns true on each path, so runStableHandle ends its pass here
// and handlers with higher run indices wait for the next entry into the state.
class FireflyStableHandler final : public StableHandler {
public:
    FireflyStableHandler() : StableHandler(0, StableHandlerRunType::OneTime) {}
    std::string name() const override { return "FireflyStableHandler"; }
    bool run() override {
        GameLogic* level = StableStateLevel();
        if (level == nullptr || !level->gameMode) return true;
        bool cleared = false;
        for (const Target& t : level->gameMode->getCurrTargets()) {
            if (t.id != 34 || !t.isComplete()) continue;
            for (int32_t row = 0; row < level->rows; ++row)
                for (int32_t col = 0; col < level->cols; ++col) {
                    GameCell* cell = level->getCell(row, col);
                    GameItem* g = cell != nullptr ? cell->item() : nullptr;
                    if (g == nullptr) continue;
                    auto* color = dynamic_cast<ColorItem*>(g);
                    // The mark may sit on the item itself or on its child. The child is looked at
                    // only when the outer item is no colour item or carries no mark, so at most
                    // one mark per cell is cleared in a run.
                    if ((color == nullptr || !color->fireflied) && g->hasChildItem())
                        color = dynamic_cast<ColorItem*>(g->subItem());
                    if (color != nullptr && color->fireflied) {
                        color->fireflied = false;
                        cleared = true;
                    }
                }
        }
        // One sound for the whole board, however many marks were cleared, and none if there were
        // none.
        if (cleared) ViewBridge::PlayCommandSoundEffect(200129);
        return true;
    }
};

// Destroys the CloudMap items on used cells once target 42 has exactly the number it needs. Until
// then it returns false and the pass goes on to the next handler.
class CloudMapItemStableHandler final : public StableHandler {
public:
    CloudMapItemStableHandler() : StableHandler(1, StableHandlerRunType::OneTime) {}
    std::string name() const override { return "CloudMapItemStableHandler"; }
    bool run() override {
        GameLogic* level = StableStateLevel();
        if (level == nullptr || !level->gameMode) return false;
        bool met = false;
        for (const Target& t : level->gameMode->getCurrTargets())
            if (t.id == 42 && t.hasNum == t.needNum) met = true;
        if (!met) return false;
        // The clouds are gathered before the first is destroyed, so the scan never walks cells
        // that a destruction is changing. The shared pointers keep each cloud alive until its own
        // RunDestroy has returned.
        std::vector<std::shared_ptr<Item>> clouds;
        for (int32_t row = 0; row < level->rows; ++row)
            for (int32_t col = 0; col < level->cols; ++col) {
                GameCell* cell = level->getCell(row, col);
                if (cell == nullptr || !cell->isUsed()) continue;
                if (Item* cloud = cell->getItemByType(ItemType::CloudMap)) clouds.push_back(cloud->self());
            }
        for (auto& cloud : clouds) cloud->RunDestroy(HitProperty(), false, true);
        return true;
    }
};

// Lets each item of one type act in the match area. As an EveryTime handler it runs on each pass
// that reaches it, and while some item acts its run flag stays false, so needEnter asks for the
// state again until a run changes nothing.
class GameItemStableHandler final : public StableHandler {
public:
    GameItemStableHandler(ItemType t, int32_t index) : StableHandler(index, StableHandlerRunType::EveryTime), type(t) {}
    std::string name() const override { return TypeName("GameItemStableHandler", type); }
    bool run() override {
        bool acted = false;
        ForQualifyingCells([&](GameCell* cell) {
            GameItem* g = cell->item();
            if (g == nullptr || g->itemType != type) return;
            if (g->onStableHandler()) {
                acted = true;
                Pulse(g);
            }
            // Called for each item of the type, whether or not it acted, and after the pulse.
            g->ChangeAfterStableHandle();
        });
        return acted;
    }
    // Lets a single item bring the state back although this handler's flag says it has run;
    // needEnter asks for this only when the flag is true.
    bool forceEnter(GameLogic*) override {
        bool force = false;
        ForQualifyingCells([&](GameCell* cell) {
            GameItem* g = cell->item();
            if (g != nullptr && g->itemType == type && g->isForceEnterStableHandler()) force = true;
        });
        return force;
    }
    ItemType type;
};

// Acts at most once per used step: onUseStep arms it and the first run disarms it. Mushrooms,
// snails and both tree hole types share it, but the keep rule applies to mushrooms alone.
class MushroomItemStableHandler final : public StableHandler {
public:
    MushroomItemStableHandler(ItemType t, int32_t index) : StableHandler(index, StableHandlerRunType::OneTime), type(t) {}
    std::string name() const override { return TypeName("MushroomItemStableHandler", type); }
    void onUseStep() override {
        isNeedRun = true;
        bool freeMushroom = false;
        // Looks for one mushroom that is neither hidden nor covered, as the board stands when the
        // step is used. With two mushrooms, one of them covered, the free one is enough and the
        // round is not kept; with both covered, curRoundIsKeep becomes true. No level also counts
        // as no free mushroom.
        if (GameLogic* level = StableStateLevel()) {
            for (int32_t row = 0; row < level->rows && !freeMushroom; ++row)
                for (int32_t col = 0; col < level->cols; ++col) {
                    GameCell* cell = level->getCell(row, col);
                    // The isEmpty test must come before item() is dereferenced below.
                    if (cell == nullptr || cell->isEmpty() || cell->isHidden() || cell->isHasCoverGameItem()) continue;
                    if (cell->item()->itemType == ItemType::Mushroom) {
                        freeMushroom = true;
                        // This leaves the column loop only; the freeMushroom test in the row loop
                        // ends the rest of the search.
                        break;
                    }
                }
        }
        curRoundIsKeep = !freeMushroom;
    }
    bool run() override {
        if (!isNeedRun) return false;
        // Disarmed before the keep test, so a kept round uses up its turn: a mushroom uncovered
        // later in the same move still waits for the next used step.
        isNeedRun = false;
        if (type == ItemType::Mushroom && curRoundIsKeep) return false;
        bool acted = false;
        ForQualifyingCells([&](GameCell* cell) {
            GameItem* g = cell->item();
            if (g == nullptr || g->itemType != type || !g->isOnTopInCellHasHitData()) return;
            if (g->onStableHandler()) {
                acted = true;
                Pulse(g);
            }
        });
        return acted;
    }
    ItemType type;
    bool isNeedRun = false;
    bool curRoundIsKeep = false;
};

// Like the mushroom handler it is armed by a used step and disarmed by its first run, but it has
// no keep rule and lets each item act once, however many cells lead to it.
class GameItemUseStepStableHandler final : public StableHandler {
public:
    GameItemUseStepStableHandler(ItemType t, int32_t index)
        : StableHandler(index, StableHandlerRunType::OneTime), type(t) {}
    std::string name() const override { return TypeName("GameItemUseStepStableHandler", type); }
    void onUseStep() override { isNeedRun = true; }
    bool run() override {
        if (!isNeedRun) return false;
        isNeedRun = false;
        hasRunItem.clear();
        bool result = false;
        ForQualifyingCells([&](GameCell* cell) {
            GameItem* g = cell->item();
            if (g == nullptr || g->itemType != type) return;
            // The same item can be reached through several cells. An item standing on four cells
            // is met four times but gets one onStableHandler call, because the later three find
            // its pointer in the list.
            if (std::find(hasRunItem.begin(), hasRunItem.end(), g) != hasRunItem.end()) return;
            hasRunItem.push_back(g);
            if (g->onStableHandler()) result = true;
            if (result) Pulse(g);
        });
        return result;
    }
    ItemType type;
    bool isNeedRun = false;
    // Used only to compare identity within one run and emptied at the start of the next; the
    // pointers own nothing and must not be followed later.
    std::vector<GameItem*> hasRunItem;
};

// Only refreshes the waves. It returns false on each path, so it never ends a pass and never by
// itself makes needEnter ask for the state again.
class WaterMapItemStableHandler final : public StableHandler {
public:
    WaterMapItemStableHandler() : StableHandler(9, StableHandlerRunType::EveryTime) {}
    std::string name() const override { return "WaterMapItemStableHandler"; }
    bool run() override {
        GameLogic* level = StableStateLevel();
        if (level == nullptr || level->itemGroups == nullptr) return false;
        if (auto* water = dynamic_cast<IWaterItemGroup*>(level->itemGroups->GetCurDicItemGroup(EItemGroup::WaterMap, 0)))
            water->refreshAllWaterWave();
        return false;
    }
};

// ---- rising balloons and owls -------------------------------------------------

bool IsUsable(const GameCell* cell) {
    // The order matters: the null test comes first and isEmpty guards the item() call at the end.
    // Code that has passed this test may use cell->item() without a check of its own, as MoveItems
    // and RiseOne do.
    return cell != nullptr && cell->isUsed() && !cell->isEmpty() && !cell->isForbidFall() && !cell->isHidden() &&
           !cell->item()->isForbidSwap();
}

// The item as T, or null: the cast of a final class needs no search up the
// bases, its exact type answers it.
template <class T>
T* ExactCast(GameItem* item) {
    static_assert(std::is_final_v<T>);
    return item != nullptr && typeid(*item) == typeid(T) ? static_cast<T*>(item) : nullptr;
}

bool IsBalloonCell(const GameCell* cell) { return IsUsable(cell) && ExactCast<NewBalloonItem>(cell->item()) != nullptr; }

// The cells a walk over the board has passed, one flag per grid position; a
// cell off the grid (none on a built board) goes to a list.
class VisitedCells {
public:
    // Call before each walk. It sizes the flags to the current grid and forgets the last walk;
    // negative sizes count as 0, which sends each cell to the list instead.
    void reset(const GameLogic* level) {
        stride_ = std::max(level->cols, 0);
        flags_.assign(static_cast<std::size_t>(std::max(level->rows, 0)) * static_cast<std::size_t>(stride_), 0);
        others_.clear();
    }
    bool has(const GameCell* cell) const {
        if (const uint8_t* f = flag(cell)) return *f != 0;
        return std::find(others_.begin(), others_.end(), cell) != others_.end();
    }
    void add(const GameCell* cell) {
        if (uint8_t* f = flag(cell))
            *f = 1;
        else if (!has(cell))
            others_.push_back(cell);
    }

private:
    uint8_t* flag(const GameCell* cell) const {
        // The column needs its own test, because a column past the edge would alias a cell of the
        // next row. With 9 columns, (2, 4) is index 2 * 9 + 4 = 22, but (2, 9) would be 27, which
        // belongs to (3, 0). Too large a row is caught by the size test on the index.
        if (cell->col < 0 || cell->col >= stride_ || cell->row < 0) return nullptr;
        const std::size_t i = static_cast<std::size_t>(cell->row) * static_cast<std::size_t>(stride_) +
                              static_cast<std::size_t>(cell->col);
        // The cast lets has() and add() share one lookup; has() only reads through the pointer.
        return i < flags_.size() ? const_cast<uint8_t*>(&flags_[i]) : nullptr;
    }

    std::vector<uint8_t> flags_;
    std::vector<const GameCell*> others_;
    int32_t stride_ = 0;
};

// Through a portal exit the cell above is the portal's entry.
GameCell* Above(GameLogic* level, GameCell* cell) {
    if (cell == nullptr) return nullptr;
    // An exit without a portal item yields null rather than the cell that lies physically above,
    // so a riser cannot pass around the portal.
    if (cell->isTransmitExit()) {
        TransmitMapItem* portal = cell->GetTransmitMapItem(false);
        return portal != nullptr ? level->getCell(portal->connectRowCol) : nullptr;
    }
    return cell->topCell;
}

// The mirror of Above: from a portal entry the walk goes on at the connected cell, otherwise one
// row further down, as row numbers grow downward.
GameCell* Below(GameLogic* level, GameCell* cell) {
    if (cell == nullptr) return nullptr;
    if (cell->isTransmitEnter()) {
        TransmitMapItem* portal = cell->GetTransmitMapItem(true);
        return portal != nullptr ? level->getCell(portal->connectRowCol) : nullptr;
    }
    return level->getCell(cell->row + 1, cell->col);
}

// No cell at or above `from` is part of the board.
bool ReachedTop(GameCell* from) {
    // A null start counts as the top. The walk follows topCell and ignores portals: with rows 1
    // and 0 unused, starting at row 1 gives true, but if row 0 is used the gap is only a hole in
    // the board and the answer is false.
    for (GameCell* c = from; c != nullptr; c = c->topCell)
        if (c->isUsed()) return false;
    return true;
}

bool BorderAbove(const GameCell* cell) { return cell->topBorderCell != nullptr && cell->topBorderCell->borderItem() != nullptr; }

// A null item counts as destroyed, so callers need no separate null test.
bool Destroyed(const Item* item) { return item == nullptr || HasAnyFlag(item->GetCurItemStatus(), GameItemStatus::Destroy); }

// The views of an item and its child move together; 0 tells the bridge calls that there is no
// child.
int32_t SubHash(GameItem* item) { return item->hasChildItem() && item->subItem() != nullptr ? item->subItem()->GetHashCode() : 0; }

// Shared ownership for the delayed steps. Between the start of a move and its landing, another
// item may take the cell and remove this one from it, so the pending call must hold the item
// itself. The argument must not be null.
std::shared_ptr<GameItem> Keep(GameItem* item) { return std::static_pointer_cast<GameItem>(item->self()); }

// The item moves into the target cell, in place of what stands there.
void Land(const std::shared_ptr<GameItem>& item, GameCell* target, bool protect) {
    // The item takes its new position before the old occupant is removed. That occupant is usually
    // on its own way to another cell, and the pointer held by its own delayed landing keeps it
    // alive.
    item->setRow(target->row);
    item->setCol(target->col);
    target->removeGameItem(protect);
    target->addItem(item.get());
}

// One rising item: up from `cell` into `target`, on the stable state.
void RiseOne(GameLogic* level, GameCell* cell, GameCell* target, float moveTime, bool protect) {
    // Only the view moves now; the board changes after moveTime. Nothing here empties `cell`: the
    // next riser or the dropped item replaces the old content when it lands there, so a caller
    // must send something into `cell` as well.
    GameItem* raw = cell->item();
    BaseState* stable = level->stableState;
    std::shared_ptr<GameItem> item = Keep(raw);
    // Leaving an exit cell upward means passing through the portal, so the view uses a transmit
    // action instead of a one-cell step, and the child needs the same duration as its parent.
    if (cell->isTransmitExit()) {
        item->fallActionFrames = moveTime;
        if (item->hasChildItem() && item->subItem() != nullptr) item->subItem()->fallActionFrames = moveTime;
        item->setFirstCustomData(1);
        stable->addAction(TransmitFallJustViewAction::getAction(stable, cell, target, raw, false));
        stable->delay(moveTime, [item, target, protect] {
            item->setFirstCustomData(2);
            ViewBridge::NewFallShakeViewActionPlay(item->GetHashCode(), -1.0f);
            Land(item, target, protect);
        });
        return;
    }
    // The custom value is 1 while the item is under way and 2 from the moment it lands, in this
    // branch as in the portal branch.
    item->setFirstCustomData(1);
    ViewBridge::PassOneCellUpActionPlay(item->GetHashCode(), SubHash(raw), cell->getRowCol(), target->getRowCol(), moveTime);
    item->SetCurItemStatus(GameItemStatus::HalfStable);
    if (GameItem* there = target->item()) there->SetCurItemStatus(GameItemStatus::HalfStable);
    stable->delay(moveTime, [item, target, protect] {
        item->setFirstCustomData(2);
        Land(item, target, protect);
    });
}

// The item above drops into `toCell`, its view first put at `from`.
void DropInto(GameLogic* level, const std::shared_ptr<GameItem>& top, GameCell* from, GameCell* toCell, float moveTime,
              bool protect) {
    BaseState* stable = level->stableState;
    // The item passes below a whole chain but should be seen to fall a single cell, so its view
    // first jumps to the cell just above its goal. With one riser that is the cell it already
    // stands in.
    ViewBridge::SetViewRowColPlay(top->GetHashCode(), SubHash(top.get()), from->getRowCol());
    if (toCell->isTransmitExit()) {
        // An exit is entered only through a portal, so `from` has to be an entry cell; otherwise
        // no drop is queued.
        if (!from->isTransmitEnter()) return;
        stable->addAction(TransmitFallJustViewAction::getAction(stable, from, toCell, top.get(), true));
        stable->delay(moveTime, [top, toCell, protect] {
            ViewBridge::NewFallShakeViewActionPlay(top->GetHashCode(), -1.0f);
            top->setRow(toCell->row);
            top->setCol(toCell->col);
            top->SetCurItemStatus(GameItemStatus::HalfStable);
            toCell->removeGameItem(protect);
            toCell->addItem(top.get());
        });
        return;
    }
    ViewBridge::PassOneCellDownActionPlay(top->GetHashCode(), SubHash(top.get()), from->getRowCol(), toCell->getRowCol(),
                                          moveTime);
    top->SetCurItemStatus(GameItemStatus::HalfStable);
    stable->delay(moveTime, [top, toCell, protect] {
        Land(top, toCell, protect);
        top->onFallEnd();
    });
}

// Without a level mode the count is 0, and as preStep also starts at 0 the risers then stay still.
int32_t UsedSteps(GameLogic* level) { return level->levelMode != nullptr ? level->levelMode->usedSteps() : 0; }

// Balloons and owls rise once per move, never before the first move, and
// the board waits while they move.
class RiseStableHandler : public StableHandler {
public:
    using StableHandler::StableHandler;
    // After a tool, refreshHandlerOnToolState marks these handlers as already run, so using a tool
    // lifts nothing.
    bool onToolStateNeedRun() const override { return false; }

    bool run() final {
        GameLogic* level = StableStateLevel();
        if (level == nullptr) return false;
        // Still true while the last rise is under way, so a run that comes in early starts no
        // second one.
        if (isInUp) return true;
        const int32_t used = UsedSteps(level);
        // One rise per used step. Before the first move 0 >= 0 stops here; after it, used is 1 and
        // preStep 0, so the items rise and preStep becomes 1; a second visit in the same move
        // finds 1 >= 1 and stops.
        if (preStep >= used) return false;
        // How long the risers move, or below 0 when none rose.
        const float wait = rise(level);
        if (wait >= 0.0f) {
            isInUp = true;
            // The flag falls after the same time the risers need to land. The call holds this
            // handler, which must therefore outlive the delay.
            level->fsm.currentState()->delay(wait, [this] { isInUp = false; });
        }
        // Runs even when nothing rose, then with a wait of 0, so new balloons can be produced on a
        // board that has none.
        afterRise(level, used, wait >= 0.0f ? wait : 0.0f);
        preStep = used;
        return isInUp;
    }

    int32_t preStep = 0;
    bool isInUp = false;

protected:
    virtual float rise(GameLogic* level) = 0;
    virtual void afterRise(GameLogic*, int32_t, float) {}
};

// Lifts vertical chains of balloons by one cell and lets the item above each chain drop in beneath
// it. After that wait, the NewBalloonMap cells get their turn to produce.
class NewBalloonUpStableHandler final : public RiseStableHandler {
public:
    NewBalloonUpStableHandler() : RiseStableHandler(5, StableHandlerRunType::OneTime) {}
    std::string name() const override { return "NewBalloonUpStableHandler"; }

    float rise(GameLogic* level) override {
        group(level);
        for (auto& [n, balloons] : newBalloonGroups) {
            // The front balloon is the uppermost of its chain, so the cell above it decides for
            // the whole chain.
            GameCell* cell1 = level->getCell(balloons.front()->row(), balloons.front()->col());
            MoveItems(level, cell1, Above(level, cell1), balloons);
        }
        // A chain that is blocked or leaves at the top counts too: the move time is returned as
        // soon as any group exists.
        return newBalloonGroups.empty() ? -1.0f : GameLogic::GetCustomData(ItemType::NewBalloon, "MoveTime");
    }
    void afterRise(GameLogic* level, int32_t used, float wait) override { produce(level, used, wait); }

    InsertionOrderedMap<int32_t, std::vector<GameItem*>> newBalloonGroups;
    std::vector<GameCell*> produceNewBalloonMaps;

private:
    void group(GameLogic* level) {
        newBalloonGroups.clear();
        visited_.reset(level);
        int32_t n = 0;
        for (int32_t col = level->matchMinCol; col <= level->matchMaxCol; ++col)
            for (int32_t row = level->matchMinRow; row <= level->matchMaxRow; ++row) {
                GameCell* cell = level->getCell(row, col);
                if (cell == nullptr || visited_.has(cell)) continue;
                visited_.add(cell);
                // Most cells hold no balloon: they only take a number.
                if (!IsBalloonCell(cell)) {
                    // Numbers only need to differ between chains, so gaps do no harm. In a first
                    // column starting at row 0, with balloons in rows 2 and 3, rows 0 and 1 use up
                    // numbers 0 and 1 and both balloons go under key 2.
                    ++n;
                    continue;
                }
                GameCell* cur = cell;
                while (IsBalloonCell(Above(level, cur)) && !visited_.has(Above(level, cur))) {
                    cur = Above(level, cur);
                    visited_.add(cur);
                }
                for (int guard = 0; IsBalloonCell(cur) && guard <= level->rows * level->cols; ++guard) {
                    visited_.add(cur);
                    std::vector<GameItem*>* chain = newBalloonGroups.find(n);
                    if (chain == nullptr) chain = &newBalloonGroups.set(n, {});
                    chain->push_back(cur->item());
                    GameCell* next = Below(level, cur);
                    if (next == nullptr || visited_.has(next)) break;
                    cur = next;
                }
                ++n;
            }
    }

    VisitedCells visited_;

    // More than a test: at the top of the board it makes the balloon move out, unless an item of
    // layer 7 lies on top, and returns false because there is no cell to rise into. Call it once
    // per chain and move.
    static bool CanUp(GameCell* cell1, GameCell* cell2) {
        if (ReachedTop(cell2)) {
            Item* top = cell1->getTopItem();
            const bool covered = top != nullptr && ItemLayer(top->itemType) == 7;
            if (!covered)
                if (auto* balloon = dynamic_cast<NewBalloonItem*>(cell1->getItemByType(ItemType::NewBalloon))) balloon->MoveOut();
            return false;
        }
        // A usable cell2 is what lets MoveItems take cell2->item() without a null test.
        return IsUsable(cell2) && !BorderAbove(cell1);
    }

    static void MoveItems(GameLogic* level, GameCell* cell1, GameCell* cell2, const std::vector<GameItem*>& balloons) {
        // A chain moves as a whole or not at all; when its front cannot rise, the balloons below
        // it stay too.
        if (cell1 == nullptr || !CanUp(cell1, cell2)) return;
        const float moveTime = GameLogic::GetCustomData(balloons.front()->itemType, "MoveTime");
        std::shared_ptr<GameItem> top = Keep(cell2->item());
        GameCell* target = cell2;
        std::vector<GameCell*> cells;
        // From top to bottom, each balloon heads for the cell the one before it stood in. With
        // balloons in rows 4 and 5 and an item in row 3, row 4 goes to 3 and row 5 to 4; the item
        // then lands in row 5, with its view starting at row 4.
        for (GameItem* balloon : balloons) {
            GameCell* cell = level->getCell(balloon->row(), balloon->col());
            cells.push_back(cell);
            if (cell != nullptr && !cell->isEmpty() && !Destroyed(cell->item())) RiseOne(level, cell, target, moveTime, false);
            target = cell;
        }
        if (Destroyed(top.get()) || cells.back() == nullptr) return;
        // The last cell but one is where the view of the dropped item starts; a chain of one has
        // no such cell and uses cell2.
        GameCell* from = cells.size() > 1 ? cells[cells.size() - 2] : cell2;
        if (from != nullptr) DropInto(level, top, from, cells.back(), moveTime, false);
    }

    void produce(GameLogic* level, int32_t used, float wait) {
        ProduceNewBalloonContext& context = level->produceNewBalloonContext;
        if (context.produceCloseTag) return;
        context.SetStep(used);
        // The cells are collected once in the life of this handler. A producer removed since then
        // is skipped by the null test in the delayed call.
        if (!mapsBuilt_) {
            mapsBuilt_ = true;
            for (int32_t row = 0; row < level->rows; ++row)
                for (int32_t col = 0; col < level->cols; ++col)
                    if (GameCell* cell = level->getCell(row, col);
                        cell != nullptr && cell->isUsed() && cell->getItemByType(ItemType::NewBalloonMap) != nullptr)
                        produceNewBalloonMaps.push_back(cell);
        }
        if (produceNewBalloonMaps.empty()) return;
        // Waits until the risers have had their time to land, so producers see the board after the
        // rise.
        level->fsm.currentState()->delay(wait, [this, level] {
            level->shuffle(produceNewBalloonMaps, "NewBallStable");
            for (GameCell* cell : produceNewBalloonMaps) {
                // Tested before each producer, because one may close production for those behind
                // it; the shuffled order thus decides which cells still get a turn.
                if (level->produceNewBalloonContext.produceCloseTag) break;
                auto* producer = dynamic_cast<ProduceNewBalloonMapItem*>(cell->getItemByType(ItemType::NewBalloonMap));
                if (producer == nullptr) continue;
                producer->onStableHandler();
                Pulse(producer);
            }
        });
    }

    bool mapsBuilt_ = false;
};

// Lets each owl that is ready change places with the item above it, once per move.
class OwlUpStableHandler final : public RiseStableHandler {
public:
    OwlUpStableHandler() : RiseStableHandler(7, StableHandlerRunType::OneTime) {}
    std::string name() const override { return "OwlUpStableHandler"; }

    float rise(GameLogic* level) override {
        if (!level->swapTipLogic) return -1.0f;
        // Owls rise only while the board offers two moves; the search stops at the second.
        if (!level->swapTipLogic->hasSwapTips(2)) return -1.0f;
        for (int32_t col = level->matchMinCol; col <= level->matchMaxCol; ++col)
            for (int32_t row = level->matchMinRow; row <= level->matchMaxRow; ++row) {
                GameCell* cell = level->getCell(row, col);
                if (!IsUsable(cell)) continue;
                auto* owl = ExactCast<OwlItem>(cell->item());
                // onStableHandler is asked of each usable owl, even one that turns out to be
                // blocked, and its answer decides whether the owl may rise.
                if (owl == nullptr || !owl->onStableHandler()) continue;
                if (CanUp(cell, Above(level, cell))) owlItems.push_back(owl);
            }
        // All owls are judged before the first one moves, so no answer depends on a move already
        // begun.
        for (OwlItem* owl : owlItems) {
            GameCell* cell1 = level->getCell(owl->row(), owl->col());
            MoveItem(level, cell1, Above(level, cell1), owl);
        }
        const bool rose = !owlItems.empty();
        owlItems.clear();
        return rose ? GameLogic::GetCustomData(ItemType::Owl, "MoveTime") : -1.0f;
    }

    std::vector<OwlItem*> owlItems;

private:
    // Also acts at the top of the board: the owl's cell gets a MoveOut hit, and false keeps the
    // owl out of the list of risers.
    static bool CanUp(GameCell* cell1, GameCell* cell2) {
        if (ReachedTop(cell2)) {
            HitManager::execHitInfo(1005, cell1->getRowCol(), HitProperty(HitSource::MoveOut, ColorType::None, HitSource::None, -1));
            return false;
        }
        if (!IsUsable(cell2) || BorderAbove(cell1)) return false;
        // Owls do not push each other. With owls in rows 4 and 5 and a plain item in row 3, the
        // upper owl changes places with the item, while the lower one sees an owl above it and
        // waits for a later move.
        return ExactCast<OwlItem>(cell2->item()) == nullptr;
    }

    static void MoveItem(GameLogic* level, GameCell* cell1, GameCell* cell2, OwlItem* owl) {
        if (cell1 == nullptr || cell2 == nullptr || cell2->item() == nullptr) return;
        const float moveTime = GameLogic::GetCustomData(owl->itemType, "MoveTime");
        // Taken before the owl's landing is queued, because that landing removes this item from
        // cell2; the shared pointer carries it over to its own landing in cell1.
        std::shared_ptr<GameItem> top = Keep(cell2->item());
        if (!cell1->isEmpty() && !Destroyed(cell1->item())) RiseOne(level, cell1, cell2, moveTime, true);
        ViewBridge::SetViewRowColPlay(top->GetHashCode(), SubHash(top.get()), cell2->getRowCol());
        BaseState* stable = level->stableState;
        if (cell1->isTransmitExit()) {
            // Both landings use the same moveTime, so the owl and the item cross within one step;
            // through a portal this holds only from entry to exit.
            if (!cell2->isTransmitEnter()) return;
            stable->addAction(TransmitFallJustViewAction::getAction(stable, cell2, cell1, top.get(), true));
            stable->delay(moveTime, [top, cell1] {
                ViewBridge::NewFallShakeViewActionPlay(top->GetHashCode(), -1.0f);
                top->setRow(cell1->row);
                top->setCol(cell1->col);
                top->SetCurItemStatus(GameItemStatus::HalfStable);
                cell1->removeGameItem(true);
                cell1->addItem(top.get());
            });
            return;
        }
        ViewBridge::PassOneCellDownActionPlay(top->GetHashCode(), SubHash(top.get()), top->getRowCol(),
                                              cell1->getRowCol(), moveTime);
        top->SetCurItemStatus(GameItemStatus::HalfStable);
        stable->delay(moveTime, [top, cell1] {
            Land(top, cell1, true);
            top->onFallEnd();
        });
    }
};

}  // namespace

// The number given to each handler is its place in the pass, lowest first. Types that share 7 or
// 10 keep the order in which they were added. NewBalloonMap and NewBalloon yield the same handler
// name, so a level with both gets one handler. A type without stable behaviour gives null, which
// addStableHandleByItemType ignores.
std::unique_ptr<StableHandler> MakeStableHandler(ItemType type) {
    switch (type) {
        case ItemType::BetterFireflyCan: return std::make_unique<FireflyStableHandler>();
        case ItemType::CloudMap: return std::make_unique<CloudMapItemStableHandler>();
        case ItemType::Strawberry: return std::make_unique<GameItemStableHandler>(type, 3);
        case ItemType::BetterStrawberry: return std::make_unique<GameItemStableHandler>(type, 4);
        case ItemType::WindMill: return std::make_unique<GameItemStableHandler>(type, 6);
        case ItemType::Mushroom: return std::make_unique<MushroomItemStableHandler>(type, 7);
        case ItemType::FishTank: return std::make_unique<GameItemStableHandler>(type, 8);
        case ItemType::WaterMap: return std::make_unique<WaterMapItemStableHandler>();
        case ItemType::Snail:
        case ItemType::TreeHoleHorizontal:
        case ItemType::TreeHoleVertical: return std::make_unique<MushroomItemStableHandler>(type, 10);
        case ItemType::ShootingBox:
        case ItemType::LightBox:
        case ItemType::Lamp: return std::make_unique<GameItemUseStepStableHandler>(type, 10);
        case ItemType::NewBalloonMap:
        case ItemType::NewBalloon: return std::make_unique<NewBalloonUpStableHandler>();
        case ItemType::Owl: return std::make_unique<OwlUpStableHandler>();
        default: return nullptr;
    }
}

// ---- StableState ----------------------------------------------------------------

StableState::StableState() : BaseState(StateName::StableState) {}

StableState::~StableState() {
    // The subscription calls back into this object, so it has to go before the handlers do. Token
    // 0 means nothing was subscribed.
    if (GameLogic* level = StableStateLevel(); level != nullptr && useStepToken_ != 0) level->gameEvents.onUseStep.remove(useStepToken_);
}

void StableState::addStableHandleByItemType(ItemType type) {
    std::unique_ptr<StableHandler> handler = MakeStableHandler(type);
    if (handler) addStableHandle(std::move(handler));
}

void StableState::addStableHandle(std::unique_ptr<StableHandler> handler) {
    const std::string name = handler->name();
    if (std::find(stableHandlersStringList.begin(), stableHandlersStringList.end(), name) !=
        stableHandlersStringList.end())
        return;
    stableHandlers.push_back(std::move(handler));
    // Equal run indices keep their registration order, so replays rebuild the same list.
    std::stable_sort(stableHandlers.begin(), stableHandlers.end(),
                     [](const auto& a, const auto& b) { return a->runIndex < b->runIndex; });
    stableHandlersStringList.push_back(name);
    // Flags are matched to handlers by index, so they must be rebuilt after the sort has moved
    // handlers. This resets the flags of all handlers, not just the new one.
    initHasRunMap();
    GameLogic* level = StableStateLevel();
    if (level != nullptr && useStepToken_ == 0) {
        // One subscription, made with the first handler, serves all of them, including those added
        // later, since it walks the list at the time of the event.
        useStepToken_ = level->gameEvents.onUseStep.add([this] {
            for (auto& h : stableHandlers) h->onUseStep();
        });
    }
}

void StableState::initHasRunMap() {
    GameLogic* level = StableStateLevel();
    // While the level is being set up there is no current state, and OneTime handlers start as
    // already run, so they do not fire before something refreshes them. A handler added during
    // play clears all flags, so each gets a turn.
    const bool setUp = level == nullptr || level->fsm.currentState() == nullptr;
    hasRunMap.assign(stableHandlers.size(), false);
    for (std::size_t i = 0; i < stableHandlers.size(); ++i)
        hasRunMap[i] = setUp && stableHandlers[i]->runType == StableHandlerRunType::OneTime;
}

bool StableState::needEnter() {
    if (DataBuffStreamsManager::Instance().CanExeStableEffect()) return true;
    GameLogic* level = StableStateLevel();
    for (std::size_t i = 0; i < stableHandlers.size(); ++i) {
        // A false flag means a handler still has a turn due, or is an EveryTime handler whose last
        // run changed something.
        if (!hasRunMap[i]) return true;
        if (stableHandlers[i]->forceEnter(level)) return true;
    }
    return false;
}

void StableState::enter() {
    stableIndex = 0;
    DataBuffStreamsManager& queue = DataBuffStreamsManager::Instance();
    // This opens the way to fall-and-match: updateLogic leaves the state only when the flag is
    // set.
    queue.onAllEnd = [this] { setCanToFallMatch(true); };
    BaseState::enter();
    queue.OnStableStateEnter();
    canToFallMatch = false;
    runStableHandleEnd = false;
}

void StableState::updateLogic() {
    // Pending actions hold back both the handlers and the change of state, so nothing starts on a
    // board that is still moving.
    if (hasAction()) return;
    GameLogic* level = StableStateLevel();
    if (canToFallMatch) {
        if (level != nullptr) level->fsm.toFallMatch();
        return;
    }
    runStableHandle();
    // The handler pass is over, so listeners are told first and then the queue, whose all-end
    // callback lets a later update move on.
    if (runStableHandleEnd) {
        if (level != nullptr) level->gameEvents.onStableStateEnd();
        DataBuffStreamsManager::Instance().CallbackOldStableEnd();
    }
}

void StableState::runStableHandle() {
    const int32_t n = static_cast<int32_t>(stableHandlers.size());
    while (stableIndex < n) {
        const std::size_t i = static_cast<std::size_t>(stableIndex);
        // The raw pointer stays good even if run() adds handlers, because the list moves the
        // owning pointers and not the objects they own.
        StableHandler* h = stableHandlers[i].get();
        // Only OneTime handlers are skipped by their flag; EveryTime handlers run on each pass,
        // and their flag matters to needEnter alone.
        if (h->runType == StableHandlerRunType::OneTime && hasRunMap[i]) {
            ++stableIndex;
            continue;
        }
        const bool changed = h->run();
        // A handler registered by that run reorders the list; find this one again.
        const auto it = std::find_if(stableHandlers.begin(), stableHandlers.end(),
                                     [h](const auto& p) { return p.get() == h; });
        const std::size_t at = static_cast<std::size_t>(it - stableHandlers.begin());
        // An EveryTime handler that changed something gets false and is due again; in the other
        // three cases the flag becomes true.
        hasRunMap[at] = !(changed && h->runType == StableHandlerRunType::EveryTime);
        if (changed) {
            // A change ends the pass so the board can fall and match first. Take OneTime handlers
            // at 5, 7 and 10, all due: if 5 changes something, its flag turns true and 7 and 10
            // stay due, so needEnter brings the state back, and the new pass skips 5 and starts
            // with 7.
            stableIndex = static_cast<int32_t>(stableHandlers.size());
            break;
        }
        stableIndex = static_cast<int32_t>(at) + 1;
    }
    runStableHandleEnd = true;
}

// Makes each handler due again, the OneTime ones included, and resets the queue's stable state
// with them.
void StableState::refreshHandler() {
    DataBuffStreamsManager::Instance().ResetStableState();
    std::fill(hasRunMap.begin(), hasRunMap.end(), false);
}

void StableState::refreshHandlerOnToolState() {
    // Here true means skip: only handlers that ask to run after a tool become due, and the others
    // count as done.
    for (std::size_t i = 0; i < stableHandlers.size(); ++i) hasRunMap[i] = !stableHandlers[i]->onToolStateNeedRun();
}

}  // namespace Core
