/*
 * These are the items that hold another item in their cell, from the jelly to the jam. A factory
 * turns a level data id into a level. A match reaches some of the kinds through onMatch, which
 * sends a stack hit to the cell. The execItemLogic overrides run with the level already lowered
 * and compare it with a remembered value or move the held item. The execDestroy and
 * execDestroyView overrides do their own part around StackItem's, so the order against the base
 * call matters. The GameLogic singleton supplies cells, delays and random numbers.
 */
#include "match3/items/stack_items.h"

#include <string>

#include "match3/board/game_logic.h"
#include "match3/board/level_record_lookups.h"
#include "match3/core/match3_exception.h"
#include "match3/board/around_dir_utility.h"
#include "match3/board/game_cell.h"
#include "match3/board/hit_manager.h"
#include "match3/board/view_bridge.h"
#include "match3/items/fly_items.h"
#include "match3/items/item_group.h"
#include "match3/items/special_items.h"
#include "match3/level/level_data.h"

namespace Core {

// The pool is built on the first call and kept behind a plain pointer, so no static destructor
// tears it down at exit while items may still refer to it.
#define TESSILY_ITEM_POOL(Kind)                \
    ItemPool<Kind>& Kind::ObjectPool() {       \
        static auto* p = new ItemPool<Kind>(); \
        return *p;                             \
    }
TESSILY_ITEM_POOL(SoilItem)
TESSILY_ITEM_POOL(IceBallItem)
TESSILY_ITEM_POOL(CageItem)
TESSILY_ITEM_POOL(PotItem)
TESSILY_ITEM_POOL(MysteryBagItem)
TESSILY_ITEM_POOL(FishTankItem)
TESSILY_ITEM_POOL(IronChainItem)
TESSILY_ITEM_POOL(JamItem)
#undef TESSILY_ITEM_POOL

namespace {
template <class T>
std::shared_ptr<T> Take(int32_t row, int32_t col, int32_t level, ItemType type) {
    // A pooled object may carry values from earlier use, hence the init on every take. The
    // qualified call picks GameItem's init even where T declares one with other parameters.
    auto item = T::ObjectPool().getItem();
    item->GameItem::init(row, col, 1, 1, level, type, false);
    return item;
}

constexpr int32_t kStackHit = 1007;

// A match over a stack item hits its cell with the stack hit.
int32_t StackHit(Item* item, int32_t hitGuid) {
    // The hit is aimed at the row and column, not at the item itself, and carries no colour. The
    // match's own hitGuid is passed on with it.
    HitManager::execHitInfo(kStackHit, item->getRowCol(),
                            HitProperty(HitSource::Match, ColorType::None, HitSource::None, -1), hitGuid);
    return 1;
}

// Lets the holder be matched by the colour of what it holds. With no item, or one that forbids
// matching, the holder keeps the colour it had; nothing is reset.
void TakeColourOf(Item* holder, GameItem* item) {
    if (item != nullptr && !item->forbidMatch) holder->setColor(item->color());
}

void DestroyHeldAtOnce(GameItem* held, HitProperty hitProperty) {
    if (held == nullptr) return;
    held->RunDestroy(hitProperty, false, true);
}
}  // namespace

// ---- jelly ------------------------------------------------------------------------------------------

std::shared_ptr<Item> SoilItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    // Apart from the two special ids, the id is the level itself: 3 gives level 3, while 11 gives
    // level 6.
    const int32_t level = dataId == StackDataId::Jelly5 ? 5 : dataId == 11 ? 6 : dataId;
    return Take<SoilItem>(row, col, level, ItemType::Jelly);
}

void SoilItem::initView() {
    // Set before the base call so the cherry flag is already in place when the view starts.
    setFirstCustomData(subItem() != nullptr && subItem()->itemType == ItemType::Cherry ? 1 : 0);
    StackItem::initView();
}

