/*
 * Turns a level's data grids into a board: borders, cells, map layers, pieces, then their views.
 * init drives the sequence, and its steps build on what earlier ones left in the GameLogic object,
 * so the order inside initData matters. Pieces with known ids go down first; preset patterns may
 * then write ids into the level data, after which the fixed and freely random colour cells are
 * filled. The lists randomCells, fixedRandomCells and fixedCells remember how cells were filled,
 * and getColorCells hands them out shuffled. refreshGameItems reuses the same colour drawing to
 * re-roll plain pieces inside the current match rectangle.
 */
#include "match3/rules/game_data_init_logic.h"

#include <algorithm>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <limits>
#include <string>

#include "match3/effects/item_group_manager.h"
#include "match3/effects/special_effects.h"
#include "match3/items/color_item.h"
#include "match3/items/game_item.h"
#include "match3/items/map_items.h"
#include "match3/items/fly_items.h"
#include "match3/items/simple_items.h"
#include "match3/items/special_items.h"
#include "match3/items/stack_items.h"
#include "match3/items/wall_items.h"
#include "match3/level/level_data.h"
#include "match3/board/color_manager.h"
#include "match3/board/data_id_maps.h"
#include "match3/board/game_border_cell.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/game_logic_ext.h"
#include "match3/core/match3_exception.h"
#include "match3/rules/match_logic.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/board/view_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/core/data_buff_streams_manager.h"

