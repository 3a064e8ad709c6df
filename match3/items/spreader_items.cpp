/*
 * Runs the items that lay something on the board once they are hit down to level 0: the seed box
 * scatters grass floors, the picnic blanket and the weather bottle cover the 3 x 3 cells around
 * them, and the jam box leaves a jam in its own cell. execItemLogic or execDestroy starts the
 * release, which hands its later steps to SplitPlacement. Those steps run after a delay in which
 * the board can change, so they look at the cell again before they place or show anything. Goals
 * are kept in step through gameEvents, and items made only to be counted are given up again with
 * Release.
 */
#include "match3/items/spreader_items.h"

#include <algorithm>
#include <cstdlib>

#include "match3/board/data_id_maps.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/game_logic_ext.h"
#include "match3/board/hit_manager.h"
#include "match3/board/level_mode.h"
#include "match3/board/view_bridge.h"
#include "match3/items/item_group.h"
#include "match3/items/map_items.h"
#include "match3/items/split_placement.h"

namespace Core {

namespace {
// Compared with Target::id; getTargetNum and getRandCells must look for the same goal.
constexpr int32_t kGrassTarget = 94;

// False as well when there is no level or no current state.
bool InToolState() {
    GameLogic* logic = GameLogic::Instance;
    BaseState* state = logic != nullptr ? logic->getCurrentState() : nullptr;
    return state != nullptr && state->stateName == StateName::ToolState;
}

// A map item made only to be counted: it leaves the board's counts at once.
void Release(Item* item) {
    item->SetCurItemStatus(GameItemStatus::Destroy);
    item->destroy();
}
}  // namespace

// ---- seed box -----------------------------------------------------------------------------------

std::shared_ptr<Item> SeedBoxItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    // Id 318 gives level 1 and id 320 level 3, whatever the source.
    return getItem(row, col, dataId - 317);
}

// A box hit down to 0 is not used up: it scatters its floors and goes back to level 3. The level
// is read after the base logic has handled the hit, and the reset follows even when
// DistributeGrassMap finds nothing to lay.
void SeedBoxItem::execItemLogic(HitProperty hitProperty) {
    if (GameLogic* logic = GameLogic::Instance) logic->gameEvents.onItemHit(this);
    GameItem::execItemLogic(hitProperty);
    if (level() <= 0) {
        DistributeGrassMap();
        setLevel(3);
    }
}

// A closed box refuses every hit. While a tool is in use the hit info is not consulted, and the
// box accepts the hit as long as the grass goal has units left; otherwise the common item rules
// decide.
bool SeedBoxItem::canHitByHitProperty(HitProperty hitProperty, int32_t hitInfoId) {
    if (itemStage() == ItemStage::ClosedStage) return false;
    if (InToolState()) return getTargetNum() > 0;
    return Item::canHitByHitProperty(hitProperty, hitInfoId);
}

// The units left of the first unfinished grass goal, or 0 if there is no such goal, no level or no
// level mode.
int32_t SeedBoxItem::getTargetNum() const {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || logic->levelMode == nullptr) return 0;
    for (const Target& t : logic->levelMode->getCurrTargets())
        if (t.id == kGrassTarget && !t.isComplete()) return t.remain();
    return 0;
}

void SeedBoxItem::LevelSubIncome(int32_t& levelFactor, std::string& entryName) const {
    // The factor grows as the box empties: level 3 gives 1, level 1 gives 3.
    levelFactor = 4 - level();
    entryName = "FlowerBed_Decay";
}

void SeedBoxItem::runCloseView() {
    // From this stage on canHitByHitProperty turns down every hit.
    setItemStage(ItemStage::ClosedStage);
    SetItemBaseDataNeedChange(false);
}