void SoilItem::GetViewData() {
    // Only neighbours that are jellies and not marked Destroy count, so a jelly on its way out no
    // longer joins up with those around it.
    viewDatabases.AddValue(ViewDatabasesKey::AroundUsedCells, AroundDirUtility::GetAround(row(), col(), [](int32_t r, int32_t c) {
                               GameItem* g = GameLogic::Instance->getCell(r, c)->item();
                               return g != nullptr && g->itemType == ItemType::Jelly &&
                                      !g->isStatus(GameItemStatus::Destroy);
                           }));
    if (GameItem* sub = subItem()) {
        viewDatabases.AddValue(ViewDatabasesKey::SubItemType, ToInt(sub->itemType));
        // A held line item needs its direction shown and a pocket watch its level; other kinds are
        // described by their type alone.
        if (auto* line = dynamic_cast<LineItem*>(sub))
            viewDatabases.AddValue(ViewDatabasesKey::LineIsRow, line->lineType() == LineType::Row ? 1 : 0);
        else if (sub->itemType == ItemType::PocketWatch)
            viewDatabases.AddValue(ViewDatabasesKey::Level, sub->level());
    }
    StackItem::GetViewData();
}

void SoilItem::execDestroy(HitProperty hitProperty) {
    // Fetched before the base destruction because it is needed again afterwards. A cherry is
    // destroyed together with the jelly by the same hit, while a butterfly only gets its release
    // delayed beforehand.
    GameItem* sub = subItem();
    if (sub != nullptr && sub->itemType == ItemType::Butterfly) delayReleasedHalfStable();
    StackItem::execDestroy(hitProperty);
    if (sub != nullptr && sub->itemType == ItemType::Cherry) DestroyHeldAtOnce(sub, hitProperty);
}

void SoilItem::execDestroyView(HitProperty hitProperty) {
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr) {
        // Walks the 3 x 3 square without its centre and refreshes the jellies found, since each of
        // them has just lost a neighbour. Cells outside the match area are skipped.
        for (int32_t r = row() - 1; r <= row() + 1; ++r)
            for (int32_t c = col() - 1; c <= col() + 1; ++c) {
                if ((r == row() && c == col()) || !logic->inMatchRect(r, c)) continue;
                GameCell* cell = logic->getCell(r, c);
                auto* jelly = cell != nullptr ? dynamic_cast<SoilItem*>(cell->item()) : nullptr;
                if (jelly != nullptr) jelly->pulse(ItemState::OnRefresh);
            }
    }
    StackItem::execDestroyView(hitProperty);
}

// ---- ice ball ---------------------------------------------------------------------------------------

std::shared_ptr<Item> IceBallItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    // Two id pairs lead to the same levels: 8 and 68 give 1, 9 and 69 give 2. Any other id gives
    // 0, at which onMatch sends no hit.
    const int32_t level = dataId == 8 || dataId == 68 ? 1 : dataId == 9 || dataId == 69 ? 2 : 0;
    auto item = Take<IceBallItem>(row, col, level, ItemType::IceBall);
    // Starts equal to the level, so the first execItemLogic sees no drop, and a pooled ball does
    // not keep the value of its former use.
    item->lastLevel = level;
    return item;
}

float IceBallItem::GetScale(ItemType type) {
    // Switches on the number behind the type, so renumbering ItemType would change which kinds are
    // shrunk.
    switch (ToInt(type)) {
        case 40006: case 40011: case 40018: case 40039: case 40040: case 40063: case 40064: case 40101: return 0.8f;
        case 40074: return 0.75f;
        default: return 1.0f;
    }
}

void IceBallItem::setSubItem(GameItem* item) {
    // Null is ignored, so this call cannot be used to empty the ball.
    if (item == nullptr) return;
    StackItem::setSubItem(item);
    // A level 2 ball does not take the colour yet; execItemLogic does it once the level has come
    // down to 1.
    if (level() <= 1) TakeColourOf(this, item);
}

int32_t IceBallItem::onMatch(MatchType, int32_t hitGuid) { return level() >= 1 ? StackHit(this, hitGuid) : 0; }