namespace Core {

namespace {
using Grid = GameDataInitLogic::PatternGrid;

// Indexed by kind, then group, then grid. A 1 marks a cell that must share one colour, a 0 a cell
// left alone. Each grid is one swap short of its shape: in kind 2, moving the upper 1 down into
// the gap gives four in a row; in kind 1, moving the upper right 1 one step left gives a
// two-by-two square. The table is a function static, so pointers into it stay valid for the whole
// run.
const std::vector<std::vector<std::vector<Grid>>>& PatternTable() {
    static const std::vector<std::vector<std::vector<Grid>>> table = {
        {},  // kind 0: none
        {{Grid{{1, 0, 1}, {1, 1, 0}}}},
        {{Grid{{0, 1, 0, 0}, {1, 0, 1, 1}}}},
        {{Grid{{0, 0, 1}, {1, 1, 0}, {0, 0, 1}, {0, 0, 1}}, Grid{{0, 1, 0}, {1, 0, 1}, {0, 1, 0}, {0, 1, 0}}}},
        {{Grid{{0, 0, 1, 0, 0}, {1, 1, 0, 1, 1}}}},
    };
    return table;
}

// Null passes through, so callers can hand over whatever the id map made. The type check must come
// before the cast, because static_pointer_cast verifies nothing at run time.
std::shared_ptr<StackItem> AsStack(const std::shared_ptr<Item>& item) {
    if (item == nullptr) return nullptr;
    GameItem* g = item->asGameItem();
    if (g == nullptr || !g->isStackItem()) throw Match3Exception("stack grid id made an item that is no stack item");
    return std::static_pointer_cast<StackItem>(item);
}

bool HasIceBullet(::LevelData& data, int32_t row, int32_t col) { return data.getIceBulletData(row, col) != nullptr; }

}  // namespace

// Kinds run from 1 to the last table index, here 4. Anything else, kind 0 included, gives null,
// and initSetPattern skips it.
const std::vector<std::vector<GameDataInitLogic::PatternGrid>>* GameDataInitLogic::preEffectPatterns(int32_t kind) {
    const auto& t = PatternTable();
    if (kind < 1 || kind >= static_cast<int32_t>(t.size())) return nullptr;
    return &t[static_cast<std::size_t>(kind)];
}

GameDataInitLogic::GameDataInitLogic(GameLogic* logic) : logic_(logic) {}

bool GameDataInitLogic::isNormalRandColorItem(int32_t dataId) { return DataIdMaps::IsNormalRandColorItemMap().has(dataId); }

bool GameDataInitLogic::isFixedRandColorItem(int32_t dataId) { return DataIdMaps::IsFixedRandColorItemMap().has(dataId); }

bool GameDataInitLogic::isRandColorItem(::LevelData& data, int32_t row, int32_t col) {
    const int32_t id = data.getItemDataId(row, col);
    if (!DataIdMaps::IsRandColorItemMap().has(id)) return false;
    // An ice bullet is random only when its own data has colour 0. With colour 3, say, this
    // answers false and initNotRandColorItems places the item from its id. An ice bullet id
    // without bullet data counts as not random too.
    if (id != ItemDataId::IceBullet1) return true;
    const auto* bullet = data.getIceBulletData(row, col);
    return bullet != nullptr && bullet->color == 0;
}

// A linear search of randomCells, so the answer depends on when it is asked: GetRandCell and
// initRandColorItems both rebuild that list. Null is accepted and is never a random cell, which
// GetAllCanPutPatternPos relies on.
bool GameDataInitLogic::IsRandomCell(const GameCell* cell) const {
    return cell != nullptr && std::find(randomCells.begin(), randomCells.end(), cell) != randomCells.end();
}

bool GameDataInitLogic::IsFixedRandomCell(const GameCell* cell) const {
    return cell != nullptr && std::find(fixedRandomCells.begin(), fixedRandomCells.end(), cell) != fixedRandomCells.end();
}

// ---- set-up ---------------------------------------------------------------------

void GameDataInitLogic::init() {
    // The id maps come first because the later steps look up item types in them, and the views
    // come last because they are created from finished items.
    DataIdMaps::EnsureBuilt();
    initDataBuffStreamsManager();
    initData();
    initView();
}

// Resets state held outside this object, in singletons and statics, so that nothing from an
// earlier level reaches the board about to be built.
void GameDataInitLogic::initDataBuffStreamsManager() {
    ItemGroupManager::GetInstance().OnDestroy();
    SpecialEffects::ResetLevel();
    DataBuffStreamsManager::Instance().Init();
}

// isInitBoard stays true from the first border to the grouping step, so code called in between can
// tell set-up from play. An exception thrown on the way leaves it set.
void GameDataInitLogic::initData() {
    DataBuffStreamsManager::Instance().isGameStartOneTime = false;
    logic_->isInitBoard = true;
    initHorBorderCells();
    initVerBorderCells();
    // Corner links are derived from the border items beside them, so both border grids must be
    // filled before this call.
    initLinkBorderCells();
    initGameCells();
    initMapItems();
    initNotRandColorItems();
    logic_->colorManager->initRandomColors();
    logic_->colorManager->initFixedRandColors();
    initItemDatas();
    initRefrence();
    // Needs the fixed colours chosen just above, since it only uses letters that have one. It must
    // also precede the two colour passes: it changes item ids in the level data, and those passes
    // decide by id which cells are theirs.
    initSetPattern();
    initFixedRandColorItems();
    initRandColorItems();
    // Grouping runs last, when every cell has received its item.
    IniGroup();
    logic_->isInitBoard = false;
}

// Horizontal borders lie above and below cells, so there is one row more than the board has: a
// board of 9 by 9 has 10 rows of 9. A slot without a border gets null. The shared pointer is a
// temporary that ends with the statement, so whatever keeps the item alive must take hold of it
// within the calls made there.
void GameDataInitLogic::initHorBorderCells() {
    logic_->buildHorBorderCells();
    for (int32_t r = 0; r <= logic_->rows; ++r)
        for (int32_t c = 0; c < logic_->cols; ++c)
            logic_->gameHorBorderCells[r][c]->setBorderItem(getBorderItem(r, c, BorderDirection::Horizontal).get());
}

// The vertical counterpart has the extra column instead: 9 rows of 10 on a board of 9 by 9.
void GameDataInitLogic::initVerBorderCells() {
    logic_->buildVerBorderCells();
    for (int32_t r = 0; r < logic_->rows; ++r)
        for (int32_t c = 0; c <= logic_->cols; ++c)
            logic_->gameVerBorderCells[r][c]->setBorderItem(getBorderItem(r, c, BorderDirection::Vertical).get());
}

// Links sit on cell corners, so this grid is larger by one both ways: 10 by 10 on a board of 9 by
// 9.
void GameDataInitLogic::initLinkBorderCells() {
    logic_->buildLinkBorderCells();
    for (int32_t r = 0; r <= logic_->rows; ++r)
        for (int32_t c = 0; c <= logic_->cols; ++c)
            logic_->gameLinkBorderCells[r][c]->setBorderItem(getLinkBorderItem(r, c).get());
}

void GameDataInitLogic::initGameCells() { logic_->buildGameCells(); }

std::shared_ptr<BorderItem> GameDataInitLogic::getBorderItem(int32_t row, int32_t col, BorderDirection direction) {
    ::LevelData& data = *logic_->levelData;
    // The direction picks the grid to read, and it is also passed on to the item being made. An id
    // that BorderDataIdMap does not know means no border.
    const int32_t id = direction == BorderDirection::Horizontal ? data.getHBorderDataId(row, col)
                                                                : data.getVBorderDataId(row, col);
    const ItemType* type = DataIdMaps::BorderDataIdMap().find(id);
    if (type == nullptr) return nullptr;
    std::shared_ptr<Item> item = DataIdMaps::newByDataId(*type, id, DataIdSource::Init, row, col, direction);
    if (item == nullptr) return nullptr;
    // A wrong entry in the id map stops the set-up here instead of letting the unchecked cast
    // below produce a bad pointer.
    if (!item->isBorderItem()) throw Match3Exception("border grid id made an item that is no border item");
    return std::static_pointer_cast<BorderItem>(item);
}

// Builds the joint at the top left corner of cell (row, col) from up to four borders that meet
// there. The last border found, in the order top, left, right, bottom, decides the kind of link; a
// corner with none, or whose last border is neither wall kind, gets null.
std::shared_ptr<BorderItem> GameDataInitLogic::getLinkBorderItem(int32_t row, int32_t col) {
    // One of the four borders around a corner: whether its index is inside the grid, the slot
    // itself, the direction and position it is stored under, and the bit it adds to the link type.
    struct Position {
        bool present;
        GameBorderCell* slot;
        BorderDirection dir;
        RowCol rc;
        int32_t bit;
    };
    const int32_t rows = logic_->rows, cols = logic_->cols;
    // Most corners touch no border: nothing to link there.
    const auto bordered = [](const GameBorderCell* slot) { return slot != nullptr && slot->borderItem() != nullptr; };
    // Each bounds test must precede its array access. The top left corner (0, 0), for example, has
    // no border above or to the left, and the checks for row and column 1 keep index -1 from being
    // used.
    if (!(row >= 1 && bordered(logic_->gameVerBorderCells[row - 1][col])) &&
        !(col >= 1 && bordered(logic_->gameHorBorderCells[row][col - 1])) &&
        !(col < cols && bordered(logic_->gameHorBorderCells[row][col])) &&
        !(row < rows && bordered(logic_->gameVerBorderCells[row][col])))
        return nullptr;
    // The order fixes both the slot each border takes in infos and which border counts as the last
    // one, so reordering the entries can change the kind of link made.
    const Position positions[4] = {
        {row >= 1, row >= 1 ? logic_->gameVerBorderCells[row - 1][col] : nullptr, BorderDirection::Vertical,
         RowCol(row - 1, col), static_cast<int32_t>(LinkType::Top)},
        {col >= 1, col >= 1 ? logic_->gameHorBorderCells[row][col - 1] : nullptr, BorderDirection::Horizontal,
         RowCol(row, col - 1), static_cast<int32_t>(LinkType::Left)},
        {col < cols, col < cols ? logic_->gameHorBorderCells[row][col] : nullptr, BorderDirection::Horizontal,
         RowCol(row, col), static_cast<int32_t>(LinkType::Right)},
        {row < rows, row < rows ? logic_->gameVerBorderCells[row][col] : nullptr, BorderDirection::Vertical,
         RowCol(row, col), static_cast<int32_t>(LinkType::Bottom)},
    };
    std::array<LinkItemInfo, 4> infos{};
    std::array<BorderItem*, 4> borders{};
    // A bit set of the directions in which plain walls leave the corner. Walls above and to the
    // right give Top | Right.
    int32_t linkType = 0;
    BorderItem* last = nullptr;
    for (int i = 0; i < 4; ++i) {
        const Position& p = positions[i];
        if (!p.present || p.slot == nullptr || p.slot->borderItem() == nullptr) continue;
        BorderItem* b = p.slot->borderItem();
        infos[i] = LinkItemInfo{p.dir, p.rc, true};
        borders[i] = b;
        // Only plain walls add a bit. A breaking wall is recorded in infos and borders instead, so
        // a corner with breaking walls alone ends with linkType 0.
        if (dynamic_cast<WallItem*>(b) != nullptr) linkType |= p.bit;
        last = b;
    }
    if (last == nullptr) return nullptr;
    if (dynamic_cast<WallItem*>(last) != nullptr)
        return WallLinkItem::Create(row, col, linkType, BorderDirection::Link);
    if (dynamic_cast<BreakingWallItem*>(last) != nullptr) {
        auto link = BreakingWallLinkItem::Create(row, col, linkType, BorderDirection::Link);
        link->SetLinkWallItem(infos);
        // The link learns its neighbours through infos, and each neighbouring breaking wall gets a
        // pointer back to the link. Entries left null by the loop above fail the cast and are
        // passed over.
        for (BorderItem* b : borders)
            if (auto* rope = dynamic_cast<BreakingWallItem*>(b)) rope->SetCurLink(link.get());
        return link;
    }
    return nullptr;
}

void GameDataInitLogic::initMapItems() {
    // Map item classes keep state of their own, which has to be reset before the first item of
    // this level is made.
    ResetMapItemClassState();
    ::LevelData& data = *logic_->levelData;
    for (int32_t r = 0; r < logic_->rows; ++r)
        for (int32_t c = 0; c < logic_->cols; ++c)
            if (data.isMapExist(r, c)) addMapItems(logic_->getCell(r, c));
}

// Adds the map layers of one cell in a fixed order, starting with the base map item. A cell whose
// map id is unknown gets no layer at all, even if other layer data exists for it.
void GameDataInitLogic::addMapItems(GameCell* cell) {
    ::LevelData& data = *logic_->levelData;
    const int32_t r = cell->row, c = cell->col;
    if (!DataIdMaps::MapDataIdMap().has(data.getMapDataId(r, c))) return;
    cell->addItem(NormalMapItem::newByDataId(data.getMapDataId(r, c), DataIdSource::Init, r, c).get());
    if (const auto* produce = data.getProduceData(r, c)) cell->addItem(UpDownProduceMapItem::getItem(r, c, produce).get());
    if (const auto* portal = data.getPortalData(r, c)) cell->addItem(EnterPortalMapItem::getItem(r, c, portal->color).get());
    if (data.getShaftData(r, c) != nullptr) cell->addItem(EnterShaftMapItem::getItem(r, c).get());
    if (data.getFallCollectData(r, c) != nullptr) cell->addItem(FallCollectMapItem::getItem(r, c).get());
    // Each cell that gets this far receives a water item, whether or not the level puts water
    // there. Only the water ice id below switches on its hasCreateView flag.
    std::shared_ptr<WaterMapItem> water = WaterMapItem::getItem(r, c);
    cell->addItem(water.get());
    if (const auto* ice = data.getIceData(r, c)) {
        switch (static_cast<IceDataId>(ice->id)) {
            case IceDataId::Field: cell->addItem(FieldItem::getItem(r, c).get()); break;
            case IceDataId::PicnicBlanket: cell->addItem(PicnicBlanketMapItem::getItem(r, c).get()); break;
            case IceDataId::Water: water->hasCreateView = true; break;
            // Any ice id without a case of its own becomes an ice map item that keeps the id.
            default: cell->addItem(IceMapItem::getItem(ice->id, r, c, 0).get()); break;
        }
    }
    if (const auto* curtain = data.getCurtainData(r, c)) cell->addItem(CurtainMapItem::getItem(r, c, curtain).get());
    if (const auto* tile = data.getTileData(r, c)) cell->addItem(TileMapItem::getItem(tile->id, r, c).get());
    // The cloud grid serves two layers, told apart by id: 1 and 2 make a cloud, 5 and 6 an iron
    // network. Other ids add nothing.
    if (const auto* cloud = data.getCloudData(r, c)) {
        if (cloud->id == 1 || cloud->id == 2)
            cell->addItem(CloudMapItem::getItem(cloud->id, r, c).get());
        else if (cloud->id == 5 || cloud->id == 6)
            cell->addItem(IronNetworkMapItem::getItem(cloud->id, r, c).get());
    }
    if (const auto* carpet = data.getCarpetData(r, c)) cell->addItem(HiddenBoardMapItem::getItem(r, c, carpet->id).get());
    if (const auto* balloon = data.getProduceNewBalloonData(r, c))
        cell->addItem(ProduceNewBalloonMapItem::getItem(balloon->groupId, logic_, r, c).get());
}

// Lists the layer types of a cell from the level data alone, without making items, and appends to
// itemTypes without clearing it. The conditions follow addMapItems, with two differences: water is
// listed only for the water ice id, and iron chain and dig data give a type here though
// addMapItems makes no item for them. A change to the layer rules usually concerns both methods.
void GameDataInitLogic::getMapItemTypes(::LevelData& data, std::vector<ItemType>& itemTypes, int32_t r, int32_t c) {
    if (!DataIdMaps::MapDataIdMap().has(data.getMapDataId(r, c))) return;
    itemTypes.push_back(ItemType::NormalMap);
    if (data.getProduceData(r, c) != nullptr) itemTypes.push_back(ItemType::ProduceMap);
    if (data.getPortalData(r, c) != nullptr) itemTypes.push_back(ItemType::EnterPortalMap);
    if (data.getIronChainData(r, c) != nullptr) itemTypes.push_back(ItemType::IronChain);
    if (data.getShaftData(r, c) != nullptr) itemTypes.push_back(ItemType::EnterShaftMap);
    if (data.getFallCollectData(r, c) != nullptr) itemTypes.push_back(ItemType::FallCollectMap);
    if (const auto* ice = data.getIceData(r, c)) {
        switch (static_cast<IceDataId>(ice->id)) {
            case IceDataId::PicnicBlanket: itemTypes.push_back(ItemType::PicnicBlanketMap); break;
            case IceDataId::Water: itemTypes.push_back(ItemType::WaterMap); break;
            case IceDataId::Field: itemTypes.push_back(ItemType::Field); break;
            default: itemTypes.push_back(ItemType::GrassMap); break;
        }
    }
    if (data.getDigData(r, c) != nullptr) itemTypes.push_back(ItemType::MailerMap);
    if (data.getCurtainData(r, c) != nullptr) itemTypes.push_back(ItemType::CurtainMap);
    if (data.getTileData(r, c) != nullptr) itemTypes.push_back(ItemType::TileMap);
    if (const auto* cloud = data.getCloudData(r, c)) {
        if (cloud->id == 1 || cloud->id == 2) itemTypes.push_back(ItemType::CloudMap);
        if (cloud->id == 5 || cloud->id == 6) itemTypes.push_back(ItemType::IronNetwork);
    }
    if (data.getCarpetData(r, c) != nullptr) itemTypes.push_back(ItemType::HiddenBoardMap);
    if (data.getProduceNewBalloonData(r, c) != nullptr) itemTypes.push_back(ItemType::NewBalloonMap);
}

// A cell can name two wrappers, one in each grid. With both present the result is the outer one
// holding the inner; with one it is that one; with neither it is null.
std::shared_ptr<StackItem> GameDataInitLogic::getStackItem(int32_t row, int32_t col) {
    ::LevelData& data = *logic_->levelData;
    std::shared_ptr<StackItem> inner;
    const int32_t cageId = data.getCanCageStackDataId(row, col);
    if (const ItemType* t = DataIdMaps::CanCageStackDataIdMap().find(cageId))
        inner = AsStack(DataIdMaps::newByDataId(*t, cageId, DataIdSource::Init, row, col));
    const int32_t stackId = data.getStackDataId(row, col);
    if (const ItemType* t = DataIdMaps::StackDataIdMap().find(stackId)) {
        std::shared_ptr<StackItem> outer = AsStack(DataIdMaps::newByDataId(*t, stackId, DataIdSource::Init, row, col));
        if (outer != nullptr) {
            // The inner wrapper may be null here, in which case the outer one stands alone and
            // becomes the deepest stack item itself.
            outer->setSubStackItem(inner.get());
            return outer;
        }
    }
    return inner;
}

// Builds what lies in a cell from its ids and returns the outermost item. With both wrappers and a
// piece the chain is outer, inner, piece, and the caller adds only the outer one to the cell.
std::shared_ptr<GameItem> GameDataInitLogic::getGameItem(int32_t row, int32_t col) {
    ::LevelData& data = *logic_->levelData;
    std::shared_ptr<GameItem> piece;
    const int32_t id = data.getItemDataId(row, col);
    if (const ItemType* t = DataIdMaps::ItemDataIdMap().find(id)) {
        std::shared_ptr<Item> made = DataIdMaps::newByDataId(*t, id, DataIdSource::Init, row, col);
        if (made != nullptr && made->asGameItem() != nullptr) piece = std::static_pointer_cast<GameItem>(made);
    }
    std::shared_ptr<StackItem> stack = getStackItem(row, col);
    if (stack == nullptr) return piece;
    // The piece belongs in the innermost wrapper. Set on the outer one, it would bypass the inner
    // wrapper. A null piece leaves the wrapper empty.
    GameLogicExt::GetDeepestStackItem(stack.get())->setSubItem(piece.get());
    return stack;
}

// Fills the cells whose content does not depend on a colour draw. Cells that isRandColorItem
// claims are left empty for the later passes.
void GameDataInitLogic::initNotRandColorItems() {
    ::LevelData& data = *logic_->levelData;
    std::vector<StackItem*> randomCherrySoils;
    for (int32_t r = 0; r < logic_->rows; ++r)
        for (int32_t c = 0; c < logic_->cols; ++c) {
            if (!data.isMapExist(r, c) || isRandColorItem(data, r, c)) continue;
            GameCell* cell = logic_->getCell(r, c);
            std::shared_ptr<GameItem> item = getGameItem(r, c);
            if (item != nullptr) cell->addItem(item.get());
            // Read back from the cell rather than taken from the local item, so that the tests
            // below see what the cell really holds.
            GameItem* placed = cell->item();
            if (placed == nullptr) continue;
            // Only a colour piece lying openly counts. One inside a wrapper is not the cell's
            // outermost item and fails this cast.
            if (dynamic_cast<ColorItem*>(placed) != nullptr) fixedCells.push_back(cell);
            if (auto* soil = dynamic_cast<SoilItem*>(placed)) {
                auto* cherry = dynamic_cast<DiamondItem*>(soil->subItem());
                if (cherry != nullptr && cherry->isRandomDiamon) randomCherrySoils.push_back(soil);
            }
        }
    if (!randomCherrySoils.empty()) {
        logic_->shuffle(randomCherrySoils, "GameDataInitLogic1");
        logic_->shuffle(randomCherrySoils, "GameDataInitLogic2");
    }
    // The level marks more soils than may keep their random diamond, and this is the surplus. With
    // 5 such soils and randomDiamondNum 3, k is 2, so the last two of the shuffled list lose their
    // content while the soil itself stays. At zero or below nothing is removed.
    int32_t k = static_cast<int32_t>(randomCherrySoils.size()) - data.randomDiamondNum;
    while (k > 0) {
        StackItem* soil = randomCherrySoils.back();
        logic_->getCell(soil->row(), soil->col())->removeInStackItem(soil->subItem());
        randomCherrySoils.pop_back();
        --k;
    }
}

// Goes from the bottom right cell to the top left. It runs before the colour passes, so the pieces
// it meets are those placed by initNotRandColorItems.
void GameDataInitLogic::initItemDatas() {
    ::LevelData& data = *logic_->levelData;
    for (int32_t r = logic_->rows - 1; r >= 0; --r)
        for (int32_t c = logic_->cols - 1; c >= 0; --c) {
            GameCell* cell = logic_->getCell(r, c);
            // The firefly mark sits in the stack grid but is kept as a flag on the piece. It is
            // set before initItemsData so that the item's own set-up already sees it.
            if (auto* piece = dynamic_cast<ColorItem*>(cell->item());
                piece != nullptr && data.getStackDataId(r, c) == StackDataId::Firefly)
                piece->fireflied = true;
            cell->initItemsData();
        }
}

// Links each cell to its four border slots and its neighbours. A neighbour that is already set is
// kept, so links made earlier take precedence over plain grid adjacency.
void GameDataInitLogic::initRefrence() {
    for (int32_t r = 0; r < logic_->rows; ++r)
        for (int32_t c = 0; c < logic_->cols; ++c) {
            GameCell* cell = logic_->getCell(r, c);
            cell->topBorderCell = logic_->gameHorBorderCells[r][c];
            // The extra border row and column make r + 1 and c + 1 valid even for the last row and
            // column.
            cell->bottomBorderCell = logic_->gameHorBorderCells[r + 1][c];
            cell->leftBorderCell = logic_->gameVerBorderCells[r][c];
            cell->rightBorderCell = logic_->gameVerBorderCells[r][c + 1];
            if (cell->topCell == nullptr && logic_->isValidRowCol(r - 1, c)) cell->topCell = logic_->getCell(r - 1, c);
            if (cell->leftCell == nullptr && logic_->isValidRowCol(r, c - 1)) {
                cell->leftCell = logic_->getCell(r, c - 1);
                // Horizontal links are written on both sides at once, which keeps the two cells
                // pointing at each other.
                cell->leftCell->rightCell = cell;
            }
            if (cell->rightCell == nullptr && logic_->isValidRowCol(r, c + 1)) {
                cell->rightCell = logic_->getCell(r, c + 1);
                cell->rightCell->leftCell = cell;
            }
            // The diagonals are taken from the cell above. Rows are handled top down, so the side
            // links of the row above are already complete. If topCell was preset to some other
            // cell, the diagonals follow that cell.
            if (cell->topCell != nullptr) {
                if (cell->leftTopCell == nullptr) cell->leftTopCell = cell->topCell->leftCell;
                if (cell->rightTopCell == nullptr) cell->rightTopCell = cell->topCell->rightCell;
            }
        }
}

void GameDataInitLogic::IniGroup() { ItemGroupManager::GetInstance().init(logic_); }

// Views go through separate sweeps over the board: create, then initialise, then a final step.
// Each sweep finishes before the next starts, so an item being initialised can count on the views
// of the other cells having been created.
void GameDataInitLogic::initView() {
    const int32_t rows = logic_->rows, cols = logic_->cols;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) logic_->getCell(r, c)->createItemsView();
    auto show = [](GameBorderCell* slot) {
        if (slot == nullptr || slot->isEmpty()) return;
        ViewBridge::CreateItemView(slot->borderItem());
        slot->borderItem()->initView();
    };
    // One sweep over the corner grid covers all three border grids. The horizontal one lacks the
    // last column and the vertical one the last row, hence the two guards.
    for (int32_t r = 0; r <= rows; ++r)
        for (int32_t c = 0; c <= cols; ++c) {
            if (c < cols) show(logic_->gameHorBorderCells[r][c]);
            if (r < rows) show(logic_->gameVerBorderCells[r][c]);
            show(logic_->gameLinkBorderCells[r][c]);
        }
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) logic_->getCell(r, c)->initItemsView();
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) logic_->getCell(r, c)->allItemsInitViewAfter();
}