// Collects the cells of the match area that can take a floor, row by row. Cells that are bare or
// hold grass of level 1 or less qualify; thicker grass, other under items, curtains, hidden
// boards, glass covers and items that must not be destroyed rule a cell out.
std::vector<GameCell*> SeedBoxItem::GetCanSplitCells() const {
    std::vector<GameCell*> out;
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return out;
    for (int32_t r = logic->matchMinRow; r <= logic->matchMaxRow; ++r)
        for (int32_t c = logic->matchMinCol; c <= logic->matchMaxCol; ++c) {
            GameCell* cell = logic->getCell(r, c);
            // isSplitCell marks a cell already promised to a floor in flight, so two bursts cannot
            // pick the same cell.
            if (cell == nullptr || !cell->isUsed() || cell->isSplitCell) continue;
            if (!cell->isEmpty() && cell->containDontDestroyItem()) continue;
            Item* grass = cell->getItemByType(ItemType::GrassMap);
            const bool thinGrass = grass != nullptr && grass->level() <= 1;
            // Grass is itself an under item, so thin grass has to be let through here;
            // DistributeGrassMap replaces it.
            if (cell->containUnderItemSingle() && !thinGrass) continue;
            Item* top = cell->getTopItem();
            if (top != nullptr && (top->itemType == ItemType::CurtainMap || top->itemType == ItemType::HiddenBoardMap))
                continue;
            if (cell->isGlassCover() || cell->IsGroundMapItemNoGrass()) continue;
            if (grass != nullptr && !thinGrass) continue;
            out.push_back(cell);
        }
    return out;
}

// Ranks the cells in four groups: empty ones, those with a one-by-one item, those with another
// item, and last those that are covered or already have grass of level 1. As the caller cuts the
// list from the end, the last group is used only when the better ones run short.
std::vector<GameCell*> SeedBoxItem::SortSplitCellList(const std::vector<GameCell*>& cells) const {
    std::vector<GameCell*> groups[4];
    for (GameCell* cell : cells) {
        Item* grass = cell->getItemByType(ItemType::GrassMap);
        const bool cover = cell->isHasCoverGameItem();
        if (grass == nullptr && !cover) {
            if (cell->isEmpty())
                groups[0].push_back(cell);
            else if (GameLogic::IsOneOneSingleItem(cell->item()))
                groups[1].push_back(cell);
            else
                groups[2].push_back(cell);
        } else if (cover || grass->level() == 1) {
            // Without a cover the cell must have grass here, since a cell with neither went into
            // the branch above; that is why grass can be read without a null test.
            groups[3].push_back(cell);
        }
    }
    std::vector<GameCell*> out;
    GameLogic* logic = GameLogic::Instance;
    for (auto& group : groups) {
        // The shuffles stay inside a group, so chance never lifts a covered cell above an empty
        // one. Without a level the scan order remains.
        if (logic != nullptr) {
            logic->shuffle(group, "SeedBoxRank1");
            logic->shuffle(group, "SeedBoxRank2");
        }
        out.insert(out.end(), group.begin(), group.end());
    }
    return out;
}

// Lowers needGenNum to what the goal still lacks, then cuts the ranked list to that number. With 8
// units remaining and 6 grass floors on the board, 2 are missing, so a needGenNum of 5 becomes 2;
// with 8 on the board it becomes 0 and the list comes back empty. The member itself is changed,
// because DistributeGrassMap reads it afterwards to find the floors without a cell.
std::vector<GameCell*> SeedBoxItem::getRandCells() {
    std::vector<GameCell*> cells = SortSplitCellList(GetCanSplitCells());
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr && logic->levelMode != nullptr) {
        const int32_t onBoard = GameLogicExt::GetGrassMapItemNum(logic);
        for (const Target& t : logic->levelMode->getCurrTargets())
            if (t.id == kGrassTarget) {
                const int32_t missing = t.remain() - onBoard;
                needGenNum = missing < 1 ? 0 : std::min(needGenNum, missing);
                break;
            }
    }
    if (needGenNum < static_cast<int32_t>(cells.size())) cells.resize(static_cast<std::size_t>(needGenNum));
    return cells;
}