void IceBallItem::execItemLogic(HitProperty hitProperty) {
    GameLogic* logic = GameLogic::Instance;
    if (level() <= 1 && hasChildItem()) {
        TakeColourOf(this, subItem());
        if (logic != nullptr && logic->fallMatchRunner != nullptr) {
            std::shared_ptr<Item> ball = self();
            std::shared_ptr<Item> sub = subItem()->self();
            // One frame later the ball and its held item are each made half stable, unless that
            // one is being destroyed or has begun to fall by then. The status is tested inside the
            // callback because it can change during the wait. The captured shared pointers keep
            // both objects alive until it runs.
            logic->fallMatchRunner->delay(GameLogic::OriFrameToTime(1), [ball, sub] {
                for (Item* it : {ball.get(), sub.get()})
                    if (!it->isStatus(GameItemStatus::Destroy) && !it->isStatus(GameItemStatus::FallStart))
                        it->SetCurItemStatus(GameItemStatus::HalfStable);
            });
        }
    }
    // Example: a drop from 2 to 0 shows level 1 for the length of the OnHit pulse, then returns to
    // 0. A drop from 2 to 1 skips this block.
    if (lastLevel == 2 && level() == 0) {
        // Broken in one blow: the view still shows the crack.
        setLevel(1);
        pulse(ItemState::OnHit);
        setLevel(0);
    }
    // Must follow the comparison above, which needs the level from before this hit.
    lastLevel = level();
    StackItem::execItemLogic(hitProperty);
    if (hasChildItem() && level() == 1) subItem()->SetOnCover();
}

void IceBallItem::execDestroy(HitProperty hitProperty) {
    delayReleasedHalfStable();
    StackItem::execDestroy(hitProperty);
}

void IceBallItem::execDestroyView(HitProperty hitProperty) {
    if (GameItem* sub = subItem()) ViewBridge::SetViewFallAniForceIsOne(sub->GetHashCode());
    GameLogic* logic = GameLogic::Instance;
    // Without a runner there is nothing to delay with, so the view is destroyed at once and no
    // recycle lock is taken.
    if (logic == nullptr || logic->fallMatchRunner == nullptr) {
        StackItem::execDestroyView(hitProperty);
        return;
    }
    auto keep = std::static_pointer_cast<IceBallItem>(self());
    // Out of its pool until then: a ball made from it meanwhile would lose its own view.
    recycleLockAdd();
    // The qualified StackItem call is needed: a virtual call would come back to this override and
    // schedule another delay. The lock is released only after the view is gone, and each add must
    // keep its matching sub.
    logic->fallMatchRunner->delay(GameLogic::OriFrameToTime(1), [keep, hitProperty] {
        keep->StackItem::execDestroyView(hitProperty);
        keep->recycleLockSub();
    });
}

// ---- cage ---------------------------------------------------------------------------------------------

std::shared_ptr<Item> CageItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row, int32_t col) {
    // Cages come only from the initial board data, with ids 5 to 7; anything else throws. Ids 5
    // and 6 give level 1, and 7 gives level 2.
    if (source != DataIdSource::Init || dataId < 5 || dataId > 7)
        throw Match3Exception("CageItem Error DataId" + std::to_string(dataId));
    return Take<CageItem>(row, col, dataId == 7 ? 2 : 1, ItemType::Cage);
}

void CageItem::setSubItem(GameItem* item) {
    StackItem::setSubItem(item);
    // Unlike the ice ball, the cage takes the colour at whatever level it has, and it passes null
    // on to the base.
    TakeColourOf(this, item);
}

int32_t CageItem::onMatch(MatchType, int32_t hitGuid) { return StackHit(this, hitGuid); }

void CageItem::execDestroy(HitProperty hitProperty) {
    delayReleasedHalfStable();
    StackItem::execDestroy(hitProperty);
}

// ---- pot and mystery bag ------------------------------------------------------------------------------

std::shared_ptr<Item> PotItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return Take<PotItem>(row, col, 1, ItemType::Pot);
}

void PotItem::execDestroy(HitProperty hitProperty) {
    delayReleasedHalfStable();
    StackItem::execDestroy(hitProperty);
}