// ---- colours ----------------------------------------------------------------------

std::shared_ptr<GameItem> GameDataInitLogic::getRandColorGameItem(int32_t row, int32_t col) {
    // Draws from a copy, because colours that fail are struck from the list while randomColors has
    // to stay whole for the next cell.
    tmpColors.assign(logic_->colorManager->randomColors.begin(), logic_->colorManager->randomColors.end());
    ColorType chosen = ColorType::None;
    while (!tmpColors.empty()) {
        const int32_t i = logic_->rand(0, static_cast<int32_t>(tmpColors.size()) - 1, "GameDataInit1");
        // A colour that would complete a match at this cell is dropped and another is drawn from
        // the rest, so no colour is tried twice. If all fail, chosen stays None and no piece is
        // made.
        if (logic_->matchLogic->checkPossibleMatch(row, col, tmpColors[i], NoMatchDirection::None)) {
            tmpColors.erase(tmpColors.begin() + i);
            continue;
        }
        chosen = tmpColors[i];
        break;
    }
    std::shared_ptr<GameItem> piece;
    // An ice bullet cell still goes through the draw above but gets no separate colour piece here;
    // its content comes from getStackItem.
    if (chosen != ColorType::None && !HasIceBullet(*logic_->levelData, row, col)) {
        if (chosen == ColorType::ColorButterFly)
            piece = ButterflyItem::GetItem(row, col, false);
        else
            piece = ColorItem::GetItem(row, col, chosen, DataIdSource::Init, false);
    }
    // The wrapper is built even when no colour was found, so the result is null only if there is
    // neither piece nor wrapper.
    std::shared_ptr<StackItem> stack = getStackItem(row, col);
    if (stack == nullptr) return piece;
    GameLogicExt::GetDeepestStackItem(stack.get())->setSubItem(piece.get());
    return stack;
}