// Picks the cells and reserves them now, but lays the floors only after FixDuration plus
// ChangeTime. The chosen positions and their number go into viewDatabases for the view.
void SeedBoxItem::DistributeGrassMap() {
    GameLogic* logic = GameLogic::Instance;
    const std::vector<GameCell*> cells = getRandCells();
    if (logic == nullptr || cells.empty()) return;
    const float fix = GameLogic::GetCustomData(ItemType::SeedBox, "FixDuration");
    const float change = GameLogic::GetCustomData(ItemType::SeedBox, "ChangeTime");
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitNum, static_cast<int32_t>(cells.size()));
    // Floors no cell could take go straight to the grass goal.
    for (int32_t i = static_cast<int32_t>(cells.size()); i < needGenNum; ++i) {
        // With needGenNum at 5 and 3 cells, i runs over 3 and 4, so two floors are reported as
        // destroyed and released without touching a cell.
        std::shared_ptr<IceMapItem> floor = IceMapItem::getItem(1, row(), col(), 0);
        logic->gameEvents.onItemDestroy(floor.get());
        Release(floor.get());
    }
    std::vector<RowCol> positions;
    for (GameCell* cell : cells) {
        std::shared_ptr<IceMapItem> floor = IceMapItem::getItem(2, cell->row, cell->col, 0);
        positions.push_back(cell->getRowCol());
        // Reserved until the delayed step clears the flag, which it does first so that each of its
        // exits frees the cell.
        cell->isSplitCell = true;
        // The step holds the floor by shared pointer, which keeps it alive while it belongs to no
        // cell.
        SplitPlacement::OnLogicRunner(fix + change, [cell, floor] {
            cell->isSplitCell = false;
            Item* old = cell->getItemByType(ItemType::GrassMap);
            // Thin grass is destroyed first to make room. The lookup after it is a new one, so it
            // sees whatever grass is still in the cell.
            if (old != nullptr && old->level() <= 1) {
                old->RunDestroy(HitProperty{}, true, true);
                old = nullptr;
            }
            // A thicker floor laid meanwhile keeps the cell: this one is not placed.
            if (cell->getItemByType(ItemType::GrassMap) != nullptr) {
                // The floor was created but never laid, so it has to be released here to leave the
                // counts.
                Release(floor.get());
                return;
            }
            cell->addItem(floor.get());
            ViewBridge::CreateItemView(floor.get());
            floor->initView();
        });
    }
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitRowColArray, positions);
    // The state passes through OnFly and is back at None before this returns, although the floors
    // land later; number and positions are already stored by then.
    setItemState(ItemState::OnFly);
    setItemState(ItemState::None);
}

// ---- picnic blanket ------------------------------------------------------------------------------

std::shared_ptr<Item> PicnicBlanketItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row,
                                                     int32_t col) {
    // Id 225 from the level data and id 73 from a producer both give level 1, as does any other
    // source.
    int32_t level = 1;
    if (source == DataIdSource::Init) level = dataId - 224;
    if (source == DataIdSource::UpDownProduce) level = dataId - 72;
    return getItem(row, col, level);
}

void PicnicBlanketItem::execItemLogic(HitProperty hitProperty) {
    if (level() <= 0) spread();
    GameItem::execItemLogic(hitProperty);
}

// Puts a floor into the blanket's own cell and the eight around it. The floors enter their cells
// and are reported at once, so the board counts them immediately; outside the centre the views
// follow later, which makes the blanket seem to unroll.
void PicnicBlanketItem::spread() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    for (int32_t i = -1; i <= 1; ++i)
        for (int32_t j = -1; j <= 1; ++j) {
            GameCell* cell = logic->getCell(row() + i, col() + j);
            if (cell == nullptr) continue;
            if (i == 0 && j == 0) {
                // The blanket's own cell is tested only for under items and an existing picnic
                // floor, not for what stands on it as the neighbours are.
                if (cell->containUnderItemSingle() || cell->containItemType(ItemType::PicnicBlanketMap)) continue;
                std::shared_ptr<PicnicBlanketMapItem> floor = PicnicBlanketMapItem::getItem(cell->row, cell->col);
                logic->gameEvents.onItemCreate(floor.get());
                cell->addItem(floor.get());
                ViewBridge::CreateItemView(floor.get());
                floor->initView();
                continue;
            }
            if (!cell->isEmpty() && cell->containDontDestroyItem()) continue;
            if (cell->containUnderItemSingle() || cell->isGlassCover() || !cell->isUsed() || cell->isCurtain() ||
                cell->isHidden())
                continue;
            std::shared_ptr<PicnicBlanketMapItem> floor = PicnicBlanketMapItem::getItem(cell->row, cell->col);
            cell->addItem(floor.get());
            logic->gameEvents.onItemCreate(floor.get());
            const int32_t hash = floor->GetHashCode();
            // The centre's four side neighbours wait 5 frames and the corners 10.
            const int32_t frames = (std::abs(i) + std::abs(j)) * 5;
            SplitPlacement::OnFallMatchState(GameLogic::OriFrameToTime(frames), [cell, floor, hash] {
                Item* now = cell->getItemByType(ItemType::PicnicBlanketMap);
                // The floor may have been removed or replaced during the delay. Comparing the hash
                // as well as the type keeps a view from being made for a floor that is no longer
                // the one in the cell.
                if (now == nullptr || now->GetHashCode() != hash) return;
                ViewBridge::CreateItemView(floor.get());
                floor->initView();
            });
        }
}

