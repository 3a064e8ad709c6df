/*
 * Pulls two magnets towards each other along a line of cells, paid for by steps that hits add to
 * lStep and rStep. Run spends a step for each idle side and starts a Move, which changes the board
 * at once and calls Run again after MoveTime, so steps earned meanwhile are worked off in turn.
 * linePath and pathMapList run in parallel and must change together, because Move uses one index
 * for both. When the line is empty and both sides are idle, Run ends in DoDestroy.
 */
#include "match3/effects/groups/magnet_group.h"

#include <algorithm>

#include "match3/board/view_bridge.h"
#include "match3/items/game_item.h"

namespace Core {

namespace {

// The direction is stored before the state pulse, so whatever reacts to OnGen already finds it.
void Face(Item* magnet, RowCol from, RowCol to) {
    if (magnet == nullptr) return;
    const Dir d = DirUtility::GetToTargetAroundDir(from, to);
    magnet->setSecondCustomData(static_cast<int32_t>(d));
    groups::Pulse(magnet, ItemState::OnGen);
}

}  // namespace

void MagnetGroup::Init(const ItemGroupInitData& data) {
    logic = GameLogic::Instance;
    if (data.record == nullptr || !data.record->path || data.record->path->empty()) return;
    pathData = data.record;
    initPathItems(*data.record->path);
}

void MagnetGroup::initPathItems(std::span<const RowCol> path) {
    if (path.size() < 2 || logic == nullptr) return;
    // A line item on the second cell means the path is already laid, so nothing is set up twice.
    if (groups::ItemAt(logic, path[1], ItemType::MagnetMap) != nullptr) return;
    GameCell* first = groups::CellAt(logic, path.front());
    GameCell* last = groups::CellAt(logic, path.back());
    // Both ends must be magnets before anything is changed: join and Move use the result of this
    // cast without a test.
    if (first == nullptr || last == nullptr || dynamic_cast<IMagnetItem*>(first->item()) == nullptr ||
        dynamic_cast<IMagnetItem*>(last->item()) == nullptr)
        return;
    auto join = [&](Item* magnet, bool left, RowCol towards) {
        auto* m = dynamic_cast<IMagnetItem*>(magnet);
        m->setIsLeft(left);
        magnet->InitGroup(this);
        const Dir d = DirUtility::GetToTargetAroundDir(magnet->getRowCol(), towards);
        m->setLastDir(d);
        magnet->setFirstCustomData(left ? 1 : 0);
        magnet->setSecondCustomData(static_cast<int32_t>(d));
    };
    magnetPath.assign(path.begin(), path.end());
    l_magnetItem = first->item();
    r_magnetItem = last->item();
    join(l_magnetItem, true, path[1]);
    join(r_magnetItem, false, path[path.size() - 2]);
    // The two end cells belong to the magnets. Unused cells and cells that already have a line
    // item are skipped, so linePath can be shorter than the path.
    for (std::size_t j = 1; j + 1 < path.size(); ++j) {
        GameCell* cell = groups::CellAt(logic, path[j]);
        if (cell == nullptr || !cell->isUsed() || cell->getItemByType(ItemType::MagnetMap) != nullptr) continue;
        if (!GroupMemberMakers::magnetLine) break;
        std::shared_ptr<Item> line =
            GroupMemberMakers::magnetLine(path[j], path[j - 1], path[j + 1], l_magnetItem, r_magnetItem);
        if (line == nullptr) continue;
        cell->addItem(line.get());
        // The cell is given a plain pointer; this list holds the ownership, and the push to
        // linePath keeps the indices equal.
        pathMapList.push_back(line);
        linePath.push_back(path[j]);
    }
    RefreshMagnetLevel();
}

// Splits the remaining line between the magnets and takes off the steps already queued, down to 0.
// With 5 cells and no steps the left gets 1 + 2 = 3 and the right 2; with one step queued on the
// left it is 2 and 2.
void MagnetGroup::RefreshMagnetLevel() {
    if (l_magnetItem == nullptr || r_magnetItem == nullptr || isDead) return;
    const int32_t n = GetCurPathCount();
    const int32_t left = std::max(n % 2 + n / 2 - lStep, 0);
    int32_t right = std::max(n / 2 - rStep, 0);
    // One remaining cell splits into 1 and 0; the right magnet is then shown with 1 as well.
    if (right < 1 && left == 1) right = 1;
    l_magnetItem->setLevel(left);
    r_magnetItem->setLevel(right);
}

std::vector<RowCol> MagnetGroup::GetNearList() const {
    std::vector<RowCol> out;
    const int32_t n = GetCurPathCount();
    for (int32_t k = 0; k < n / 2 + n % 2; ++k) {
        out.push_back(linePath[static_cast<std::size_t>(k)]);
        // For 5 cells the indices come out as 0, 4, 1, 3, 2; the test keeps the middle one from
        // being added twice.
        if (n - 1 - k != k) out.push_back(linePath[static_cast<std::size_t>(n - 1 - k)]);
    }
    return out;
}

void MagnetGroup::onHit(bool isLeft, HitProperty hitProperty) {
    if (isDead || l_magnetItem == nullptr) return;
    const int32_t earned = hitProperty.hitSource == HitSource::Cat ? GetCurPathCount() : 1;
    (isLeft ? lStep : rStep) += earned;
    // The levels are refreshed while the new steps are still counted, since Run may spend one
    // right away.
    RefreshMagnetLevel();
    Run();
}

const RowCol* MagnetGroup::GetNextCell(bool left) const {
    if (linePath.empty()) return nullptr;
    return left ? &linePath.front() : &linePath.back();
}

void MagnetGroup::faceEachOther() {
    const RowCol l = l_magnetItem->getRowCol(), r = r_magnetItem->getRowCol();
    if (linePath.empty()) {
        Face(l_magnetItem, l, r);
        Face(r_magnetItem, r, l);
    } else {
        Face(l_magnetItem, l, linePath.front());
        Face(r_magnetItem, r, linePath.back());
    }
}

void MagnetGroup::Run() {
    if (isDead || l_magnetItem == nullptr) return;
    if (lStep == 0 && rStep == 0) faceEachOther();
    if (!lIsWork && lStep > 0) {
        // The step is spent even if no line cell is left, so surplus steps run out instead of
        // staying queued.
        lStep -= 1;
        if (const RowCol* next = GetNextCell(true)) {
            lIsWork = true;
            Move(true, *next);
        }
    }
    // The left side was served first and its Move has already shortened linePath. If both sides
    // want the last cell, the left one gets it and this side finds null.
    if (!rIsWork && rStep > 0) {
        rStep -= 1;
        if (const RowCol* next = GetNextCell(false)) {
            rIsWork = true;
            Move(false, *next);
        }
    }
    if (!lIsWork && !rIsWork && linePath.empty()) DoDestroy();
}

// The target comes by value because it is a copy of an element of linePath that is erased below.
void MagnetGroup::Move(bool left, RowCol target) {
    Item* magnet = left ? l_magnetItem : r_magnetItem;
    auto it = std::find(linePath.begin(), linePath.end(), target);
    std::shared_ptr<Item> line;
    if (it != linePath.end()) {
        const auto at = it - linePath.begin();
        line = pathMapList[static_cast<std::size_t>(at)];
        pathMapList.erase(pathMapList.begin() + at);
        linePath.erase(it);
    }
    if (line != nullptr)
        if (GameCell* cell = groups::CellAt(logic, target)) cell->removeItem(line.get(), false);
    RefreshMagnetLevel();
    GameCell* cur = magnet->getCell();
    GameCell* to = groups::CellAt(logic, target);
    // Without a cell on either side there is no timer to wait for, so the side is marked idle
    // again here.
    if (cur == nullptr || to == nullptr) {
        (left ? lIsWork : rIsWork) = false;
        return;
    }
    // Both cells stay locked until the timer below takes off the same two locks.
    cur->forbidAdd();
    to->forbidAdd();
    auto* m = dynamic_cast<IMagnetItem*>(magnet);
    const Dir d = DirUtility::GetToTargetAroundDir(magnet->getRowCol(), target);
    // The combined direction needs the previous one, so it is read before setLastDir overwrites
    // it.
    magnet->setSecondCustomData(static_cast<int32_t>(DirUtility::GetCombineDir(m->GetLastDir(), d)));
    m->setLastDir(d);
    groups::Pulse(magnet, ItemState::OnHit);
    GameCell::SwapItem(cur, to);
    // The board is already swapped; the timer ends the move. Capturing the line item keeps it
    // alive after its removal from pathMapList, until its view is removed by hash.
    groups::After(logic, groups::CustomTime(ItemType::Magnet, "MoveTime"), [this, left, line, cur, to] {
        if (line != nullptr) ViewBridge::RemoveItemView(line->GetHashCode());
        cur->forbidSub();
        to->forbidSub();
        (left ? lIsWork : rIsWork) = false;
        Run();
    });
}

void MagnetGroup::DoDestroy() {
    if (isDead) return;
    // From here on onHit and Run return at once, so the closing flight starts a single time.
    isDead = true;
    lIsWork = rIsWork = false;
    GameCell* lc = l_magnetItem->getCell();
    GameCell* rc = r_magnetItem->getCell();
    if (lc == nullptr || rc == nullptr) return;
    lc->forbidFallAdd();
    rc->forbidFallAdd();
    const Point a = logic->getXY(lc->row, lc->col), b = logic->getXY(rc->row, rc->col);
    // The meeting point is halfway between the cells: x of 1 and 3 gives 2. It is stored on the
    // left magnet, before the OnFly pulse.
    l_magnetItem->viewDatabases.AddValue(ViewDatabasesKey::X, (a.x + b.x) * 0.5f);
    l_magnetItem->viewDatabases.AddValue(ViewDatabasesKey::Y, (a.y + b.y) * 0.5f);
    groups::Pulse(l_magnetItem, ItemState::OnFly);
    groups::Pulse(r_magnetItem, ItemState::OnFly);
    Item* left = l_magnetItem;
    Item* right = r_magnetItem;
    groups::After(logic, groups::CustomTime(ItemType::Magnet, "MagnetDestroy"), [lc, rc, left, right] {
        // Each cell is asked whether it still holds its magnet, as its item may have changed
        // during the wait. The fall locks come off in either case.
        if (lc->item() == left) groups::DestroyMember(left);
        if (rc->item() == right) {
            const int32_t hash = right->GetHashCode();
            rc->removeItem(right, false);
            ViewBridge::RemoveItemView(hash);
        }
        lc->forbidFallSub();
        rc->forbidFallSub();
    });
}

}  // namespace Core