void GameDataInitLogic::destroyGameItemChain(GameCell* cell) {
    // The chain is taken out while still linked, so the registry lets go of
    // every item of it, then each is marked and ended, outer first.
    std::vector<std::shared_ptr<Item>> chain;
    // The shared pointers in chain keep the items alive after the cell has dropped them, which the
    // status change and destroy below need. An empty cell gives an empty chain.
    for (GameItem* g = cell->item(); g != nullptr; g = g->hasChildItem() ? g->subItem() : nullptr)
        chain.push_back(g->self());
    cell->removeGameItem(false);
    for (auto& it : chain) {
        it->SetCurItemStatus(GameItemStatus::Destroy);
        it->destroy();
    }
}

void GameDataInitLogic::initFixedRandColorItems() {
    ::LevelData& data = *logic_->levelData;
    for (int32_t r = 0; r < logic_->rows; ++r)
        for (int32_t c = 0; c < logic_->cols; ++c) {
            if (!data.isMapExist(r, c)) continue;
            // The bounds grow over every existing cell, not just the fixed colour ones, so this
            // has to stay above the id test that skips the others.
            logic_->minRow = std::min(logic_->minRow, r);
            logic_->maxRow = std::max(logic_->maxRow, r);
            logic_->minCol = std::min(logic_->minCol, c);
            logic_->maxCol = std::max(logic_->maxCol, c);
            if (!isFixedRandColorItem(data.getItemDataId(r, c))) continue;
            GameCell* cell = logic_->getCell(r, c);
            std::shared_ptr<GameItem> item = getGameItem(r, c);
            if (item != nullptr) cell->addItem(item.get());
            fixedRandomCells.push_back(cell);
        }
}