void PicnicBlanketItem::execDestroy(HitProperty hitProperty) {
    // The group is ensured before the base destroy, so it already exists while the blanket is
    // being destroyed.
    if (GameLogic* logic = GameLogic::Instance)
        if (logic->itemGroups != nullptr) logic->itemGroups->EnsureItemGroup(EItemGroup::EIPicnicBlanketMap);
    GameItem::execDestroy(hitProperty);
}

// ---- weather bottle -------------------------------------------------------------------------------

std::shared_ptr<Item> WeatherBottleItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row,
                                                     int32_t col) {
    // A producer's bottle starts at level 2 whatever its id; otherwise id 331 gives level 1 and
    // 332 level 2.
    return getItem(row, col, source == DataIdSource::UpDownProduce ? 2 : dataId - 330);
}

// One item of these types anywhere in a cell keeps a cloud out of it. burst checks the list when
// the cloud arrives, not when the bottle breaks.
const std::vector<ItemType>& WeatherBottleItem::itemTypeBlackList() {
    static const std::vector<ItemType> list = {
        ItemType::FishTank,        ItemType::LightBox,       ItemType::CloudMap,
        ItemType::IronNetwork,     ItemType::Furnace,        ItemType::ColorPalette,
        ItemType::CurtainMap,      ItemType::EggBox,         ItemType::CandleGiftBox,
        ItemType::CandleBox,       ItemType::ShootingBox,    ItemType::Fridge,
        ItemType::DistributionBox, ItemType::LargeStatue,    ItemType::ToyBox,
        ItemType::MilkBox,         ItemType::HiddenBoardMap, ItemType::Oven,
        ItemType::BirdCage,        ItemType::Toaster,        ItemType::BetterFireflyCan,
        ItemType::SeedBox,         ItemType::Strawberry,     ItemType::BetterStrawberry,
        ItemType::Dog,             ItemType::DogBall,        ItemType::Cat,
        ItemType::CatBall,         ItemType::ReelMap,        ItemType::Magnet,
        ItemType::MagnetMap,       ItemType::IceCrusher,     ItemType::Icicle,
        ItemType::CandyCane,       ItemType::Bookcase,       ItemType::CupBoard,
        ItemType::RoseConveyor,    ItemType::HardBlanket,    ItemType::MachineTool,
        ItemType::Buttons,         ItemType::WindMill,       ItemType::Cropper,
        ItemType::Haystack,        ItemType::CanBox,         ItemType::Mat,
        ItemType::Lamp,            ItemType::GlassCoverMap,  ItemType::OwlBox,
        ItemType::CookieJar,       ItemType::PresentBoxHorizontal, ItemType::PresentBoxVertical,
        ItemType::RainbowTube,     ItemType::RainbowTubePipe, ItemType::PotStand,
        ItemType::PowerLink,       ItemType::ColorBottleMaker, ItemType::BombBox,
        ItemType::GrassSpreader,   ItemType::TreeHoleHorizontal, ItemType::TreeHoleVertical,
        ItemType::StoneTotem,      ItemType::WaterBomb,
    };
    return list;
}

