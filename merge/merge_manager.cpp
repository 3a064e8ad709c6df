/*
 * Keeps the state of the merge board: its cells, the pieces on them and the groups that sort
 * pieces by their components. Init() tears down an earlier board, reads tables and layout, makes
 * the groups and cells and then fills them from the save or, without one, from the layout. Groups
 * have to exist first, because a piece is matched against them when it is created and again when
 * it is placed. Queries by state go through the groups and lookups by place through the items
 * array, so adding or removing a piece must update both. Item changes raise IsNeedRecord, which
 * Update() turns into one save request a frame.
 */
#include "merge/merge_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/object.h"
#include "merge/merge_logic.h"
#include "merge/merge_main.h"
#include "runtime/logging/zb_debug.h"

namespace merge {

namespace {
// Has a bit for each component type whose presence matters to the groups, which is all but two.
// The last term cuts off the bits that the inversion sets above the real types: with 3 types, (1
// << 3) - 1 = 7 keeps bits 0 to 2.
constexpr ComMask kNeedMatch = ~(Bit(ComType::ToolCom) | Bit(ComType::ProduceCMDCom)) & ((1u << kComTypeCount) - 1);

std::string Kind(int32_t itemId) { return std::to_string(itemId); }
}  // namespace

// Built on the first call and shared from then on; MergeMain uses it unless it is given a manager
// of its own.
MergeManager& MergeManager::Instance() {
    static MergeManager m;
    return m;
}

// comTypes_ is a scratch list reused for each new item. The longest one built here has four types:
// position, cover, generator or tool, and merge.
MergeManager::MergeManager() { comTypes_.reserve(5); }
MergeManager::~MergeManager() {
    // Groups without Inited mean a board whose Init() did not run to its end, and that has to be
    // taken down as well.
    if (Inited || HasGroups()) Destroy();
}

// Since ToolCom answers false here, no group follows it, and GetToolMergeItem() has to test the
// pieces one by one.
bool MergeManager::NeedMatch(ComType type) { return (kNeedMatch & Bit(type)) != 0; }

// --- lifecycle ---

bool MergeManager::InitData(int64_t issue) {
    if (!services.tables) {
        ZBDebug::LogError("merge board: no table manager");
        return false;
    }
    // The tables come before the layout because loading the layout is given them.
    if (!tables_.InitData(*services.tables, static_cast<int32_t>(issue))) return false;
    if (!services.layouts) {
        ZBDebug::LogError("merge board: no layout loader");
        return false;
    }
    auto cells = tables::MergeGridLayout::Load(*services.layouts, level, &tables_);
    if (!cells) {
        ZBDebug::LogError("merge board: layout \"" + level + "\" cannot be loaded");
        return false;
    }
    // Replaced only once loading has succeeded.
    layout_ = std::move(*cells);
    return true;
}

void MergeManager::InitGroup() { groups_ = MakeGroups(); }

// Works in two passes. The first gives each cell a centre from the constants and, if there is a
// board object, a view; the second reads the real centres back from the placed views. Without a
// board object the first pass is all there is, and no cell has a view.
void MergeManager::InitGrid() {
    // Cells are stored row by row, so (1, 2) is at index MaxCol + 2. GetGrid(), GetGridCenterXY()
    // and the pitch calculation below depend on this order.
    gridMap.assign(MergeConst::MaxRow * MergeConst::MaxCol, Grid{});
    for (int32_t r = 0; r < MergeConst::MaxRow; ++r)
        for (int32_t c = 0; c < MergeConst::MaxCol; ++c) {
            Grid& g = gridMap[r * MergeConst::MaxCol + c];
            g.row = r;
            g.col = c;
            g.center = {MergeConst::OffSetX + c * MergeConst::CellWidth, MergeConst::OffSetY + r * MergeConst::CellHeight,
                        0.0f};
            if (!services.scene.chessBoard) continue;
            engine::GameObject* cell = nullptr;
            MergeGridView* view = nullptr;
            if (services.scene.gridPrefab) {
                cell = engine::Instantiate(services.scene.gridPrefab, services.scene.chessBoard->transform());
                cell->SetActive(true);
                view = cell->GetComponent<MergeGridView>();
            }
            if (!view) {
                // A template without a MergeGridView can't serve as a cell, so its copy is dropped
                // and a bare object is built instead.
                if (cell) engine::Object::Destroy(cell);
                cell = engine::GameObject::Create("");
                cell->transform()->SetParent(services.scene.chessBoard->transform(), false);
                view = cell->AddComponent<MergeGridView>();
            }
            cell->SetName("Grid_" + std::to_string(r) + "_" + std::to_string(c));
            // These are positions local to the board object, with constants of their own; the
            // centres used for hit tests are world positions.
            cell->transform()->SetLocalPosition({MergeConst::layoutOffSetX + c * MergeConst::layoutCellWidth,
                                                 MergeConst::layoutOffSetY + r * MergeConst::layoutCellHeight, 0.0f});
            if (!view->mapImage) view->mapImage = cell->AddComponent<engine::Image>();
            view->sprite1 = services.scene.sprite1;
            view->sprite2 = services.scene.sprite2;
            view->sprite3 = services.scene.sprite3;
            view->Init(r, c);
            g._mergeGridView = view;
        }
    if (!services.scene.chessBoard) return;
    // Wherever the scene put the board, drops and views follow the cells as laid out.
    for (Grid& g : gridMap) {
        // The world position includes whatever offset and scale the parents of the cell apply.
        // Depth is dropped because cells are found by x and y alone.
        const engine::Vector3 p = g._mergeGridView->transform()->position();
        g.center = {p.x, p.y, 0.0f};
    }
    // Index 1 is the next column and index MaxCol the next row, so centres at x = 10 and x = 12
    // give a width of 2. GetRowCol() divides by these values and would pick wrong cells if they
    // didn't follow the scene. They belong to MergeConst and not to this object, so they apply to
    // every manager and outlast Destroy().
    MergeConst::CellWidth = gridMap[1].center.x - gridMap[0].center.x;
    MergeConst::CellHeight = gridMap[MergeConst::MaxCol].center.y - gridMap[0].center.y;
    MergeConst::OffSetX = gridMap[0].center.x;
    MergeConst::OffSetY = gridMap[0].center.y;
}

// Returns false if tables or layout fail to load. By then an earlier board has already been
// destroyed, so the caller is left with none.
bool MergeManager::Init(const IMergeGameData* mergeGameData, int64_t issue) {
    if (HasGroups()) Destroy();
    if (mergeGameData) {
        std::string saved;
        try {
            saved = mergeGameData->GetLevel();
        } catch (const std::exception& e) {
            ZBDebug::LogError(std::string("merge board: saved level unreadable: ") + e.what());
        }
        // A save without a level, or with one that can't be read, falls back to "test". With no
        // save at all the level set before stays.
        level = saved.empty() ? "test" : saved;
    }
    if (!InitData(issue)) {
        tables_.Clear();
        return false;
    }
    InitGroup();
    InitGrid();
    // The places must be empty before loading, since both ways of filling the board write only the
    // cells they have a piece for.
    for (auto& row : items) row.fill(nullptr);
    if (mergeGameData)
        DeSerialize(*mergeGameData);
    else
        InitMergeItem();
    mergeLogic = std::make_unique<MergeLogic>();
    mergeLogic->Init();
    // Set only after loading, so that creating the pieces triggers no save request halfway
    // through.
    Inited = true;
    return true;
}

void MergeManager::Update() {
    // The time is taken before the logic runs, so the whole frame works with a single value; it is
    // 0 without a clock.
    nowTime = services.validTime ? services.validTime() : 0;
    // The logic runs before the two flags are looked at, so what it changes is reported in the
    // same frame.
    if (mergeLogic) mergeLogic->Update(*this);
    if (Inited && IsNeedRecord) {
        // Cleared before the call, so a change made during the save raises the flag again and is
        // saved next frame. The step-over flag below follows the same pattern.
        IsNeedRecord = false;
        if (main) main->SetMergeGameData();
    }
    if (stepOverTag) {
        stepOverTag = false;
        if (main) main->GuideStepOver();
    }
}

void MergeManager::Destroy() {
    // Comes first: with it cleared, RemoveMergeItem() neither fades cells nor reports each piece
    // to the bridge as removed.
    Inited = false;
    // A copy, because RemoveMergeItem() erases from allMergeItems while this loop runs.
    std::vector<MergeItem*> live = allMergeItems;
    for (MergeItem* item : live) RemoveMergeItem(item, 0.0f);
    // Groups and cells go only after the pieces that refer to them. The item objects themselves
    // wait in the pool for the next board.
    groups_.clear();
    for (Grid& g : gridMap)
        if (g._mergeGridView) engine::Object::Destroy(g._mergeGridView->gameObject());
    gridMap.clear();
    for (auto& row : items) row.fill(nullptr);
    mergeLogic.reset();
    tables_.Clear();
    layout_.clear();
    allMergeItems.clear();
    targetIds.clear();
    // Has to follow the removals above, each of which raises IsNeedRecord.
    isNeedGuide = isForceStep = stepOverTag = IsNeedRecord = false;
}

// --- loading ---

bool MergeManager::InitMergeItem() {
    for (const tables::MergeLayoutCell& cell : layout_) {
        MergeItem* item = cell.box ? CreateMergeBox(MergeConst::mergeBoxId, 0) : CreateMergeItem(cell.itemId, cell.coverId);
        // A kind missing from the tables has been logged by then; its cell stays empty and the
        // rest of the layout still loads.
        if (!item) continue;
        PlaceItem(item, cell.row, cell.col);
    }
    return true;
}

// Loads cell by cell, and an unreadable cell costs only its own piece.
void MergeManager::DeSerialize(const IMergeGameData& data) {
    // Starting at -1 makes highest + 1 come to 0 on an empty board.
    int32_t highest = -1;
    for (int32_t r = 0; r < MergeConst::MaxRow; ++r)
        for (int32_t c = 0; c < MergeConst::MaxCol; ++c) {
            std::shared_ptr<IMergeItem> record;
            try {
                record = data.GetItem(r, c);
            } catch (const std::exception& e) {
                ZBDebug::LogError("merge board: saved cell (" + std::to_string(r) + ", " + std::to_string(c) +
                                  ") unreadable: " + e.what());
                continue;
            }
            if (record) DeSerializeItem(data, *record, r, c, highest);
        }
    int32_t saved = 0;
    try {
        saved = data.GetMergeItemNum();
    } catch (const std::exception& e) {
        ZBDebug::LogError(std::string("merge board: saved item counter unreadable: ") + e.what());
    }
    // A counter at or below a live id would hand that id out again.
    mergeItemNum = std::max(saved, highest + 1);
}

// Returns false and leaves the board unchanged if the record can't be used. highest is raised only
// for a piece that was really placed, so skipped records don't push the counter up.
bool MergeManager::DeSerializeItem(const IMergeGameData& data, const IMergeItem& record, int32_t row, int32_t col,
                                   int32_t& highest) {
    int32_t id = -1, kind = 0;
    try {
        id = record.GetId();
        kind = record.GetItemId();
    } catch (const std::exception& e) {
        ZBDebug::LogError("merge board: saved item at (" + std::to_string(row) + ", " + std::to_string(col) +
                          ") skipped: " + e.what());
        return false;
    }
    // The box has no row in the item table, so it is told apart by its id; any other kind without
    // a row is skipped.
    const bool box = kind == MergeConst::mergeBoxId;
    const ActivityMergeEvent::MergeItemData* row_ = box ? nullptr : tables_.GetMergeItemData(kind);
    if (!box && !row_) {
        ZBDebug::LogError("merge board: saved item " + std::to_string(id) + " of unknown kind " + Kind(kind) +
                          " skipped");
        return false;
    }
    // Read every record before the item goes live, so a bad one leaves nothing behind.
    std::shared_ptr<IProduceCom> produce;
    std::shared_ptr<ICoverCom> cover;
    std::shared_ptr<IStackCom> stack;
    // Staging copies: they may throw while being filled, and are moved onto the item only after
    // all have been read.
    ProduceCom p;
    CoverCom cv;
    StackCom st;
    try {
        produce = data.GetProduce(id);
        cover = data.GetCover(id);
        stack = data.GetStack(id);
        if (produce) p.DeSerialize(*produce);
        if (cover) cv.DeSerialize(*cover);
        if (stack) st.DeSerialize(*stack);
    } catch (const std::exception& e) {
        ZBDebug::LogError("merge board: saved item " + std::to_string(id) + " of kind " + Kind(kind) +
                          " skipped: " + e.what());
        return false;
    }
    comTypes_.clear();
    // Created without components so that each can be filled from its record. Creation also draws a
    // fresh id, which the next line returns: a counter of 4 goes to 5 and back to 4.
    MergeItem* item = CreateMergeItem(comTypes_);
    --mergeItemNum;  // the saved id stands
    item->id = id;
    item->itemId = kind;
    item->data = row_;
    // ToolCom, like MergeCom below, is not read from the save but follows from the tables, so a
    // table change takes effect on old saves too.
    if (row_ && row_->ItemType() == static_cast<int32_t>(PieceItemType::Tool)) item->AddCom<ToolCom>();
    if (produce) *item->AddCom<ProduceCom>() = std::move(p);
    if (cover) *item->AddCom<CoverCom>() = cv;
    if (stack) *item->AddCom<StackCom>() = std::move(st);
    if (!box && tables_.CanMerge(kind)) item->AddCom<MergeCom>();
    // Placed last, because this builds the view and the components it may show have to be there by
    // then.
    PlaceItem(item, row, col);
    highest = std::max(highest, id);
    return true;
}

// --- items ---

MergeItem* MergeManager::CreateMergeItem(int32_t itemId, int32_t coverId) {
    IsNeedRecord = true;
    // The box must branch off before the table lookup, which has no row for it and would end in an
    // error.
    if (itemId == MergeConst::mergeBoxId) return CreateMergeBox(itemId, coverId);
    const ActivityMergeEvent::MergeItemData* data = GetMergeItemData(itemId);
    if (!data) {
        ZBDebug::LogError("merge board: no item of kind " + Kind(itemId));
        return nullptr;
    }
    return CreateMergeItem(data, coverId);
}

// The second parameter is ignored, so a box never starts with a cover. It gets no MergeCom either,
// and its data stays null.
MergeItem* MergeManager::CreateMergeBox(int32_t itemId, int32_t) {
    comTypes_.clear();
    comTypes_.push_back(ComType::PosCom);
    comTypes_.push_back(ComType::StackCom);
    MergeItem* item = CreateMergeItem(comTypes_);
    item->itemId = itemId;
    return item;
}

MergeItem* MergeManager::CreateMergeItem(const ActivityMergeEvent::MergeItemData* data, int32_t coverId) {
    const int32_t kind = data->ItemID();
    comTypes_.clear();
    comTypes_.push_back(ComType::PosCom);
    // The cover is part of the list from the start, so a covered piece does not pass through the
    // groups as an uncovered one.
    if (coverId != 0) comTypes_.push_back(ComType::CoverCom);
    if (data->ItemType() == static_cast<int32_t>(PieceItemType::Produce))
        comTypes_.push_back(ComType::ProduceCom);
    else if (data->ItemType() == static_cast<int32_t>(PieceItemType::Tool))
        comTypes_.push_back(ComType::ToolCom);
    if (tables_.CanMerge(kind)) comTypes_.push_back(ComType::MergeCom);
    MergeItem* item = CreateMergeItem(comTypes_);
    item->itemId = kind;
    item->data = data;
    // The component exists by now because its type was listed above under the same condition.
    if (coverId != 0) item->GetCom<CoverCom>()->coverId = coverId;
    if (ProduceCom* p = item->GetCom<ProduceCom>()) {
        // The round in progress is not counted, so a table value of 3 gives 2; 0 stays 0 and does
        // not become -1.
        p->times = data->GenerateTimes() != 0 ? data->GenerateTimes() - 1 : 0;
        bool needsItems = data->RequiredItem() && data->RequiredItem()->size() > 0;
        // A generator that needs items first starts with nothing to produce, the state
        // GetRequireMergeItem() looks for.
        p->residueNum = needsItems ? 0 : data->GernerateNumber();
    }
    return item;
}

// Item objects are owned by entityStore_ and are reused through the pool, so a pointer kept after
// removal may come to stand for another piece, while the id is new each time. The caller must set
// itemId, which still has its old value on a reused object.
MergeItem* MergeManager::CreateMergeItem(const std::vector<ComType>& comTypes) {
    MergeItem* item;
    if (!mergeItemsPool.empty()) {
        item = mergeItemsPool.back();
        mergeItemsPool.pop_back();
    } else {
        entityStore_.push_back(std::make_unique<MergeItem>());
        item = entityStore_.back().get();
    }
    item->manager = this;
    item->id = mergeItemNum++;
    item->data = nullptr;
    for (ComType t : comTypes) item->AddCom(t);
    // MatchGroup() ignores an item that is not inited, so setting this after the components makes
    // the match below the first one, with the full set in place.
    item->inited = true;
    allMergeItems.push_back(item);
    MatchGroup(item);
    return item;
}

// Expects row and col to be on the board and the cell to be free: the entry is written without a
// check. A layout piece already has its PosCom, while a loaded one gets it here.
void MergeManager::PlaceItem(MergeItem* item, int32_t row, int32_t col) {
    items[row][col] = item;
    PosCom* pos = item->AddCom<PosCom>();
    pos->row = row;
    pos->col = col;
    MatchGroup(item);
    // Follows the position, which the view needs to appear in the right cell.
    item->InitItemView();
}

void MergeManager::RemoveMergeItem(MergeItem* mergeItem, float delayTime) {
    // Makes a second removal harmless, for instance when a list taken earlier still names a piece
    // that has gone since.
    if (!mergeItem || !mergeItem->inited) return;
    IsNeedRecord = true;
    int32_t row = -1, col = -1;
    if (const PosCom* pos = mergeItem->GetCom<PosCom>()) {
        row = pos->row;
        col = pos->col;
        // The cell is cleared only if it still holds this piece; another may have taken it over.
        if (items[row][col] == mergeItem) items[row][col] = nullptr;
    }
    // Copied out because the object is back in the pool before the bridge is told, and a new piece
    // may reuse it from then on.
    const int32_t kind = mergeItem->itemId, id = mergeItem->id;
    mergeItem->RemoveAllCom();
    mergeItem->DestroyView(delayTime);
    mergeItem->inited = false;
    allMergeItems.erase(std::find(allMergeItems.begin(), allMergeItems.end(), mergeItem));
    mergeItemsPool.push_back(mergeItem);
    if (Inited) {
        if (row >= 0) HideGridColor(row, col);
        if (main) main->RemoveOneMergeItem(kind, id);
    }
}

// --- lookups ---

MergeItem* MergeManager::GetMergeItemByRowCol(int32_t row, int32_t col) const {
    if (row < 0 || row >= MergeConst::MaxRow || col < 0 || col >= MergeConst::MaxCol) return nullptr;
    return items[row][col];
}

// Takes y before x. Adding half a cell makes each cell reach equally far to both sides of its
// centre; with offset 0 and width 2, x = 2.9 gives 3.9 / 2 = 1.95, column 1. std::floor matters
// left of the board: x = -1.2 gives -0.1, which becomes -1, while a plain cast would make it
// column 0. Row and column are written even when the result is false.
bool MergeManager::GetRowCol(float y, float x, int32_t& row, int32_t& col) {
    row = static_cast<int32_t>(std::floor((y - MergeConst::OffSetY + MergeConst::CellHeight * 0.5f) / MergeConst::CellHeight));
    col = static_cast<int32_t>(std::floor((x - MergeConst::OffSetX + MergeConst::CellWidth * 0.5f) / MergeConst::CellWidth));
    return row >= 0 && row < MergeConst::MaxRow && col >= 0 && col < MergeConst::MaxCol;
}

Grid* MergeManager::GetGrid(int32_t row, int32_t col) {
    if (row < 0 || row >= MergeConst::MaxRow || col < 0 || col >= MergeConst::MaxCol || gridMap.empty()) return nullptr;
    return &gridMap[row * MergeConst::MaxCol + col];
}

engine::Vector3 MergeManager::GetGridCenterXY(int32_t row, int32_t col) const {
    if (row < 0 || row >= MergeConst::MaxRow || col < 0 || col >= MergeConst::MaxCol || gridMap.empty()) return {};
    return gridMap[row * MergeConst::MaxCol + col].center;
}

// Cells are returned as x = column, y = row, the reverse of the (row, col) order that parameters
// use here.
std::vector<Vector2Int> MergeManager::GetEmptyGrids() const {
    std::vector<Vector2Int> out;
    out.reserve(10);
    for (int32_t r = 0; r < MergeConst::MaxRow; ++r)
        for (int32_t c = 0; c < MergeConst::MaxCol; ++c)
            if (!items[r][c]) out.push_back({c, r});
    return out;
}

// Picks one of the empty cells at random. On a full board cell is set to (0, 0), which is a real
// place, so only the return value tells.
bool MergeManager::GetEmptyGrid(Vector2Int& cell) {
    std::vector<Vector2Int> empty = GetEmptyGrids();
    if (empty.empty()) {
        cell = {0, 0};
        return false;
    }
    cell = empty[random().Range(0, static_cast<int32_t>(empty.size()))];
    return true;
}

// Compares squared distances, so a diagonal neighbour (2) loses to a straight one (1). On a tie
// the first in row order wins: with all neighbours of an occupied (3, 3) free, that is (2, 3). On
// a full board cell is left untouched.
bool MergeManager::NearestEmptyGrid(int32_t row, int32_t col, Vector2Int& cell) const {
    int best = std::numeric_limits<int>::max();
    for (int32_t r = 0; r < MergeConst::MaxRow; ++r)
        for (int32_t c = 0; c < MergeConst::MaxCol; ++c) {
            if (items[r][c]) continue;
            int d = (r - row) * (r - row) + (c - col) * (c - col);
            if (d < best) {
                best = d;
                cell = {c, r};
            }
        }
    return best != std::numeric_limits<int>::max();
}

const ActivityMergeEvent::MergeItemData* MergeManager::GetMergeItemData(int32_t itemId) const {
    return tables_.GetMergeItemData(itemId);
}
const ActivityMergeEvent::MergeItemData* MergeManager::GetNextMergeItemData(int32_t itemId) const {
    return tables_.GetNextMergeItemData(itemId);
}
const ActivityMergeEvent::MergeUpgradeData* MergeManager::GetMergeUpgradeData(int32_t itemId) const {
    const tables::MergeUpgradeNode* n = tables_.GetUpgradeNode(itemId);
    // Kinds outside the upgrade chains have no node, and callers must expect null.
    return n ? n->row : nullptr;
}

void MergeManager::MatchGroup(MergeItem* item) {
    // An item still being built, or already removed, must not enter a group.
    if (!item->inited) return;
    IsNeedRecord = true;
    for (auto& g : groups_) g->Match(item);
}

// --- queries ---

int32_t MergeManager::GetNoCoverMergeItemNum(int32_t itemId) {
    int32_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (MergeItem* i : *GetGroup(GroupId::NoCoverGroup).GetItems()) n += i->itemId == itemId;
    return n;
}

std::vector<MergeItem*> MergeManager::GetNoCoverMergeItemList(int32_t itemId) {
    std::vector<MergeItem*> out;
    for (MergeItem* i : *GetGroup(GroupId::NoCoverGroup).GetItems())
        if (i->itemId == itemId) out.push_back(i);
    return out;
}

// Picks the uncovered piece with the lowest level, and the lowest id among equals: of level 2 with
// id 3, level 1 with id 7 and level 1 with id 5, the last is chosen. Kinds without an upgrade row
// count as the highest level, so they come up only if nothing else is there.
MergeItem* MergeManager::GetLowerMergeItem() {
    ItemSnapshot s = GetGroup(GroupId::NoCoverGroup).GetItems();
    auto levelOf = [this](const MergeItem* i) {
        const ActivityMergeEvent::MergeUpgradeData* u = GetMergeUpgradeData(i->itemId);
        return u ? u->ItemLevel() : std::numeric_limits<int32_t>::max();
    };
    std::sort(s->begin(), s->end(), [&](const MergeItem* a, const MergeItem* b) {
        int32_t la = levelOf(a), lb = levelOf(b);
        return la != lb ? la < lb : a->id < b->id;
    });
    return s->empty() ? nullptr : s->front();
}

MergeItem* MergeManager::GetBubbleMergeItem() {
    for (MergeItem* i : *GetGroup(GroupId::CoverGroup).GetItems())
        if (i->GetCom<CoverCom>()->coverId == 4) return i;
    return nullptr;
}

MergeItem* MergeManager::GetRequireMergeItem() {
    for (MergeItem* i : *GetGroup(GroupId::ProduceGroup).GetItems()) {
        const ProduceCom* p = i->GetCom<ProduceCom>();
        size_t need = i->data && i->data->RequiredItem() ? i->data->RequiredItem()->size() : 0;
        // Wants a generator that has run out and still lacks some of its items, such as one that
        // has 1 of 2. Without a requirement list need is 0 and the test can't succeed.
        if (p->hasRequires.size() < need && p->residueNum == 0) return i;
    }
    return nullptr;
}

MergeItem* MergeManager::GetToolMergeItem() {
    for (MergeItem* i : *GetGroup(GroupId::NoCoverGroup).GetItems())
        if (i->HasCom<ToolCom>()) return i;
    return nullptr;
}

// --- order targets ---

void MergeManager::AddTargetId(const std::vector<int32_t>& itemIds) {
    // Duplicates are kept on purpose of counting: two orders for the same kind leave two entries,
    // which RemoveTargetId() takes away one at a time.
    targetIds.insert(targetIds.end(), itemIds.begin(), itemIds.end());
    for (MergeItem* i : *GetGroup(GroupId::NoCoverGroup).GetItems())
        if (std::find(itemIds.begin(), itemIds.end(), i->itemId) != itemIds.end() && !i->HasCom<HoldOnCMDCom>()) {
            const PosCom* p = i->GetCom<PosCom>();
            if (Grid* g = GetGrid(p->row, p->col)) g->ShowHighLight();
        }
}

void MergeManager::RemoveTargetId(int32_t itemId) {
    auto it = std::find(targetIds.begin(), targetIds.end(), itemId);
    if (it != targetIds.end()) targetIds.erase(it);
    // With 101 listed twice, the first removal stops here and the cells stay lit; they fade when
    // the second entry goes.
    if (std::find(targetIds.begin(), targetIds.end(), itemId) != targetIds.end()) return;
    for (MergeItem* i : *GetGroup(GroupId::NoCoverGroup).GetItems())
        if (i->itemId == itemId) {
            const PosCom* p = i->GetCom<PosCom>();
            if (Grid* g = GetGrid(p->row, p->col)) g->FadeHighLight();
        }
}

void MergeManager::ChangeGridColor(MergeItem* item) {
    const PosCom* p = item->GetCom<PosCom>();
    if (!p) return;
    Grid* g = GetGrid(p->row, p->col);
    if (!g) return;
    // Works out the highlight afresh from the piece's present state, so it has to be called after
    // components have changed, not before.
    bool lit = !item->HasCom<HoldOnCMDCom>() && !item->HasCom<DeleteCMDCom>() && !item->HasCom<CoverCom>() &&
               std::find(targetIds.begin(), targetIds.end(), item->itemId) != targetIds.end();
    if (lit)
        g->ShowHighLight();
    else
        g->FadeHighLight();
}

void MergeManager::HideGridColor(int32_t row, int32_t col) {
    if (Grid* g = GetGrid(row, col)) g->FadeHighLight();
}

// --- sales ---

void MergeManager::DeleteMergeItem(int32_t id) {
    for (MergeItem* i : *GetGroup(GroupId::NoCoverGroup).GetItems())
        if (i->id == id) {
            i->AddCom<DeleteCMDCom>();
            i->DestroyView(0.0f);
            ChangeGridColor(i);
            return;
        }
}

void MergeManager::RealDeleteMergeItem() {
    BaseGroup& g = GetGroup(GroupId::DeleteCMDGroup);
    if (g.Count() == 0) return;
    // The list is held in a variable while the loop removes pieces and thereby changes the group.
    ItemSnapshot sold = g.GetItems();
    for (MergeItem* i : *sold) RemoveMergeItem(i, 0.0f);
}

void MergeManager::RevokeDeleteMergeItem() {
    ItemSnapshot sold = GetGroup(GroupId::DeleteCMDGroup).GetItems();
    for (MergeItem* i : *sold) {
        if (!i->inited) continue;
        // The mark goes before the view is rebuilt and the cell recoloured, since
        // ChangeGridColor() keeps a piece with the mark unlit.
        i->RemoveCom<DeleteCMDCom>();
        i->InitItemView();
        i->ShowRevokeSale();
        ChangeGridColor(i);
    }
}

void MergeManager::DealTemporaryMergeItem() {
    // Ends the chance to undo a sale: the marked pieces are gone for good after this.
    RealDeleteMergeItem();
    HideMergeHintMergeItem();
}

// --- generators, covers, hints ---

void MergeManager::ResetProduceCD(int32_t id) {
    for (MergeItem* i : *GetGroup(GroupId::NoCoverGroup).GetItems())
        if (i->id == id) {
            ResetProduceCD(i);
            return;
        }
}

void MergeManager::ResetProduceCD(MergeItem* item) {
    ProduceCom* p = item->GetCom<ProduceCom>();
    if (!p) return;
    // Zeroed timestamps mean that no cool-down is running. The stock is refilled in the same step,
    // and both come before the view calls below, which show the new state.
    p->cdStartTimestamp = p->cdEndTimestamp = p->autoRecoveryStartTimestamp = 0;
    p->residueNum = item->data ? item->data->GernerateNumber() : 0;
    p->hasProduces.clear();
    // The details on show belong to the selected piece, so they need a refresh only if this is the
    // one.
    if (SelectCMDCom* s = item->GetCom<SelectCMDCom>()) s->needRefreshDetails = true;
    item->ShowProduceCDOver();
    item->RefreshProduceConer();
}

void MergeManager::OpenPaperBoxesAround(int32_t row, int32_t col) {
    // Read in pairs, the two arrays give the cell above, left, right and below; diagonal
    // neighbours are not touched.
    static constexpr int32_t dr[] = {-1, 0, 0, 1};
    static constexpr int32_t dc[] = {0, -1, 1, 0};
    for (int k = 0; k < 4; ++k) {
        MergeItem* n = GetMergeItemByRowCol(row + dr[k], col + dc[k]);
        if (!n) continue;
        CoverCom* c = n->GetCom<CoverCom>();
        if (!c || (c->coverId != 2 && c->coverId != 3)) continue;
        // Kept because the effect depends on the cover that broke, while the piece itself already
        // has cover 1.
        int32_t old = c->coverId;
        c->coverId = 1;
        IsNeedRecord = true;  // the cover id is saved, but changes no group
        n->RefreshView();
        n->ShowCoverBreakEffect(old);
    }
}

void MergeManager::BuyBubbleItem(int32_t id) {
    for (MergeItem* i : *GetGroup(GroupId::CoverGroup).GetItems()) {
        if (i->id != id) continue;
        const PosCom* p = i->GetCom<PosCom>();
        // Copied before the cover component is removed, as the old id still decides what happens
        // afterwards.
        const int32_t row = p->row, col = p->col, coverId = i->GetCom<CoverCom>()->coverId;
        i->ShowCoverBreakEffect(coverId);
        i->RemoveCom<CoverCom>();
        i->RefreshView();
        ChangeGridColor(i);
        // Covers 2 to 4, the bubble included, end here. Removing any other cover also opens the
        // boxes next to it.
        if (coverId >= 2 && coverId <= 4) return;
        OpenPaperBoxesAround(row, col);
        return;
    }
}

void MergeManager::HideMergeHintMergeItem() {
    BaseGroup& g = GetGroup(GroupId::MergeHintCMDGroup);
    if (g.Count() == 0) return;
    // Held in a variable because removing the component changes the group the list came from.
    ItemSnapshot hinted = g.GetItems();
    for (MergeItem* i : *hinted) {
        i->RemoveCom<MergeHintCMDCom>();
        i->HideMergeHint();
    }
}

// --- guided steps ---

void MergeManager::SetGuideRowCol(int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol, bool forceStep) {
    isForceStep = forceStep;
    isNeedGuide = true;
    // A guide may be set before the board is built, when there are no groups to search for hints.
    if (HasGroups()) HideMergeHintMergeItem();
    guideFrom = {fromCol, fromRow};
    guideTo = {toCol, toRow};
}

// The stored cells keep their last values, so they mean something only while isNeedGuide is set.
void MergeManager::SetMergeGuideOver() { isNeedGuide = isForceStep = false; }

}  // namespace merge