void PotItem::execDestroyView(HitProperty hitProperty) {
    const float wait = hitProperty.hitSource == HitSource::Match ? 0.07f : 0.04f;
    GameLogic* logic = GameLogic::Instance;
    GameCell* cell = getCell();
    // The cell is kept from falling for the same span as the view is delayed below, so the two
    // times must stay equal.
    if (cell != nullptr) cell->temporaryForbidFall(wait);
    if (logic == nullptr || logic->fallMatchRunner == nullptr) {
        StackItem::execDestroyView(hitProperty);
        return;
    }
    auto keep = std::static_pointer_cast<PotItem>(self());
    recycleLockAdd();  // as the ice ball's
    // The base is called by its qualified name so the delayed call does not re-enter this
    // override, and the lock is given back once the view is destroyed.
    logic->fallMatchRunner->delay(wait, [keep, hitProperty] {
        keep->StackItem::execDestroyView(hitProperty);
        keep->recycleLockSub();
    });
}

std::shared_ptr<Item> MysteryBagItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row,
                                                  int32_t col) {
    // Three id ranges map onto levels 1 to 3: ids 3, 23 and 71 all give level 2. An id outside
    // them leaves level 0.
    int32_t level = 0;
    if (dataId >= 2 && dataId <= 4) level = dataId - 1;
    if (dataId >= 22 && dataId <= 24) level = dataId - 21;
    if (dataId >= 70 && dataId <= 72) level = dataId - 69;
    return Take<MysteryBagItem>(row, col, level, ItemType::MysteryBag);
}

void MysteryBagItem::execDestroy(HitProperty hitProperty) {
    delayReleasedHalfStable();
    StackItem::execDestroy(hitProperty);
}

// ---- fish tank ----------------------------------------------------------------------------------------

std::shared_ptr<Item> FishTankItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    // Id 13 gives level 1, 14 gives level 2 and so on. No range is checked, so callers must pass
    // ids above 12 to get a positive level.
    return Take<FishTankItem>(row, col, dataId - 12, ItemType::FishTank);
}

void FishTankItem::setSubItem(GameItem* item) {
    // Only a fish is accepted; null and other kinds leave the tank as it was.
    if (item == nullptr || item->itemType != ItemType::Fish) return;
    StackItem::setSubItem(item);
    setColor(item->color());
}

void FishTankItem::initView() {
    // The first custom value tells whether the tank holds a fish. The second tells whether a fish
    // would have a neighbouring tank to jump to; it starts at 1 and is worked out anew in
    // execItemLogic.
    setFirstCustomData(hasChildItem() ? 1 : 0);
    setSecondCustomData(1);
    StackItem::initView();
}

bool FishTankItem::onStableHandler() {
    setFirstCustomData(hasChildItem() ? 1 : 0);
    return false;
}

// A target is one of the four direct neighbours that is a tank without a fish, has no border
// towards this one and no cover on its cell. The list follows the order of Round4RowCols, and
// execItemLogic picks from it by index, so reordering changes which tank a given random number
// selects.
std::vector<FishTankItem*> FishTankItem::jumpTargets() const {
    std::vector<FishTankItem*> out;
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return out;
    for (RowCol d : HitManager::Round4RowCols) {
        const int32_t r = row() + d.row, c = col() + d.col;
        if (!logic->inMatchRect(r, c)) continue;
        GameCell* cell = logic->getCell(r, c);
        if (cell == nullptr || !cell->isFishTank()) continue;
        if (logic->getBorder(row(), col(), r, c) != nullptr) continue;
        if (cell->isHasCoverGameItem()) continue;
        auto* tank = dynamic_cast<FishTankItem*>(cell->item());
        if (tank == nullptr || tank->hasChildItem()) continue;
        out.push_back(tank);
    }
    return out;
}