void WeatherBottleItem::execItemLogic(HitProperty hitProperty) {
    GameItem::execItemLogic(hitProperty);
    if (level() <= 0) burst(hitProperty);
    setItemState(ItemState::OnHit);
    setItemState(ItemState::None);
}

// Sends a cloud to the bottle's cell and its eight neighbours, each through a step of its own 20
// frames later. A cell that refuses its cloud therefore does not affect the others.
void WeatherBottleItem::burst(HitProperty hitProperty) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    // Called once per burst, before any cloud exists, and not once per cloud.
    if (logic->levelMode != nullptr) logic->levelMode->cloudNeedSubAdd();
    // A moving cropper in the bottle's row or column keeps its path through the clouds open.
    CustomHitDirection hitDir = CustomHitDirection::Unknown;
    if (hitProperty.hitSource == HitSource::Cat) {
        // The item must be of type Cropper, offer ICropperMotion and be moving at this moment; a
        // missing cell counts as no.
        auto movingCropperAt = [logic](int32_t r, int32_t c) {
            GameCell* cell = logic->getCell(r, c);
            if (cell == nullptr) return false;
            for (Item* it : cell->getAllItemList()) {
                auto* cropper = dynamic_cast<ICropperMotion*>(it);
                if (it->itemType == ItemType::Cropper && cropper != nullptr && !cropper->isNotMoving()) return true;
            }
            return false;
        };
        // Both scans cover the full width and height of the match area, not just the nine cells,
        // and stop at the first moving cropper.
        bool inRow = false, inCol = false;
        for (int32_t c = logic->matchMinCol; c <= logic->matchMaxCol && !inRow; ++c) inRow = movingCropperAt(row(), c);
        for (int32_t r = logic->matchMinRow; r <= logic->matchMaxRow && !inCol; ++r) inCol = movingCropperAt(r, col());
        if (inRow && inCol)
            hitDir = CustomHitDirection::Both;
        else if (inRow)
            hitDir = CustomHitDirection::Horizontal;
        else if (inCol)
            hitDir = CustomHitDirection::Vertical;
    }
    // Copied because the steps run later and must not depend on the bottle, which may be gone by
    // then.
    const int32_t centreRow = row(), centreCol = col();
    for (int32_t dc = -1; dc <= 1; ++dc)
        for (int32_t dr = -1; dr <= 1; ++dr) {
            const int32_t r = centreRow + dr, c = centreCol + dc;
            SplitPlacement::OnFallMatchState(GameLogic::OriFrameToTime(20), [logic, r, c, centreRow, centreCol, hitDir,
                                                                             hitProperty] {
                GameCell* cell = logic->getCell(r, c);
                // Judged on arrival, so a cell that became hidden or blocked during the delay gets
                // no cloud.
                if (cell == nullptr || !cell->isUsed() || cell->isHidden()) return;
                for (ItemType banned : itemTypeBlackList())
                    if (cell->containItemType(banned)) return;
                std::shared_ptr<CloudMapItem> cloud = CloudMapItem::getItem(1, r, c);
                cloud->initData();
                cell->addItem(cloud.get());
                logic->gameEvents.onItemCreate(cloud.get());
                ViewBridge::CreateItemView(cloud.get());
                cloud->initView();
                // For a bottle at (4, 5), Horizontal hits the new clouds at (4, 4), (4, 5) and (4,
                // 6). Both adds (3, 5) and (5, 5), and the centre is still hit once because the
                // two tests are joined by an or. The cloud must already be in its cell when this
                // hit runs.
                const bool rowHit = (hitDir == CustomHitDirection::Horizontal || hitDir == CustomHitDirection::Both) &&
                                    r == centreRow;
                const bool colHit = (hitDir == CustomHitDirection::Vertical || hitDir == CustomHitDirection::Both) &&
                                    c == centreCol;
                if (rowHit || colHit) HitManager::execHitInfo(1006, RowCol(r, c), hitProperty, 0);
            });
        }
}

// ---- jam box ------------------------------------------------------------------------------------