// Returns a generator that cuts the board into tiles of at most Board_Rows by Board_Cols, left to
// right and then down. The position lives inside the lambda, so each call to this method starts
// afresh.
std::function<std::optional<GameDataInitLogic::Tile>()> GameDataInitLogic::GetNextTileFunc() const {
    const int32_t rows = logic_->rows, cols = logic_->cols;
    const int32_t tileRows = GameLogic::Board_Rows, tileCols = GameLogic::Board_Cols;
    return [rows, cols, tileRows, tileCols, r = 0, c = 0]() mutable -> std::optional<Tile> {
        if (r > rows - 1 || c > cols - 1) return std::nullopt;
        Tile t{r, std::min(rows - 1, r + tileRows - 1), c, std::min(cols - 1, c + tileCols - 1)};
        // True when the next tile would start past the last column. With tiles of 9 by 9 and a
        // board of 9 rows and 20 columns, the tiles cover columns 0 to 8, 9 to 17 and 18 to 19;
        // the third then moves r to 9, past the last row, and the next call returns nothing.
        if (c + tileCols > cols - 1) {
            r += tileRows;
            c = r > rows - 1 ? c + tileCols : 0;
        } else {
            c += tileCols;
        }
        return t;
    };
}

// Fills the random cells tile by tile, rolling a whole tile again until swapTipLogic finds a
// possible swap. The match rectangle is set to the tile first and stays on the last tile
// afterwards.
void GameDataInitLogic::initRandColorItems() {
    ::LevelData& data = *logic_->levelData;
    // The list still holds what GetRandCell gathered for the patterns. Some of those cells may
    // since have received a fixed letter.
    randomCells.clear();
    auto next = GetNextTileFunc();
    for (std::optional<Tile> tile = next(); tile; tile = next()) {
        logic_->setMatchRect(tile->minRow, tile->maxRow, tile->minCol, tile->maxCol);
        for (int32_t pass = 0;; ++pass) {
            for (int32_t r = tile->minRow; r <= tile->maxRow; ++r)
                for (int32_t c = tile->minCol; c <= tile->maxCol; ++c) {
                    if (!isNormalRandColorItem(data.getItemDataId(r, c)) && !HasIceBullet(data, r, c)) continue;
                    GameCell* cell = logic_->getCell(r, c);
                    randomCells.push_back(cell);
                    std::shared_ptr<GameItem> piece = getRandColorGameItem(r, c);
                    // Without a replacement the cell keeps what it has. Otherwise the old chain is
                    // destroyed before the new item goes in, which from the second pass on is the
                    // result of the previous roll.
                    if (piece == nullptr) continue;
                    destroyGameItemChain(cell);
                    cell->addItem(piece.get());
                }
            // Passes count from 0, so a tile is rolled at most 101 times. The last roll is
            // accepted without asking for a swap, which keeps a level that allows none from
            // looping forever.
            if (pass >= 100) break;
            if (logic_->swapTipLogic->hasSwapTip()) break;
        }
    }
}