void FishTankItem::execItemLogic(HitProperty hitProperty) {
    std::vector<FishTankItem*> targets = jumpTargets();
    GameLogic* logic = GameLogic::Instance;
    if (!targets.empty()) {
        setSecondCustomData(1);
        if (hasChildItem() && logic != nullptr) {
            // Drawn only when there is both a fish and a target, so a tank with nothing to move
            // uses up no random number. With three targets the range asked for is 0 to 2.
            const int32_t k = logic->rand(0, static_cast<int32_t>(targets.size()) - 1, "FishTank");
            FishTankItem* target = targets[static_cast<std::size_t>(k)];
            // Holds the fish while it belongs to neither cell, between the removal and the
            // insertion below.
            std::shared_ptr<Item> fish = subItem()->self();
            getCell()->removeInStackItem(fish.get());
            // The target's flag is set before its refresh pulse, so the pulse already finds the
            // tank marked as filled although the fish is added just after.
            target->setFirstCustomData(1);
            target->pulse(ItemState::OnRefresh);
            target->getCell()->addInStackItem(fish.get());
            // The fish's own position is updated separately, after it has joined the target's
            // cell.
            fish->setRow(target->row());
            fish->setCol(target->col());
            setFirstCustomData(0);
        }
    } else {
        setSecondCustomData(0);
    }
    StackItem::execItemLogic(hitProperty);
}

void FishTankItem::execDestroy(HitProperty hitProperty) {
    // Taken before the base destruction because it is used after it. The fish is then destroyed
    // with a neutral hit without source or colour, not with the hit that broke the tank.
    GameItem* fish = subItem();
    StackItem::execDestroy(hitProperty);
    if (fish != nullptr && fish->itemType == ItemType::Fish)
        DestroyHeldAtOnce(fish, HitProperty(HitSource::None, ColorType::None, HitSource::None, -1));
}

// ---- iron chain ---------------------------------------------------------------------------------------

std::shared_ptr<Item> IronChainItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row,
                                                 int32_t col) {
    // The directions are read only for the initial board. Any other source leaves no bits, hence
    // level 0, and ends in the exception below.
    const int32_t flags = source == DataIdSource::Init ? IronChainSource::ChainBits(row, col) : 0;
    int32_t level = 0;
    // The level is the number of chains, one for each set bit: flags 5 (4 + 1) give level 2.
    for (int32_t bit : {1, 2, 4, 8})
        if (flags > 0 && (flags & bit) != 0) ++level;
    if (level == 0) throw Match3Exception("IronChainItem Error DataId" + std::to_string(dataId));
    auto item = ObjectPool().getItem();
    item->init(row, col, level, flags);
    return item;
}

void IronChainItem::init(int32_t row, int32_t col, int32_t level, int32_t flags) {
    // The remembered level and direction start equal to the current ones, so the first
    // execItemLogic finds no lost chain.
    preLevel = level;
    preDir = flags;
    forbidMatch = true;
    GameItem::init(row, col, 1, 1, level, ItemType::IronChain, false);
    setDir(flags);
}

void IronChainItem::setDir(int32_t value) {
    // The field and the view's custom value must stay the same, so change the direction through
    // this method only.
    _dir = value;
    setFirstCustomData(value);
}

void IronChainItem::setSubItem(GameItem* item) {
    StackItem::setSubItem(item);
    TakeColourOf(this, item);
}

int32_t IronChainItem::onMatch(MatchType, int32_t hitGuid) { return StackHit(this, hitGuid); }

void IronChainItem::execItemLogic(HitProperty hitProperty) {
    // Keeps the directions from before this hit, so GetViewData can offer the old and the new
    // state side by side.
    preDir = _dir;
    // The level has already been lowered here. A fall from 3 to 1 loses two chains and raises two
    // hit events; a fall from 3 to 0 loses three but raises two.
    const int32_t lost = preLevel - level();
    GameLogic* logic = GameLogic::Instance;
    for (int32_t i = 0; i < lost; ++i) {
        if (level() == 0 && i == lost - 1) break;  // the last chain is reported by the destruction
        if (logic != nullptr) logic->gameEvents.onItemHit(this);
    }
    int32_t flags = _dir;
    int32_t toClear = lost;
    // Clears the highest bits first, one for each lost chain: flags 13 (8 + 4 + 1) with two lost
    // leave 1. That keeps the number of set bits equal to the level.
    for (int32_t bit : {8, 4, 2, 1}) {
        if (toClear <= 0) break;
        if ((flags & bit) == 0) continue;
        flags &= ~bit;
        --toClear;
    }
    if (lost > 0) setDir(flags);
    StackItem::execItemLogic(hitProperty);
    // Updated last, so the base logic still runs with the previous level on record.
    preLevel = level();
}

