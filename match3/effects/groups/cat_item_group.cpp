/*
 * Collects hits as pending steps and spends them later in a chain of timed actions. OnHit counts a
 * step and lights up the line ahead; StableEffect starts the walk, MoveStep makes the hits of one
 * step, Arrive moves the cat, and a last timer calls MoveStep again until thisRoundHittedNum is
 * used up. isMoving lets just one step run at a time. The cat is held by raw pointer, so OnHit and
 * MoveStep ask catStanding before they use it.
 */
#include "match3/effects/groups/cat_item_group.h"

#include <algorithm>

#include "match3/board/hit_manager.h"
#include "match3/board/view_bridge.h"
#include "match3/items/game_item.h"

namespace Core {

void CatItemGroup::Init(const ItemGroupInitData& data) {
    if (data.record == nullptr || !data.record->path || data.record->path->empty()) return;
    pathData = data.record;
    initPathItems(*data.record->path);
}

void CatItemGroup::initPathItems(std::span<const RowCol> cells) {
    logic_ = GameLogic::Instance;
    path.assign(cells.begin(), cells.end());
    isMoving = isDead = hasGetBall = false;
    currentPathIndex = 0;
    if (path.empty() || logic_ == nullptr) return;
    if (GameCell* first = groups::CellAt(logic_, path.front()); first != nullptr && first->item() != nullptr) {
        first->item()->InitGroup(this);
        if (first->item()->itemType == ItemType::Cat) _catItem = first->item();
    }
    SetCat(0);
    _waterHalfLineLogicExtHandler = std::make_unique<WaterHalfLineLogicExtHandler>();
    _waterHalfLineLogicExtHandler->SetExtraParams(&waterParam_);
    const std::size_t n = path.size();
    if (GameCell* last = groups::CellAt(logic_, path.back()); last != nullptr && last->item() != nullptr && n > 1 &&
                                                               last->item()->itemType == ItemType::CatBall) {
        last->item()->InitGroup(this);
        // Index of the cell before the ball: 2 for a path of four cells.
        if (auto* ball = dynamic_cast<ICatBallItem*>(last->item())) ball->setLastRowCol(static_cast<int32_t>(n) - 2);
    }
    // Lays lines on the inner cells only, 1 and 2 in a path of four; the two ends get none.
    for (std::size_t j = 1; j + 1 < n; ++j) {
        GameCell* cell = groups::CellAt(logic_, path[j]);
        if (cell == nullptr || !cell->isUsed() || cell->getItemByType(ItemType::CatLineMap) != nullptr) continue;
        if (!GroupMemberMakers::catLine) break;
        std::shared_ptr<Item> line = GroupMemberMakers::catLine(path[j], path[j - 1], path[j + 1]);
        if (line == nullptr) continue;
        cell->addItem(line.get());
        pathMapList.push_back(line.get());
    }
}

bool CatItemGroup::catStanding() const {
    if (_catItem == nullptr || path.empty()) return false;
    const auto i = static_cast<std::size_t>(std::clamp(currentPathIndex, 0, static_cast<int32_t>(path.size()) - 1));
    // A step raises currentPathIndex before the cat changes cells, so for a while the cat still
    // stands one cell back. Pointers are compared without reading through _catItem.
    for (std::size_t k : {i, i > 0 ? i - 1 : i}) {
        GameCell* cell = groups::CellAt(logic_, path[k]);
        if (cell != nullptr && cell->item() == _catItem) return true;
    }
    return false;
}

void CatItemGroup::SetCat(int32_t index) {
    if (_catItem == nullptr || path.size() < 2) return;
    const int32_t last = static_cast<int32_t>(path.size()) - 1;
    const auto i = static_cast<std::size_t>(std::clamp(index, 0, last));
    // The last cell has no successor, so there the cat keeps the direction in which it entered.
    // The size check above makes i - 1 valid.
    const Dir d = i + 1 < path.size() ? DirUtility::GetToTargetAroundDir(path[i], path[i + 1])
                                      : DirUtility::GetToTargetAroundDir(path[i - 1], path[i]);
    if (auto* cat = dynamic_cast<ICatItem*>(_catItem)) cat->SetDirection(d);
    _catItem->setFirstCustomData(static_cast<int32_t>(d));
}

int32_t CatItemGroup::GetRemainCanHitCount() const {
    // Cells still ahead plus steps pending: on a path of four cells at index 0, four hits give 3 +
    // 4 = 7.
    return (static_cast<int32_t>(path.size()) - 1 - currentPathIndex) + thisRoundHittedNum;
}

void CatItemGroup::OnHit(HitProperty) {
    if (isDead) return;
    thisRoundHittedNum += 1;
    if (catStanding()) _catItem->setLevel(GetRemainCanHitCount());
    SetLineGrow();
}

void CatItemGroup::SetLineGrow() {
    if (path.empty()) return;
    const int32_t end = std::min(currentPathIndex + thisRoundHittedNum, static_cast<int32_t>(path.size()) - 1);
    for (int32_t i = currentPathIndex; i <= end; ++i) {
        // With two steps pending at index 0, cell 1 is first set to 0, then to 1 when the loop
        // reaches cell 2, which stays at 0. Of the cells ahead, only the farthest one reached ends
        // at 0.
        if (i > currentPathIndex + 1) SetCatLineGrow(path[static_cast<std::size_t>(i - 1)], 1);
        SetCatLineGrow(path[static_cast<std::size_t>(i)], 0);
        if (groups::ItemAt(logic_, path[static_cast<std::size_t>(i)], ItemType::CatBall) != nullptr)
            SetCatBallGrow(path[static_cast<std::size_t>(i)]);
    }
}

void CatItemGroup::SetCatLineGrow(RowCol cell, int32_t isAll) {
    Item* line = groups::ItemAt(logic_, cell, ItemType::CatLineMap);
    if (line == nullptr) return;
    line->setItemState(ItemState::OnSelected);
    line->setFirstCustomData(isAll);
    line->setItemState(ItemState::None);
}

void CatItemGroup::SetCatBallGrow(RowCol cell) {
    Item* ball = groups::ItemAt(logic_, cell, ItemType::CatBall);
    if (ball == nullptr) return;
    hasGetBall = true;
    ball->setItemState(ItemState::OnSelected);
}

void CatItemGroup::StableEffect() {
    // Marked as ended at once although the walk goes on by timers; until RefreshStatus,
    // CanExeStableEffect refuses another start.
    m_StableExeState = StableExeState::ESESExeEnd;
    if (thisRoundHittedNum <= 0) return;
    // A new water effect for this walk.
    if (_waterHalfLineLogicExtHandler != nullptr) _waterHalfLineLogicExtHandler->SwapItem(_catItem, nullptr);
    MoveStep();
}

void CatItemGroup::MoveStep() {
    if (isDead) {
        if (!isMoving && catStanding()) _catItem->setItemStage(ItemStage::DefaultStage);
        return;
    }
    if (isMoving || !catStanding()) return;
    if (thisRoundHittedNum < 1) {
        _catItem->setItemStage(ItemStage::DefaultStage);
        SetCat(currentPathIndex);
        groups::Pulse(_catItem, ItemState::Init);
        return;
    }
    // The step is spent before the way is checked. If the way is blocked, the step is lost, the
    // cat stays and the steps left wait for the next StableEffect.
    thisRoundHittedNum -= 1;
    _catItem->setItemStage(ItemStage::TriggerStage);
    isMoving = true;
    if (currentPathIndex + 1 >= static_cast<int32_t>(path.size())) {
        isMoving = false;
        return;
    }
    const RowCol from = path[static_cast<std::size_t>(currentPathIndex)];
    const RowCol to = path[static_cast<std::size_t>(currentPathIndex + 1)];
    GameCell* cur = groups::CellAt(logic_, from);
    GameCell* next = groups::CellAt(logic_, to);
    if (cur == nullptr || next == nullptr || !next->isUsed() ||
        (next->getItemByType(ItemType::CatLineMap) == nullptr && next->getItemByType(ItemType::CatBall) == nullptr)) {
        isMoving = false;
        return;
    }
    if (_waterHalfLineLogicExtHandler != nullptr) _waterHalfLineLogicExtHandler->BeforeHitCell(next);
    SetCat(currentPathIndex);
    groups::Pulse(_catItem, ItemState::OnFly);
    currentPathIndex += 1;

    const int32_t border = static_cast<int32_t>(GameLogic::GetDirByCells(from, to));
    groups::After(logic_, groups::FramesToTime(2), [from, border] {
        HitManager::execHitInfoToBorder(3003, from, groups::CatHit(), border, HitManager::GenHitGuid());
    });
    const float moveTime = groups::CustomTime(ItemType::Cat, "CatMoveTime");
    const float destroyTime = groups::CustomTime(ItemType::Cat, "CatDestroyItemTime");
    HitManager::execHitInfo(3001, from, groups::CatHit(), HitManager::GenHitGuid());
    // The cell ahead is hit nine frames before arrival. At 60 frames a second and a moveTime of
    // 0.2 s, that is 0.05 s after the start.
    groups::After(logic_, moveTime - groups::FramesToTime(9),
                  [to] { HitManager::execHitInfo(3003, to, groups::CatHit(), HitManager::GenHitGuid()); });
    groups::After(logic_, moveTime, [this, cur, next, destroyTime] { Arrive(cur, next, destroyTime); });
    cur->temporaryForbid(moveTime);
    next->temporaryForbid(moveTime);
    next->temporaryForbidSplitCell(moveTime);
}

void CatItemGroup::Arrive(GameCell* cur, GameCell* next, float destroyTime) {
    if (Item* ball = next->getItemByType(ItemType::CatBall); ball == nullptr) {
        SwapPosition(cur, next);
    } else {
        isDead = true;
        groups::DestroyMember(ball, groups::CatHit());
        if (cur->item() == _catItem) {
            // The cell held the cat's last owner.
            std::shared_ptr<Item> keep = _catItem->self();
            cur->removeItem(_catItem, false);
            _catItem->setRow(next->row);
            _catItem->setCol(next->col);
            next->addItem(_catItem);
            groups::Pulse(_catItem, ItemState::OnRecover);
            Item* cat = _catItem;
            groups::After(logic_, destroyTime, [next, cat] {
                // The cat may have gone by other means, so the pointer is compared with the cell's
                // item before it is used.
                if (next->item() == cat) groups::DestroyMember(cat, groups::CatHit());
            });
        }
        next->temporaryForbid(destroyTime);
    }
    // Fifteen frames outlast the eight that SwapPosition waits. With a wait shorter than those
    // eight, the next step would begin while the cat still stood in its old cell.
    groups::After(logic_, groups::FramesToTime(15), [this, next] {
        DestroyLineMap(next);
        isMoving = false;
        MoveStep();
    });
}

void CatItemGroup::SwapPosition(GameCell* cur, GameCell* next) {
    ViewBridge::SwapItemsViewActionPlay(cur, next);
    // The view starts first and the board follows eight frames later; falls are barred in both
    // cells meanwhile, so the swap finds the same pieces.
    groups::After(logic_, groups::FramesToTime(8), [cur, next] { GameCell::SwapItem(cur, next); });
    cur->temporaryForbidFall(groups::FramesToTime(8));
    next->temporaryForbidFall(groups::FramesToTime(8));
    next->temporaryForbidSplitCell(groups::FramesToTime(8));
}

void CatItemGroup::DestroyLineMap(GameCell* next) {
    Item* line = next->getItemByType(ItemType::CatLineMap);
    if (line == nullptr) return;
    // The line leaves the list before it is destroyed, so pathMapList keeps no pointer to it. On a
    // cell without a line, such as the ball's, nothing happens.
    pathMapList.erase(std::remove(pathMapList.begin(), pathMapList.end(), line), pathMapList.end());
    groups::DestroyMember(line, groups::CatHit());
}

}  // namespace Core