// ---- preset colour patterns ---------------------------------------------------------

GameDataInitLogic::PatternGrid GameDataInitLogic::RotateCounterClockwise(const PatternGrid& grid) {
    // A grid of R rows and C columns becomes one of C rows and R columns, the last column turning
    // into the first row. {1,0,1},{1,1,0} gives {1,0},{0,1},{1,1}. All rows must be as long as the
    // first.
    const std::size_t R = grid.size(), C = R == 0 ? 0 : grid[0].size();
    PatternGrid out(C, std::vector<int32_t>(R, 0));
    for (std::size_t i = 0; i < R; ++i)
        for (std::size_t j = 0; j < C; ++j) out[C - 1 - j][i] = grid[i][j];
    return out;
}

// Collects the random cells inside the current match rectangle, as the ground on which patterns
// may be placed. It makes no items, only refills randomCells.
void GameDataInitLogic::GetRandCell() {
    ::LevelData& data = *logic_->levelData;
    randomCells.clear();
    for (int32_t r = logic_->matchMinRow; r <= logic_->matchMaxRow; ++r)
        for (int32_t c = logic_->matchMinCol; c <= logic_->matchMaxCol; ++c) {
            if (!isNormalRandColorItem(data.getItemDataId(r, c)) && !HasIceBullet(data, r, c)) continue;
            if (GameCell* cell = logic_->getCell(r, c)) randomCells.push_back(cell);
        }
}

// Returns the positions at which the pattern's first cell can lie so that the whole pattern covers
// random cells. Overlap with other patterns is not considered here; GetCanPutGroup deals with
// that.
std::vector<RowColColorType> GameDataInitLogic::GetAllCanPutPatternPos(const std::vector<RowColColorType>& pattern) const {
    std::vector<RowColColorType> out;
    if (pattern.empty()) return out;
    const RowColColorType anchor = pattern.front();
    for (GameCell* b : randomCells) {
        bool fits = true;
        for (const RowColColorType& p : pattern) {
            // Offsets are taken from the anchor. With the anchor at (0,1) in the pattern and b at
            // (4,4), pattern cell (1,0) lands on (5,3).
            GameCell* cell = logic_->getCell(b->row + p.row - anchor.row, b->col + p.col - anchor.col);
            if (!IsRandomCell(cell)) {
                fits = false;
                break;
            }
        }
        if (fits) out.push_back(RowColColorType{b->row, b->col, 0});
    }
    return out;
}

// Whether the first n patterns, laid at their placements, cover no cell twice. Each of them must
// have at least one cell, since the first is the anchor. Placements beyond n are ignored.
bool GameDataInitLogic::CoverCheck(const std::vector<std::vector<RowColColorType>>& patterns,
                                   const std::vector<RowColColorType>& placements, std::size_t n) {
    _coverCheck.clear();
    bool ok = true;
    for (std::size_t k = 0; k < n && ok; ++k) {
        const RowColColorType anchor = patterns[k].front();
        for (const RowColColorType& p : patterns[k]) {
            auto cell = std::make_pair(placements[k].row + p.row - anchor.row, placements[k].col + p.col - anchor.col);
            // insert reports false when the cell is already in the set, which is exactly an
            // overlap.
            if (!_coverCheck.insert(cell).second) {
                ok = false;
                break;
            }
        }
    }
    _coverCheck.clear();
    return ok;
}