void IronChainItem::execDestroy(HitProperty hitProperty) {
    delayReleasedHalfStable();
    StackItem::execDestroy(hitProperty);
}

void IronChainItem::GetViewData() {
    viewDatabases.AddValue(ViewDatabasesKey::Dir, _dir);
    viewDatabases.AddValue(ViewDatabasesKey::Level, level());
    viewDatabases.AddValue(ViewDatabasesKey::PreDir, preDir);
    viewDatabases.AddValue(ViewDatabasesKey::PreLevel, preLevel);
    StackItem::GetViewData();
}

// ---- jam ----------------------------------------------------------------------------------------------

namespace {
constexpr int32_t kJamWithEffect = 97;
constexpr int32_t kRichJam = 116;

const LevelData::JamWithEffect* JamWithEffectAt(int32_t row, int32_t col) {
    GameLogic* logic = GameLogic::Instance;
    // Null here means there is no level data to ask; callers treat it like a cell without a
    // record.
    if (logic == nullptr || logic->levelData == nullptr) return nullptr;
    return logic->levelData->getJamWithEffectData(row, col);
}

bool IsLivingJam(int32_t row, int32_t col, int32_t minLevel) {
    GameCell* cell = GameLogic::Instance->getCell(row, col);
    GameItem* g = cell != nullptr ? cell->item() : nullptr;
    // The level is a lower bound: a level 2 jam passes for both 1 and 2, a level 1 jam only for 1.
    return g != nullptr && g->itemType == ItemType::Jam && g->level() >= minLevel &&
           !g->isStatus(GameItemStatus::Destroy);
}
}  // namespace

std::shared_ptr<Item> JamItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    if (dataId == kRichJam) return GetItem(row, col, 2, false);
    if (dataId != kJamWithEffect) return GetItem(row, col, 1, false);
    // The record for the cell decides. If it names the rich jam, the result is level 2 and holds
    // nothing yet; execItemLogic adds the special item when the level reaches 1. Otherwise the jam
    // starts at level 1 with its special item inside, if the type is known.
    const LevelData::JamWithEffect* record = JamWithEffectAt(row, col);
    if (record != nullptr && record->jamLevel == kRichJam) return GetItem(row, col, 2, false);
    auto jam = GetItem(row, col, 1, false);
    if (record != nullptr)
        if (std::shared_ptr<GameItem> special = createExtendItem(record->type, row, col)) jam->setSubItem(special.get());
    return jam;
}

std::shared_ptr<JamItem> JamItem::GetItem(int32_t row, int32_t col, int32_t level, bool isClone) {
    auto jam = ObjectPool().getItem();
    // ClearCover leaves the key in place, so a jam from the pool may still carry the one from its
    // former use.
    jam->coverHashCode.clear();
    jam->GameItem::init(row, col, 1, 1, level, ItemType::Jam, isClone);
    GameLogic* logic = GameLogic::Instance;
    // A clone stays out of the jam group, which would otherwise gain a second entry for the same
    // jam.
    if (!isClone && logic != nullptr && logic->itemGroups != nullptr)
        if (ItemGroup* group = logic->itemGroups->GetCurDicItemGroup(EItemGroup::EIGJam, 0)) {
            group->AddItemToGroup(jam.get());
            jam->InitGroup(group);
        }
    return jam;
}

std::shared_ptr<GameItem> JamItem::createExtendItem(int32_t type, int32_t row, int32_t col) {
    // Types 0 and 11 both give a bomb. An unlisted type gives null, which both callers check
    // before using the result.
    switch (type) {
        case 0:
        case 11: return BombItem::getItem(row, col, false, false);
        case 8: return LineItem::getItem(LineType::Row, row, col, false, false);
        case 9: return LineItem::getItem(LineType::Column, row, col, false, false);
        case 10: return FourItem::getItem(row, col, false, false);
        case 12: return FiveItem::getItem(row, col, false, false);
        case 33: return ButterflyItem::GetItem(row, col, false);
        default: return nullptr;
    }
}

