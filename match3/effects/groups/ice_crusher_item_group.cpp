/*
 * Runs a crusher with up to four arms of icicles that break from the outer end inwards. initItems
 * builds the items; a hit on the crusher picks one arm, or goes to all open arms for the Cat
 * source, and IcicleOnHit claims cells by shortening paths at once and adding to _hitCount.
 * HitIcicleLast works that count off one icicle at a time per arm, so icicleItems and icicleCells
 * lag behind paths while removals are pending. Once no arm has icicles left, the crusher itself is
 * destroyed after a delay.
 */
#include "match3/effects/groups/ice_crusher_item_group.h"

#include <algorithm>

namespace Core {

namespace {

// The cell straight beyond: at (2, 3) coming from (2, 2) this gives (2, 4), used as the next cell
// of an arm's last icicle.
RowCol IceCrusherItemGroupMirror(RowCol at, RowCol from) { return RowCol(2 * at.row - from.row, 2 * at.col - from.col); }

// Timed steps ask this before touching an item; it compares pointers and does not read the item,
// which may have gone meanwhile.
bool Standing(GameLogic* logic, Item* item, RowCol at, ItemType type) {
    return item != nullptr && groups::ItemAt(logic, at, type) == item;
}

}  // namespace

void IceCrusherItemGroup::Init(const ItemGroupInitData& data) {
    logic_ = GameLogic::Instance;
    if (data.iceCrusher == nullptr || logic_ == nullptr) return;
    const auto& record = *data.iceCrusher;
    if (std::all_of(record.path.begin(), record.path.end(), [](const auto& arm) { return arm.empty(); })) return;
    initItems(record);
}

void IceCrusherItemGroup::initItems(const LevelData::IceCrusherItemData& record) {
    max = 0;
    crusherCell = RowCol(record.row, record.col);
    GameCell* home = groups::CellAt(logic_, crusherCell);
    if (home == nullptr || !GroupMemberMakers::iceCrusher || !GroupMemberMakers::icicle) return;
    std::shared_ptr<Item> crusher = GroupMemberMakers::iceCrusher(crusherCell);
    if (crusher == nullptr) return;
    crusher->InitGroup(this);
    home->addItem(crusher.get());
    iceCrusherItem = crusher.get();

    for (std::size_t a = 0; a < 4; ++a) {
        const auto& arm = record.path[a];
        if (arm.empty()) continue;
        hasArm_[a] = true;
        Dir previousDir = Dir::None;
        for (std::size_t j = 0; j < arm.size(); ++j) {
            GameCell* cell = groups::CellAt(logic_, arm[j]);
            if (cell == nullptr) continue;
            const RowCol previous = j == 0 ? crusherCell : arm[j - 1];
            const bool last = j + 1 == arm.size();
            const RowCol next = last ? IceCrusherItemGroupMirror(arm[j], previous) : arm[j + 1];
            const bool isStart = j == 0 && !last;
            std::shared_ptr<Item> icicle = GroupMemberMakers::icicle(arm[j], static_cast<int32_t>(a), previous, next, isStart);
            auto* part = dynamic_cast<IIcicleItem*>(icicle.get());
            if (part == nullptr) continue;
            icicle->InitGroup(this);
            if (last) part->SetIsEnd(true);
            const Dir own = DirUtility::GetToTargetAroundDir(previous, arm[j]);
            // The first icicle takes its own direction, a later one that of the icicle before it,
            // so the two differ at a bend.
            part->SetLastDir(j == 0 ? own : previousDir);
            previousDir = own;
            // The three lists grow together, after the skips above, so one index means the same
            // icicle in each.
            icicleItems[a].push_back(icicle.get());
            icicleCells[a].push_back(arm[j]);
            paths[a].push_back(arm[j]);
            cell->addItem(icicle.get());
        }
    }
}

void IceCrusherItemGroup::IceCrusherInitView() {
    SetIceCrusherProgress();
    auto* crusher = dynamic_cast<IIceCrusherItem*>(iceCrusherItem);
    if (crusher == nullptr) return;
    for (std::size_t a = 0; a < 4; ++a) crusher->IcicleInit(m_index2Dir[a], !icicleItems[a].empty());
}

void IceCrusherItemGroup::SetIceCrusherProgress() {
    int32_t sum = 0;
    for (const auto& arm : icicleItems) sum += static_cast<int32_t>(arm.size());
    // max keeps the largest count seen, so with 6 icicles at first and 4 left the progress is 2 of
    // 6.
    max = std::max(max, sum);
    if (auto* crusher = dynamic_cast<IIceCrusherItem*>(iceCrusherItem);
        crusher != nullptr && Standing(logic_, iceCrusherItem, crusherCell, ItemType::IceCrusher))
        crusher->SetProgress(max - sum, max);
}

void IceCrusherItemGroup::IceCrusherOnHit(HitProperty hitProperty) {
    if (_isDead) return;
    if (hitProperty.hitSource == HitSource::Cat) {
        for (int32_t a = 0; a < 4; ++a) {
            if (paths[static_cast<std::size_t>(a)].empty()) continue;
            // A cell off the board is not found in the path, so the Cat hit claims the whole arm.
            catHitRowCol[static_cast<std::size_t>(a)] = RowCol(-1, -1);
            IcicleOnHit(hitProperty, a);
        }
        return;
    }
    groups::After(logic_, 0.1f, [this, hitProperty] {
        if (_isDead) return;
        // If an arm already took this guid, for instance during the 0.1 s, the crusher adds
        // nothing to that hit.
        for (const auto& taken : _hitGuid)
            if (taken.count(hitProperty.guid) != 0) return;
        const int32_t r = logic_->rand(0, 3, "IceCrusherItemGroup");
        int32_t lowest = -1, highest = -1;
        for (int32_t a = 0; a < 4; ++a) {
            if (paths[static_cast<std::size_t>(a)].empty()) continue;
            if (lowest < 0) lowest = a;
            highest = a;
        }
        if (lowest < 0) return;
        IcicleOnHit(hitProperty, lowest <= r ? lowest : highest);
    });
}

void IceCrusherItemGroup::IcicleOnHit(HitProperty hitProperty, int32_t arm) {
    if (_isDead || !hasArm(arm)) return;
    const auto a = static_cast<std::size_t>(arm);
    const bool cat = hitProperty.hitSource == HitSource::Cat;
    // A guid counts once per arm. Cat hits are exempt, since CatHit gives them all guid -1 and a
    // second one would be refused.
    if (!cat && !_hitGuid[a].insert(hitProperty.guid).second) return;
    if (cat) _hitGuid[a].insert(hitProperty.guid);
    std::vector<RowCol>& path = paths[a];
    int32_t count = 1;
    if (cat) {
        auto it = std::find(path.begin(), path.end(), catHitRowCol[a]);
        const int32_t k = it == path.end() ? -1 : static_cast<int32_t>(it - path.begin());
        // From the struck cell to the outer end: in a path of 5 with the cat at index 2, 3 cells
        // are claimed and 2 remain.
        count = static_cast<int32_t>(path.size()) - std::max(k, 0);
    }
    count = std::min(count, static_cast<int32_t>(path.size()));
    if (count <= 0) return;
    _hitCount[a] += count;
    path.resize(path.size() - static_cast<std::size_t>(count));
    const std::size_t n = icicleItems[a].size();
    // The count includes cells claimed by earlier hits and still waiting, all at the outer end.
    const std::size_t claimed = std::min(n, static_cast<std::size_t>(_hitCount[a]));
    for (std::size_t i = n - claimed; i < n; ++i)
        if (Standing(logic_, icicleItems[a][i], icicleCells[a][i], ItemType::Icicle))
            dynamic_cast<IIcicleItem*>(icicleItems[a][i])->SetIsOver();
    HitIcicleLast(arm);
}

void IceCrusherItemGroup::HitIcicleLast(int32_t arm) {
    const auto a = static_cast<std::size_t>(arm);
    if (_hitState[a] || _hitCount[a] < 1 || _isDead || icicleItems[a].empty()) return;
    _hitState[a] = true;
    _hitCount[a] -= 1;
    Item* icicle = icicleItems[a].back();
    const RowCol at = icicleCells[a].back();
    groups::Pulse(icicle, ItemState::OnSelected);
    // Taken off the lists before the delay, so progress and later hits no longer count it; the
    // step below holds its own copies of item and cell.
    icicleItems[a].pop_back();
    icicleCells[a].pop_back();
    SetIceCrusherProgress();
    if (auto* crusher = dynamic_cast<IIceCrusherItem*>(iceCrusherItem);
        crusher != nullptr && Standing(logic_, iceCrusherItem, crusherCell, ItemType::IceCrusher))
        crusher->IcicleOnHit(m_index2Dir[a], icicleItems[a].empty());

    groups::After(logic_, groups::CustomTime(ItemType::Icicle, "HitDuration"), [this, arm, a, icicle, at] {
        _hitState[a] = false;
        if (Standing(logic_, icicle, at, ItemType::Icicle)) groups::DestroyMember(icicle);
        if (!icicleItems[a].empty()) {
            if (Standing(logic_, icicleItems[a].back(), icicleCells[a].back(), ItemType::Icicle))
                dynamic_cast<IIcicleItem*>(icicleItems[a].back())->SetIsEnd(true);
            // Goes on with the next claimed icicle, so 3 claimed ones take three durations in a
            // row; with none waiting it returns at once.
            HitIcicleLast(arm);
            return;
        }
        if (std::any_of(icicleItems.begin(), icicleItems.end(), [](const auto& l) { return !l.empty(); })) return;
        OnDead();
        if (crusherGoing_) return;
        crusherGoing_ = true;
        groups::After(logic_, groups::CustomTime(ItemType::IceCrusher, "DelayRunDestroy"), [this] {
            // The crusher may have left its cell during the delay, so it is looked up again before
            // it is touched.
            if (!Standing(logic_, iceCrusherItem, crusherCell, ItemType::IceCrusher)) return;
            if (iceCrusherItem->containStatus(GameItemStatus::Destroy)) return;
            iceCrusherItem->setLevel(0);
            groups::DestroyMember(iceCrusherItem);
        });
    });
}

// IcicleOnHit reads this cell for a Cat hit, so it has to be set first.
void IceCrusherItemGroup::setCatHitRowCol(RowCol cell, int32_t arm) {
    if (arm >= 0 && arm < 4) catHitRowCol[static_cast<std::size_t>(arm)] = cell;
}

const std::vector<RowCol>* IceCrusherItemGroup::GetPath(int32_t arm) const {
    return arm >= 0 && arm < 4 ? &paths[static_cast<std::size_t>(arm)] : nullptr;
}

int32_t IceCrusherItemGroup::CalculateLevel(RowCol cell, int32_t arm) const {
    const std::vector<RowCol>* path = GetPath(arm);
    if (path == nullptr) return 0;
    int32_t k = -1;
    // Searches the path as already shortened: index 3 gives 2, while 0, 1 and a cell no longer in
    // it give 0.
    for (std::size_t i = 0; i < path->size(); ++i)
        if ((*path)[i] == cell) k = static_cast<int32_t>(i);
    return std::max(k - 1, 0);
}

}  // namespace Core