std::shared_ptr<Item> JamBoxItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                              int32_t col) {
    // Id 145 from the level data and id 55 from a producer give level 1; other sources leave the
    // level at 0.
    int32_t level = 0;
    if (source == DataIdSource::Init) level = dataId - 144;
    if (source == DataIdSource::UpDownProduce) level = dataId - 54;
    // Ensured when the box is made, so that GenJam's delayed step can find the group.
    if (logic != nullptr && logic->itemGroups != nullptr) logic->itemGroups->EnsureItemGroup(EItemGroup::EIGJam);
    return getItem(row, col, level);
}

// Makes a jam of level 1 that belongs to no cell; the caller either places it or releases it.
// Returns null when the jam kind is not registered or the result is not a game item, and that
// check is what allows the static cast.
std::shared_ptr<GameItem> JamBoxItem::NewJam(int32_t row, int32_t col) {
    if (!DataIdMaps::HasKind(ItemType::Jam)) return nullptr;
    std::shared_ptr<Item> made = DataIdMaps::newByDataId(ItemType::Jam, ItemDataId::Jam, DataIdSource::Init, row, col);
    if (made == nullptr || made->asGameItem() == nullptr) return nullptr;
    auto jam = std::static_pointer_cast<GameItem>(made);
    jam->setLevel(1);
    return jam;
}

void JamBoxItem::execItemLogic(HitProperty hitProperty) {
    GameCell* cell = getCell();
    const bool conveyor = cell != nullptr && cell->containItemType(ItemType::ConveyorMap);
    // This is the exact opposite of the test in execDestroy: a box that will leave a jam is
    // handled here, and one hit by Cat or standing on a conveyor there. The two conditions must
    // change together, or a box could be counted twice or not at all.
    if (hitProperty.hitSource != HitSource::Cat && level() < 1 && !conveyor) {
        // The jam goal takes back the unit the coming jam will count.
        if (std::shared_ptr<GameItem> jam = NewJam(row(), col())) {
            if (GameLogic* logic = GameLogic::Instance) logic->gameEvents.onItemCreate(jam.get());
            Release(jam.get());
        }
    }
    GameItem::execItemLogic(hitProperty);
}

void JamBoxItem::execDestroy(HitProperty hitProperty) {
    GameCell* cell = getCell();
    const bool conveyor = cell != nullptr && cell->containItemType(ItemType::ConveyorMap);
    if (hitProperty.hitSource == HitSource::Cat || conveyor) {
        // No jam on the board: the goal counts one at once.
        if (std::shared_ptr<GameItem> jam = NewJam(row(), col())) {
            if (GameLogic* logic = GameLogic::Instance) logic->gameEvents.onItemDestroy(jam.get());
            Release(jam.get());
        }
        // The base destroy and GenJam are both skipped on this path, so the status has to be set
        // here.
        SetCurItemStatus(GameItemStatus::Destroy);
        return;
    }
    // The base destroy goes first, because GenJam places a jam only if the cell is empty.
    GameItem::execDestroy(hitProperty);
    GenJam();
}

void JamBoxItem::GenJam() {
    GameLogic* logic = GameLogic::Instance;
    GameCell* cell = getCell();
    std::shared_ptr<GameItem> jam = NewJam(row(), col());
    // Only into the cell the box has left.
    if (logic == nullptr || cell == nullptr || jam == nullptr || !cell->isEmpty()) return;
    // The jam takes the cell at once, and its view follows 7 frames later.
    cell->addItem(jam.get());
    SplitPlacement::OnFallMatchState(GameLogic::OriFrameToTime(7), [logic, cell, jam] {
        // By now the jam may have moved on, been replaced or been hit down to 0, and then neither
        // a view nor a refresh of the items around it is wanted.
        if (cell->item() != jam.get() || jam->level() <= 0) return;
        ViewBridge::CreateItemView(jam.get());
        jam->initView();
        if (logic->itemGroups != nullptr)
            if (auto* group = dynamic_cast<IJamItemGroup*>(logic->itemGroups->GetCurDicItemGroup(EItemGroup::EIGJam, 0)))
                group->refreshAroundItems(cell->row, cell->col);
    });
}

}  // namespace Core