namespace {

using RefusedSet =
    __gnu_pbds::tree<uint64_t, __gnu_pbds::null_type, std::less<uint64_t>, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>;

// The i-th combination (0-based, in lexicographic order) among those not refused.
uint64_t NthRemaining(const RefusedSet& refused, uint64_t i) {
    // The smallest r with exactly i+1 unrefused ranks in [0, r].
    uint64_t lo = i, hi = i + refused.size();
    while (lo < hi) {
        const uint64_t mid = lo + (hi - lo) / 2;
        // order_of_key counts the refused ranks up to and including mid, so the difference is the
        // number still open. With ranks 1 and 2 refused and i = 1, lo starts at 1 and hi at 3; mid
        // = 2 has one open rank, too few, so lo becomes 3, the second open rank.
        const uint64_t unrefused = mid + 1 - refused.order_of_key(mid + 1);
        if (unrefused >= i + 1)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Whether some choice of one candidate for each of the first n patterns
// covers no cell twice (a depth-first search with the overlap as its cut).
// Past its node budget the search answers yes, and the caller draws as usual.
bool AnyPlacementFits(const std::vector<std::vector<RowColColorType>>& patterns,
                      const std::vector<std::vector<RowColColorType>>& candidates, std::size_t n) {
    std::set<std::pair<int32_t, int32_t>> used;
    // Counts visited nodes over the whole search, not per pattern, to bound the time spent on
    // levels with many candidates.
    int64_t budget = 2000000;
    std::function<bool(std::size_t)> place = [&](std::size_t k) -> bool {
        if (k == n || --budget < 0) return true;
        const RowColColorType anchor = patterns[k].front();
        for (const RowColColorType& at : candidates[k]) {
            std::vector<std::pair<int32_t, int32_t>> cells;
            bool clash = false;
            for (const RowColColorType& p : patterns[k]) {
                auto cell = std::make_pair(at.row + p.row - anchor.row, at.col + p.col - anchor.col);
                // Looks both at cells taken by earlier patterns and at those of this placement,
                // which only enter the shared set once the whole pattern fits.
                if (used.count(cell) != 0 || std::find(cells.begin(), cells.end(), cell) != cells.end()) {
                    clash = true;
                    break;
                }
                cells.push_back(cell);
            }
            if (clash) continue;
            for (auto& cell : cells) used.insert(cell);
            if (place(k + 1)) return true;
            // Backtracking: the cells have to be released before the next candidate is tried, or
            // it would clash with a placement already given up.
            for (auto& cell : cells) used.erase(cell);
        }
        return false;
    };
    return place(0);
}

}  // namespace

// Picks one candidate per pattern at random so that none overlap, aiming for as many patterns as
// possible. If all cannot fit together, the last pattern is dropped and the search begins again.
// The result has one entry for each pattern kept, always the leading ones, and is empty if any
// pattern has no candidate.
std::optional<std::vector<RowColColorType>> GameDataInitLogic::GetCanPutGroup(
    const std::vector<std::vector<RowColColorType>>& patterns,
    const std::vector<std::vector<RowColColorType>>& candidates) {
    // The number of combinations: the product of the candidate counts. Kept
    // as a count; a combination is decoded from its rank when drawn.
    uint64_t total = 1;
    for (const auto& c : candidates) {
        if (c.empty()) return std::nullopt;
        const uint64_t n = c.size();
        // The product is held at the largest 64-bit value instead of wrapping around. The division
        // tests for overflow before the multiplication is done.
        total = total > std::numeric_limits<uint64_t>::max() / n ? std::numeric_limits<uint64_t>::max() : total * n;
    }
    std::vector<RowColColorType> placements(patterns.size());
    // Reads the rank as a number with mixed bases, the last pattern changing fastest. With 2 and 3
    // candidates, rank 4 gives 4 % 3 = 1 for the second pattern and 4 / 3 = 1 for the first.
    auto decode = [&](uint64_t rank) {
        for (std::size_t k = patterns.size(); k-- > 0;) {
            const uint64_t n = candidates[k].size();
            placements[k] = candidates[k][static_cast<std::size_t>(rank % n)];
            rank /= n;
        }
    };
    for (std::size_t n = patterns.size(); n >= 1; --n) {
        if (!AnyPlacementFits(patterns, candidates, n)) {
            // Every combination would be drawn and refused: the same draws,
            // without visiting them.
            logic_->randomizer.skip(total);
            // Counts the draws passed over, so the total can be told apart from draws really made.
            skippedDraws += total;
            continue;
        }
        RefusedSet refused;
        uint64_t remaining = total;
        while (remaining > 0) {
            const uint64_t hi = remaining - 1;
            // rand takes 32-bit bounds, so a larger range is cut to the greatest int32 value.
            const int32_t drawHi = hi > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                                       ? std::numeric_limits<int32_t>::max()
                                       : static_cast<int32_t>(hi);
            const uint64_t i = static_cast<uint64_t>(logic_->rand(0, drawHi, "GameDataInit2"));
            // i counts only combinations not yet refused, so it must be turned into a rank among
            // all of them before decoding.
            const uint64_t rank = NthRemaining(refused, i);
            decode(rank);
            if (CoverCheck(patterns, placements, n)) {
                placements.resize(n);
                return placements;
            }
            // A refused combination is never drawn again, and the range shrinks by one with it.
            // The loop therefore ends after at most total draws.
            refused.insert(rank);
            --remaining;
        }
    }
    return std::nullopt;
}

// The colour letters that no cell in the match rectangle uses, in ascending order. The result is
// kept after the first call, so later changes to the rectangle or the level data do not alter it.
std::vector<int32_t> GameDataInitLogic::GetUnUseFixedColor() {
    if (_unUseFixedColor) return *_unUseFixedColor;
    ::LevelData& data = *logic_->levelData;
    std::vector<bool> used(6, false);
    for (int32_t r = logic_->matchMinRow; r <= logic_->matchMaxRow; ++r)
        for (int32_t c = logic_->matchMinCol; c <= logic_->matchMaxCol; ++c) {
            const int32_t id = data.getItemDataId(r, c);
            // The six letter ids must be consecutive, as the difference from ColorA serves as the
            // index.
            if (id >= ItemDataId::ColorA && id <= ItemDataId::ColorF) used[id - ItemDataId::ColorA] = true;
        }
    std::vector<int32_t> free;
    for (int32_t k = 0; k < 6; ++k)
        if (!used[k]) free.push_back(ItemDataId::ColorA + k);
    _unUseFixedColor = free;
    return free;
}

// Writes the chosen patterns into the level data as letter ids; the pieces are made later by the
// colour passes. Each pattern takes letters of its own, so neighbouring patterns do not share a
// colour.
void GameDataInitLogic::PutDDAFixedRandColor(const std::vector<std::vector<RowColColorType>>& patterns,
                                             const std::vector<RowColColorType>& placements) {
    // Only letters that have a colour: a letter without one would make no piece.
    std::vector<int32_t> letters;
    for (int32_t letter : GetUnUseFixedColor())
        if (logic_->colorManager->getFixedRandColor(letter - ItemDataId::ColorA) != ColorType::None)
            letters.push_back(letter);
    std::size_t next = 0;
    ::LevelData& data = *logic_->levelData;
    for (std::size_t k = 0; k < placements.size(); ++k) {
        if (next >= letters.size()) return;
        int32_t maxIndex = 0;
        for (const RowColColorType& p : patterns[k]) maxIndex = std::max(maxIndex, p.colorType);
        // A pattern needs maxIndex + 1 letters. Patterns from initSetPattern use index 0 alone and
        // take one each, so with two free letters the first two are written and the third ends the
        // loop. The test comes before any write, so no pattern is left half written.
        if (next + static_cast<std::size_t>(maxIndex) >= letters.size()) return;
        const std::size_t first = next;
        next += static_cast<std::size_t>(maxIndex) + 1;
        const RowColColorType anchor = patterns[k].front();
        for (const RowColColorType& p : patterns[k]) {
            const int32_t r = placements[k].row + p.row - anchor.row;
            const int32_t c = placements[k].col + p.col - anchor.col;
            data.item[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                letters[first + static_cast<std::size_t>(p.colorType)];
        }
    }
}

// For each requested kind, finds a grid and rotation that fit somewhere, then lets GetCanPutGroup
// choose positions that do not collide. Returns the number of positions chosen, or 0 when there is
// nothing to place.
int32_t GameDataInitLogic::initSetPattern() {
    if (logic_->preEffects.empty()) return 0;
    GetRandCell();
    std::vector<std::vector<RowColColorType>> patterns;
    std::vector<std::vector<RowColColorType>> candidates;
    for (int32_t kind : logic_->preEffects) {
        const auto* groups = preEffectPatterns(kind);
        if (groups == nullptr) continue;
        bool found = false;
        for (const auto& group : *groups) {
            for (const PatternGrid& stored : group) {
                PatternGrid grid = stored;
                // The first grid and rotation with at least one position is taken, and no
                // alternative is kept, so the order in the table is an order of preference.
                // Mirrored forms are not tried.
                for (int rotation = 0; rotation < 4 && !found; ++rotation) {
                    if (rotation > 0) grid = RotateCounterClockwise(grid);
                    std::vector<RowColColorType> pattern;
                    for (std::size_t i = 0; i < grid.size(); ++i)
                        for (std::size_t j = 0; j < grid[i].size(); ++j)
                            if (grid[i][j] == 1)
                                pattern.push_back(RowColColorType{static_cast<int32_t>(i), static_cast<int32_t>(j), 0});
                    // Puts the topmost, then leftmost cell in front. That cell is the anchor from
                    // which the other methods measure offsets, so candidates and pattern must
                    // agree on it.
                    std::stable_sort(pattern.begin(), pattern.end(), [](const RowColColorType& a, const RowColColorType& b) {
                        return a.row != b.row ? a.row < b.row : a.col < b.col;
                    });
                    std::vector<RowColColorType> cands = GetAllCanPutPatternPos(pattern);
                    if (!cands.empty()) {
                        patterns.push_back(std::move(pattern));
                        candidates.push_back(std::move(cands));
                        found = true;
                    }
                }
                if (found) break;
            }
            if (found) break;
        }
    }
    if (patterns.empty()) return 0;
    std::optional<std::vector<RowColColorType>> placements = GetCanPutGroup(patterns, candidates);
    if (!placements || placements->empty()) return 0;
    PutDDAFixedRandColor(patterns, *placements);
    return static_cast<int32_t>(placements->size());
}

// ---- re-roll ---------------------------------------------------------------------------

bool GameDataInitLogic::refreshGameItems() {
    // What has to outlive the old piece: its cell, the hash code under which its view is removed
    // later, and its firefly flag, which is carried over to the new piece.
    struct Noted {
        GameCell* cell;
        int32_t hashCode;
        bool fireflied;
    };
    std::vector<Noted> noted;
    for (int32_t r = logic_->matchMinRow; r <= logic_->matchMaxRow; ++r)
        for (int32_t c = logic_->matchMinCol; c <= logic_->matchMaxCol; ++c) {
            GameCell* cell = logic_->getCell(r, c);
            if (cell == nullptr) continue;
            GameItem* piece = cell->item();
            // Covered pieces and every other item type stay where they are.
            if (piece == nullptr || piece->itemType != ItemType::Color || cell->isHasCoverGameItem()) continue;
            logic_->gameEvents.onItemDestroy(piece);
            auto* colorPiece = dynamic_cast<ColorItem*>(piece);
            noted.push_back(Noted{cell, piece->GetHashCode(), colorPiece != nullptr && colorPiece->fireflied});
            destroyGameItemChain(cell);
        }
    std::vector<GameItem*> pieces;
    for (int32_t attempt = 0;; ++attempt) {
        // Holds plain pointers to the pieces of the current attempt only. Those of the previous
        // attempt are destroyed below as their cells are refilled.
        pieces.clear();
        for (const Noted& n : noted) {
            std::shared_ptr<GameItem> item = getRandColorGameItem(n.cell->row, n.cell->col);
            if (item == nullptr) {
                if (GameLogicBridge::IsTestGame()) Match3LogBridge::LogError("数据配置错误");
                continue;
            }
            std::shared_ptr<GameItem> piece = item;
            // getRandColorGameItem also rebuilds the wrapper named in the level data. Only the
            // piece inside goes back on the board, since the cells noted above held a bare colour
            // piece.
            if (item->itemType != ItemType::Color && item->hasChildItem())
                piece = std::static_pointer_cast<GameItem>(item->subItem()->self());
            if (auto* colorPiece = dynamic_cast<ColorItem*>(piece.get()); colorPiece != nullptr && n.fireflied)
                colorPiece->fireflied = true;
            destroyGameItemChain(n.cell);
            n.cell->addItem(piece.get());
            pieces.push_back(piece.get());
        }
        // Tested before the swap check, so the roll of attempt 100 always ends in false.
        if (attempt >= 100) return false;
        if (logic_->swapTipLogic->hasSwapTip()) {
            // Views change only once a roll has been accepted, so the rolls thrown away never
            // touch the view.
            for (const Noted& n : noted) ViewBridge::RemoveItemView(n.hashCode);
            for (GameItem* p : pieces) {
                ViewBridge::CreateItemView(p);
                p->initView();
            }
            return true;
        }
    }
}

// Gives colour cells in random order but grouped by origin: freely random cells first, then fixed
// random ones, then those fixed by the level. The member lists themselves are reordered. Leaving
// out one of the shuffles would give another order from the same random sequence.
std::vector<GameCell*> GameDataInitLogic::getColorCells() {
    logic_->shuffle(randomCells, "GameDataInitLogic2");
    logic_->shuffle(randomCells, "GameDataInitLogic3");
    logic_->shuffle(fixedRandomCells, "GameDataInitLogic4");
    logic_->shuffle(fixedRandomCells, "GameDataInitLogic5");
    logic_->shuffle(fixedCells, "GameDataInitLogic6");
    logic_->shuffle(fixedCells, "GameDataInitLogic7");
    std::vector<GameCell*> out;
    for (auto* list : {&randomCells, &fixedRandomCells, &fixedCells})
        for (GameCell* cell : *list)
            if (!cell->isHasCoverGameItem()) out.push_back(cell);
    if (!out.empty()) return out;
    // Reached when every listed cell is covered or the lists are empty. It takes any cell whose
    // outermost item is a colour piece, without the cover test, and may still return an empty
    // list.
    for (int32_t r = 0; r < logic_->rows; ++r)
        for (int32_t c = 0; c < logic_->cols; ++c) {
            GameCell* cell = logic_->getCell(r, c);
            if (dynamic_cast<ColorItem*>(cell->item()) != nullptr) out.push_back(cell);
        }
    logic_->shuffle(out, "GameDataInitLogic8");
    logic_->shuffle(out, "GameDataInitLogic9");
    return out;
}

}  // namespace Core
