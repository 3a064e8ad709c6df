/*
 * Walks a dog along its path towards the ball on the last cell, spending one hit per step.
 * initPathItems has to run first: it finds the dog and ball, lays the line items and may subscribe
 * to destroyed treats. A treat adds a hit to a dog that can take one, and the stable phase starts
 * MoveLogic. MoveStep and afterStep then lead back to MoveLogic until the hits run out or the ball
 * is reached. DoDestroy ends the dog, and once no dog is left unfinished the remaining treats are
 * destroyed.
 */
#include "match3/effects/groups/dog_item_group.h"

#include <algorithm>

#include "match3/board/hit_manager.h"
#include "match3/board/level_mode.h"
#include "match3/board/view_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/items/game_item.h"

namespace Core {

namespace {

// Reflects from through at, giving the cell on the opposite side: at (2,3) with from (2,4) yields
// (2,2). It stands in for the missing neighbour at a path end.
RowCol DogItemGroupMirror(RowCol at, RowCol from) { return RowCol(2 * at.row - from.row, 2 * at.col - from.col); }

}  // namespace

void DogItemGroup::Init(const ItemGroupInitData& data) {
    if (data.record == nullptr || !data.record->path || data.record->path->empty()) return;
    pathData = data.record;
    initPathItems(*data.record->path);
}

// A path of one cell has nothing to mirror and returns that cell. The path must not be empty.
RowCol DogItemGroup::mirroredBefore() const { return path.size() > 1 ? DogItemGroupMirror(path[0], path[1]) : path[0]; }
RowCol DogItemGroup::mirroredAfter() const {
    return path.size() > 1 ? DogItemGroupMirror(path.back(), path[path.size() - 2]) : path.back();
}

void DogItemGroup::initPathItems(std::span<const RowCol> cells) {
    logic = GameLogic::Instance;
    isDestroyedAllTreats = false;
    path.assign(cells.begin(), cells.end());
    currentPathIndex = 0;
    isDestroy = IsEnd = isMoving = false;
    if (path.empty() || logic == nullptr) return;

    GameCell* first = groups::CellAt(logic, path.front());
    dogItem = first != nullptr ? first->item() : nullptr;
    if (dogItem != nullptr) dogItem->InitGroup(this);
    // A wrong item at either end is logged and its pointer cleared. The group stays in place, but
    // isDog or isDogEnd then answers false.
    if (dogItem == nullptr || dogItem->itemType != ItemType::Dog) {
        Match3LogBridge::LogError("Dog 配置错误");
        dogItem = nullptr;
    }
    dogGuid_ = dogItem != nullptr ? dogItem->GetHashCode() : 0;
    GameCell* last = groups::CellAt(logic, path.back());
    dogEndItem = last != nullptr ? last->item() : nullptr;
    if (dogEndItem != nullptr) dogEndItem->InitGroup(this);
    if (dogEndItem == nullptr || dogEndItem->itemType != ItemType::DogBall) {
        Match3LogBridge::LogError("Dog 配置错误");
        dogEndItem = nullptr;
    }
    dogEndGuid_ = dogEndItem != nullptr ? dogEndItem->GetHashCode() : 0;

    const std::size_t n = path.size();
    // A path of one cell gets no line. Cells that already carry a line are skipped and do not
    // enter the lists either.
    for (std::size_t i = 0; i < n && n > 1; ++i) {
        GameCell* cell = groups::CellAt(logic, path[i]);
        if (cell == nullptr || !cell->isUsed() || cell->getItemByType(ItemType::DogLine) != nullptr) continue;
        if (!GroupMemberMakers::dogLine) break;
        RowCol previous, next;
        bool isStart = false;
        if (i == 0) {
            previous = mirroredBefore(), next = path[1], isStart = true;
        } else if (i + 1 < n) {
            previous = path[i - 1], next = path[i + 1];
        } else {
            previous = mirroredAfter(), next = path[n - 2], isStart = true;
        }
        std::shared_ptr<Item> line = GroupMemberMakers::dogLine(path[i], previous, next, isStart);
        if (line == nullptr) continue;
        cell->addItem(line.get());
        // The end cells get a line but are not listed: five fresh cells give five lines and three
        // entries. Both lists share their indices, so they must grow and shrink together.
        if (i > 0 && i + 1 < n) {
            pathMapList.push_back(line.get());
            pathMapCells.push_back(path[i]);
        }
    }

    // The group of the level's last dog record listens for every dog.
    const LevelData* level = logic->levelData;
    // One listener serves the whole level, because onGameItemCollect itself goes through the dog
    // groups; a second one would offer the same treat again. The last record is recognised by its
    // first path cell.
    if (level != nullptr && !level->dogs.empty() && dogItem != nullptr) {
        const auto& lastDog = level->dogs.back();
        const RowCol at = lastDog.path.empty() ? RowCol(lastDog.row, lastDog.col) : lastDog.path.front();
        if (at == path.front()) {
            alive_ = std::make_shared<bool>(true);
            std::weak_ptr<bool> alive = alive_;
            logic->gameEvents.onItemDestroy.add([this, alive](Item* item) {
                if (alive.lock()) onGameItemCollect(item);
            });
        }
    }
    SetDogDir();
}

void DogItemGroup::OnDestroy() { alive_.reset(); }

bool DogItemGroup::dogStanding() const {
    // The index is checked before the board is read. True means that the dog is still on the cell
    // where the walk believes it to be.
    if (dogItem == nullptr || currentPathIndex < 0 || currentPathIndex >= static_cast<int32_t>(path.size())) return false;
    GameCell* cell = groups::CellAt(logic, path[static_cast<std::size_t>(currentPathIndex)]);
    return cell != nullptr && isDog(cell->item());
}

bool DogItemGroup::isDog(const Item* item) const {
    // The address alone could match a later item created in the same place, so the type and the
    // stored hash code must agree too.
    return dogItem != nullptr && item == dogItem && item->itemType == ItemType::Dog && item->GetHashCode() == dogGuid_;
}

Dir DogItemGroup::GetDogDir() const {
    if (path.size() < 2) return Dir::None;
    const auto c = static_cast<std::size_t>(std::clamp(currentPathIndex, 0, static_cast<int32_t>(path.size()) - 1));
    if (c + 1 < path.size()) return DirUtility::GetToTargetAroundDir(path[c], path[c + 1]);
    // On the last cell there is no next one, so the direction of the step that led there is kept.
    return DirUtility::GetToTargetAroundDir(path[c - 1], path[c]);
}

Dir DogItemGroup::GetDogEndDir() const {
    if (path.size() < 2) return Dir::None;
    return DirUtility::GetToTargetAroundDir(path[path.size() - 2], path.back());
}

// Passes the cell behind, the current cell and the cell ahead, with a mirrored cell at the ends.
// On the last cell the neighbour comes third: for (0,0), (0,1), (0,2) at index 2 the dog gets
// (0,3), (0,2), (0,1).
void DogItemGroup::SetDogDir() {
    auto* dog = dynamic_cast<IDogItem*>(dogItem);
    if (dog == nullptr || path.empty()) return;
    const int32_t last = static_cast<int32_t>(path.size()) - 1;
    const int32_t c = std::clamp(currentPathIndex, 0, last);
    if (last == 0) {
        dog->SetDirCells(path[0], path[0], path[0]);
    } else if (c == 0) {
        dog->SetDirCells(mirroredBefore(), path[0], path[1]);
    } else if (c == last) {
        dog->SetDirCells(mirroredAfter(), path[static_cast<std::size_t>(last)],
                         path[static_cast<std::size_t>(last - 1)]);
    } else {
        const auto i = static_cast<std::size_t>(c);
        dog->SetDirCells(path[i - 1], path[i], path[i + 1]);
    }
}

bool DogItemGroup::CanHit() const {
    if (isDestroy || !isDog(dogItem)) return false;
    GameCell* cell = dogItem->getCell();
    if (cell == nullptr || cell->isHasCoverGameItem() || cell->isHidden()) return false;
    // The listed inner cells plus the ball bound the number of waiting hits. With three cells left
    // a hitCount of 3 still admits one more hit, and 4 does not.
    return static_cast<int32_t>(pathMapList.size()) >= hitCount;
}

bool DogItemGroup::TryAddHitCount() {
    if (!CanHit()) return false;
    AddHit();
    return true;
}

bool DogItemGroup::IsCompleteAndWaitDead() {
    return isDestroy || static_cast<int32_t>(pathMapList.size()) < hitCount;
}

void DogItemGroup::onGameItemCollect(Item* item) {
    if (item == nullptr || item->itemType != ItemType::DogTreats || logic == nullptr) return;
    const std::vector<ItemGroup*>* dogs =
        logic->itemGroups != nullptr ? logic->itemGroups->GetItemGroupByGroupType(EItemGroup::EIGDog) : nullptr;
    if (dogs == nullptr) return;
    for (ItemGroup* g : *dogs) {
        auto* dog = dynamic_cast<DogItemGroup*>(g);
        // A dog that cannot take the hit is passed over, so the treat goes to the next one in
        // group order.
        if (dog == nullptr || !dog->TryAddHitCount()) continue;
        const RowCol at = dog->path[static_cast<std::size_t>(dog->currentPathIndex)];
        item->viewDatabases.AddValue(ViewDatabasesKey::CollectFlyTargetRow, at.row);
        item->viewDatabases.AddValue(ViewDatabasesKey::CollectFlyTargetCol, at.col);
        item->setFirstCustomData(1);
        logic->logicRunner.delay(0.4f, [dog] {
            // The dog may have left its cell during the 0.4 seconds, so its place is checked again
            // before the pulse.
            if (!dog->dogStanding()) return;
            dog->dogItem->setFirstCustomData(1);
            dog->dogItem->setFirstCustomData(0);
        });
        return;
    }
}

void DogItemGroup::StableEffect() {
    // The phase is marked as ended at once although the walk continues on timers; isMoving keeps a
    // later phase from starting a second walk.
    m_StableExeState = StableExeState::ESESExeEnd;
    if (!isMoving) MoveLogic();
}

void DogItemGroup::MoveLogic() {
    if (isDestroy) return;
    if (!dogStanding()) {
        isMoving = false;
        return;
    }
    // With no hits left the dog settles into its default stage. This is where a walk normally
    // rests until new treats arrive.
    if (hitCount < 1) {
        dogItem->setItemStage(ItemStage::DefaultStage);
        SetDogDir();
        groups::Pulse(dogItem, ItemState::Init);
        return;
    }
    isMoving = true;
    // The hit is paid before the step, so a step that cannot be walked costs one as well. The
    // target is the nearest inner cell still listed, or the ball's cell when none is.
    hitCount -= 1;
    MoveStep(!pathMapCells.empty() ? pathMapCells.front() : path.back());
}

void DogItemGroup::afterStep() {
    isMoving = false;
    MoveLogic();
}

void DogItemGroup::MoveStep(RowCol target) {
    // The target leaves both lists at the start of the step, which lowers the limit in CanHit
    // along with the hit just spent. The ball's cell is not listed, so that last step removes
    // nothing.
    for (std::size_t i = 0; i < pathMapCells.size(); ++i) {
        if (pathMapCells[i] != target) continue;
        pathMapCells.erase(pathMapCells.begin() + static_cast<std::ptrdiff_t>(i));
        pathMapList.erase(pathMapList.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    GameCell* to = groups::CellAt(logic, target);
    if (to != nullptr && isDogEnd(to->item())) {
        DoDestroy();
        return;
    }
    const RowCol from = path[static_cast<std::size_t>(currentPathIndex)];
    GameCell* cur = groups::CellAt(logic, from);
    // The direction is set before the index advances, so the dog is told the neighbours of the
    // cell it is leaving.
    SetDogDir();
    dogItem->setItemStage(ItemStage::TriggerStage);
    dogItem->setItemStage(ItemStage::DefaultStage);
    currentPathIndex = std::min(currentPathIndex + 1, static_cast<int32_t>(path.size()) - 1);

    // Nothing to walk onto: the step is spent and the walk goes on.
    if (to == nullptr || cur == nullptr || !to->isUsed() || to->getItemByType(ItemType::DogLine) == nullptr) {
        // This call runs straight back into MoveLogic without a timer. The recursion ends because
        // each round has spent a hit.
        afterStep();
        return;
    }
    HitManager::execHitInfoToBorder(3003, from, groups::CatHit(), static_cast<int32_t>(GameLogic::GetDirByCells(from, target)),
                                    HitManager::GenHitGuid());
    // Both cells are held against falls and splitting for the length of the step. Each hold is
    // released once in the inner callback below, and the pairs must stay balanced.
    cur->forbidAdd();
    to->forbidAdd();
    cur->forbidSplitCell();
    to->forbidSplitCell();
    // The step is cut in two: the target cell is hit at half of moveTime, and the swap follows
    // after the other half.
    groups::After(logic, moveTime * 0.5f, [this, cur, to, target] {
        HitManager::execHitInfo(3003, target, groups::CatHit(), HitManager::GenHitGuid());
        // Another dog's ball: no swap, but the holds go and the walk goes on.
        const bool swap = to->getItemByType(ItemType::DogBall) == nullptr;
        groups::After(logic, swap ? moveTime * 0.5f : 0.0f, [this, cur, to, swap] {
            // The dog may be gone by now, in which case the swap is left out. The holds are still
            // released and the walk continues, so the cells do not stay locked.
            if (swap && isDog(cur->item())) {
                ViewBridge::SwapItemsViewActionPlay(cur, to);
                GameCell::SwapItem(cur, to);
            }
            cur->forbidSub();
            to->forbidSub();
            cur->enableSplitCell();
            to->enableSplitCell();
            afterStep();
        });
    });
}

DogBallItem* DogItemGroup::ball() const {
    if (path.empty() || logic == nullptr) return nullptr;
    GameCell* last = groups::CellAt(logic, path.back());
    Item* there = last != nullptr ? last->item() : nullptr;
    return isDogEnd(there) ? dynamic_cast<DogBallItem*>(there) : nullptr;
}

// Returns a buffer that the next call refills, so the reference must not be kept across calls. For
// five cells with the dog at index 1 it holds the cells at 2 and 3; both ends are left out.
const std::vector<RowCol>& DogItemGroup::remainingLine() const {
    remaining_.clear();
    const auto n = static_cast<int32_t>(path.size());
    for (int32_t i = std::max(currentPathIndex + 1, 1); i < n - 1; ++i)
        remaining_.push_back(path[static_cast<std::size_t>(i)]);
    return remaining_;
}

bool DogItemGroup::isDogEnd(const Item* item) const {
    return dogEndItem != nullptr && item == dogEndItem && item->itemType == ItemType::DogBall &&
           item->GetHashCode() == dogEndGuid_;
}

void DogItemGroup::DoDestroy() {
    if (isDestroy) return;
    // Set before the timer starts, so further hits and steps are refused while the final move
    // plays.
    isDestroy = true;
    // The value is 1 only while the stages are switched, and -1 afterwards.
    dogItem->setThirdlyCustomData(1);
    SetDogDir();
    dogItem->setItemStage(ItemStage::TriggerStage);
    dogItem->setItemStage(ItemStage::DefaultStage);
    dogItem->setThirdlyCustomData(-1);
    if (dogEndItem != nullptr) ViewBridge::DogBallCollectViewCommandPlay(dogEndGuid_);
    GameCell* dogCell = dogItem->getCell();
    GameCell* ballCell = groups::CellAt(logic, path.back());
    // Both cells are blocked for the same moveTime after which the callback removes the dog.
    if (dogCell != nullptr) dogCell->temporaryForbid(moveTime);
    if (ballCell != nullptr) ballCell->temporaryForbid(moveTime);
    groups::After(logic, moveTime, [this] {
        // The index was not advanced for the step onto the ball, so the dog is looked for on the
        // cell before it.
        if (dogStanding()) {
            bool collect = false;
            if (logic->levelMode != nullptr)
                for (const Target& t : logic->levelMode->getCurrTargets()) collect = collect || t.id == DogTarget;
            if (collect) groups::Pulse(dogItem, ItemState::OnFly);
            dogItem->setItemStage(ItemStage::DefaultStage);
            groups::DestroyMember(dogItem, groups::CatHit());
        }
        // Must precede the scan below: if this dog's ball is still on the board, its own group
        // would otherwise count as unfinished and the treats would stay.
        IsEnd = true;
        isMoving = false;
        if (logic->levelData != nullptr) {
            for (const auto& record : logic->levelData->dogs) {
                if (record.path.empty()) continue;
                Item* ball = groups::ItemAt(logic, record.path.back(), ItemType::DogBall);
                auto* owner = ball != nullptr ? dynamic_cast<DogItemGroup*>(ball->m_itemGroup()) : nullptr;
                // One unfinished dog is enough to keep the treats. A record whose ball is no
                // longer found does not hold them back.
                if (owner != nullptr && !owner->IsEnd) return;
            }
        }
        DestroyAllTreats();
    });
}

void DogItemGroup::DestroyAllTreats() {
    // The flag belongs to this group and makes a repeated call do nothing.
    if (isDestroyedAllTreats) return;
    isDestroyedAllTreats = true;
    const HitProperty effect(HitSource::EffectHit, ColorType::None, HitSource::None, -1);
    // Both bounds are inclusive, and cells without an item are passed over.
    for (int32_t r = logic->matchMinRow; r <= logic->matchMaxRow; ++r)
        for (int32_t c = logic->matchMinCol; c <= logic->matchMaxCol; ++c) {
            GameCell* cell = logic->getCell(r, c);
            GameItem* item = cell != nullptr ? cell->item() : nullptr;
            if (item != nullptr && item->itemType == ItemType::DogTreats) groups::DestroyMember(item, effect);
        }
}

}  // namespace Core