void JamItem::setSubItem(GameItem* item) {
    // Null empties the jam. A jam that already holds something ignores a new item, so it must be
    // emptied before it can take another.
    if (item == nullptr) {
        setSubItem_(nullptr);
        return;
    }
    if (hasChildItem()) return;
    StackItem::setSubItem(item);
    if (item->itemType == ItemType::Butterfly) item->SetCurItemStatus(GameItemStatus::HalfStable);
}

void JamItem::GenCover() {
    // Must come before the new key is built, since the old cover can only be found by the old key.
    ClearCover();
    // The key joins hash code, row and column: hash 57 at row 2, column 3 gives 57_2_3.
    coverHashCode = std::to_string(GetHashCode()) + "_" + std::to_string(row()) + "_" + std::to_string(col());
    ViewBridge::CreateEffectViewByHashKey(EngineViewId::Effect_Jam_Cover, row(), col(), coverHashCode);
}

void JamItem::ClearCover() {
    if (!coverHashCode.empty()) ViewBridge::RemoveEffectViewByHashKey(coverHashCode);
}

void JamItem::initView() {
    // A level 2 jam gets no cover here; GenCover follows in execItemLogic once the special item
    // appears.
    if (level() == 1 && hasChildItem()) GenCover();
    StackItem::initView();
}

void JamItem::execItemLogic(HitProperty hitProperty) {
    // Reached when a rich jam has dropped to level 1. The child check stops a second special item
    // from being made on later hits, and without a record for the cell the jam simply stays empty.
    if (level() == 1 && !hasChildItem()) {
        const LevelData::JamWithEffect* record = JamWithEffectAt(row(), col());
        std::shared_ptr<GameItem> special = record != nullptr ? createExtendItem(record->type, row(), col()) : nullptr;
        GameCell* cell = getCell();
        if (special != nullptr && cell != nullptr) {
            // The item joins the cell first, then its view is created, and only then can that view
            // be initialised. The cover is made last.
            cell->addInStackItem(special.get());
            ViewBridge::CreateItemView(special.get());
            special->initView();
            GenCover();
        }
    }
    // The refresh is sent at level 1 whether or not a special item was just added.
    if (level() == 1) pulse(ItemState::OnRefresh);
    StackItem::execItemLogic(hitProperty);
}

void JamItem::execDestroy(HitProperty hitProperty) {
    GameItem* sub = subItem();
    if (sub != nullptr && sub->itemType == ItemType::Butterfly) delayReleasedHalfStable();
    StackItem::execDestroy(hitProperty);
}

void JamItem::execDestroyView(HitProperty hitProperty) {
    // The cover is a separate effect outside the jam's own view, so it has to be removed by its
    // key here.
    ClearCover();
    StackItem::execDestroyView(hitProperty);
}

void JamItem::GetViewData() {
    const int32_t r = row(), c = col();
    // Two neighbour sets are handed to the view: jams of level 2 or more, and jams of level 1 or
    // more. The second always includes the first.
    viewDatabases.AddValue(ViewDatabasesKey::AroundUsedCells,
                           AroundDirUtility::GetAround(r, c, [](int32_t nr, int32_t nc) { return IsLivingJam(nr, nc, 2); }));
    viewDatabases.AddValue(ViewDatabasesKey::BoardSideDir,
                           AroundDirUtility::GetAround(r, c, [](int32_t nr, int32_t nc) { return IsLivingJam(nr, nc, 1); }));
    StackItem::GetViewData();
}

std::shared_ptr<Item> JamItem::clone() {
    auto copy = GetItem(row(), col(), level(), true);
    GameItem::CopyData(this, copy.get());
    return copy;
}

void JamItem::LevelSubIncome(int32_t& levelFactor, std::string& entryName) const {
    // Level 1 gives a factor of 2 and level 2 gives 1, so the factor rises as the jam wears down.
    levelFactor = 3 - level();
    entryName = "Jam_Decay";
}

}  // namespace Core
