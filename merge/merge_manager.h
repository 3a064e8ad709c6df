#pragma once
// The merge board: its 63 cells and items, the groups, the logic systems,
// the item tables of the running event and the link to the saved game.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/tables/flatbuffer_obj_manager.h"
#include "merge/base_group.h"
#include "merge/merge_grid_view.h"
#include "merge/merge_item.h"
#include "merge/merge_records.h"
#include "merge/merge_utility.h"
#include "tables/merge_tables.h"

namespace merge {

class MergeLogic;
class MergeMain;

// One board cell; its centre is where the cell view sits.
struct Grid {
    int32_t row = 0;
    int32_t col = 0;
    engine::Vector3 center;
    bool isHighLight = false;
    MergeGridView* _mergeGridView = nullptr;
    void ShowHighLight() {
        if (isHighLight) return;
        isHighLight = true;
        if (_mergeGridView) _mergeGridView->ShowHighLight();
    }
    void FadeHighLight() {
        if (!isHighLight) return;
        isHighLight = false;
        if (_mergeGridView) _mergeGridView->FadeHighLight();
    }
};

// The cell views' parent and tiles; no cell views without a parent.
struct MergeBoardScene {
    engine::GameObject* chessBoard = nullptr;
    std::shared_ptr<const engine::Sprite> sprite1, sprite2, sprite3;
    // The cell view's template (MergeMain.gridPrefab); a bare cell without one.
    engine::GameObject* gridPrefab = nullptr;
};

// What a board needs from the game: tables and layouts, the server clock,
// random numbers, Lua tables for saved records, views and sounds.
struct MergeServices {
    config::FlatbufferObjManager* tables = nullptr;
    config::ITableAssetLoader* layouts = nullptr;
    IMergeRandom* random = nullptr;              // the engine's generator when none
    std::function<int32_t()> validTime;          // server-valid seconds
    std::function<float()> realtime;             // real seconds since start-up
    IMergeViewFactory* views = nullptr;          // no views when none
    std::function<void(int32_t)> playSound;      // sound effect ids
    MergeBoardScene scene;
};

class MergeManager {
public:
    static MergeManager& Instance();
    MergeManager();
    ~MergeManager();
    MergeManager(const MergeManager&) = delete;
    MergeManager& operator=(const MergeManager&) = delete;

    MergeServices services;
    MergeMain* main = nullptr;

    std::string level = "test";
    int32_t mergeItemNum = 0;
    std::vector<Grid> gridMap;  // row * MaxCol + col
    std::array<std::array<MergeItem*, MergeConst::MaxCol>, MergeConst::MaxRow> items{};
    std::vector<MergeItem*> allMergeItems;  // insertion order
    std::vector<int32_t> targetIds;
    int32_t nowTime = 0;
    bool Inited = false;
    bool IsNeedRecord = false;
    bool isNeedGuide = false;
    bool isForceStep = false;
    bool stepOverTag = false;
    Vector2Int guideFrom, guideTo;

    // --- lifecycle ---
    // False (logged) when the tables or the layout cannot be loaded.
    bool Init(const IMergeGameData* mergeGameData, int64_t issue);
    void Update();
    void Destroy();

    // --- items ---
    MergeItem* CreateMergeItem(int32_t itemId, int32_t coverId);
    MergeItem* CreateMergeBox(int32_t itemId, int32_t coverId);
    MergeItem* CreateMergeItem(const ActivityMergeEvent::MergeItemData* data, int32_t coverId);
    MergeItem* CreateMergeItem(const std::vector<ComType>& comTypes);
    void RemoveMergeItem(MergeItem* mergeItem, float delayTime = 0.0f);
    // Puts a created item on a cell and binds its view.
    void PlaceItem(MergeItem* item, int32_t row, int32_t col);

    // --- lookups ---
    MergeItem* GetMergeItemByRowCol(int32_t row, int32_t col) const;
    static bool GetRowCol(float y, float x, int32_t& row, int32_t& col);
    engine::Vector3 GetGridCenterXY(int32_t row, int32_t col) const;
    Grid* GetGrid(int32_t row, int32_t col);
    std::vector<Vector2Int> GetEmptyGrids() const;
    bool GetEmptyGrid(Vector2Int& cell);
    const ActivityMergeEvent::MergeItemData* GetMergeItemData(int32_t itemId) const;
    const ActivityMergeEvent::MergeItemData* GetNextMergeItemData(int32_t itemId) const;
    const ActivityMergeEvent::MergeUpgradeData* GetMergeUpgradeData(int32_t itemId) const;
    int32_t GetTime() const { return nowTime; }
    BaseGroup& GetGroup(GroupId id) { return *groups_[static_cast<size_t>(id)]; }
    bool HasGroups() const { return !groups_.empty(); }
    void MatchGroup(MergeItem* item);
    static bool NeedMatch(ComType type);
    IMergeRandom& random() { return services.random ? *services.random : EngineRandom(); }
    const tables::MergeTables& tables() const { return tables_; }
    void PlaySound(int32_t id) {
        if (services.playSound) services.playSound(id);
    }

    // --- queries ---
    int32_t GetNoCoverMergeItemNum(int32_t itemId);
    std::vector<MergeItem*> GetNoCoverMergeItemList(int32_t itemId);
    MergeItem* GetLowerMergeItem();
    MergeItem* GetBubbleMergeItem();
    MergeItem* GetRequireMergeItem();
    MergeItem* GetToolMergeItem();

    // --- order targets ---
    void AddTargetId(const std::vector<int32_t>& itemIds);
    void RemoveTargetId(int32_t itemId);
    void ChangeGridColor(MergeItem* item);
    void HideGridColor(int32_t row, int32_t col);

    // --- sales ---
    void DeleteMergeItem(int32_t id);
    void RealDeleteMergeItem();
    void RevokeDeleteMergeItem();
    void DealTemporaryMergeItem();

    // --- generators, covers, hints ---
    void ResetProduceCD(int32_t id);
    void ResetProduceCD(MergeItem* item);
    void BuyBubbleItem(int32_t id);
    void HideMergeHintMergeItem();
    // Paper boxes beside a cell become cobwebs.
    void OpenPaperBoxesAround(int32_t row, int32_t col);
    // The nearest empty cell to (row, col), the cell itself first.
    bool NearestEmptyGrid(int32_t row, int32_t col, Vector2Int& cell) const;

    // --- guided steps ---
    void SetGuideRowCol(int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol, bool forceStep);
    void SetMergeGuideOver();

    // The component types of a new item of the kind.
    std::vector<ComType>& ComTypes() { return comTypes_; }

private:
    void InitGroup();
    void InitGrid();
    bool InitData(int64_t issue);
    bool InitMergeItem();
    void DeSerialize(const IMergeGameData& data);
    bool DeSerializeItem(const IMergeGameData& data, const IMergeItem& record, int32_t row, int32_t col,
                         int32_t& highest);

    std::vector<std::unique_ptr<BaseGroup>> groups_;
    std::vector<std::unique_ptr<MergeItem>> entityStore_;
    std::vector<MergeItem*> mergeItemsPool;
    std::unique_ptr<MergeLogic> mergeLogic;
    tables::MergeTables tables_;
    std::vector<tables::MergeLayoutCell> layout_;
    std::vector<ComType> comTypes_;
};

}  // namespace merge
