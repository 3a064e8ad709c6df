#pragma once
// Builds a running level's starting board from its level record: border slots,
// cells, floor, cover and producer items, fixed pieces with their stacked
// covers, preset colour patterns, fixed random and random colours that form no
// match and leave a move, the links between cells, the item groups and the
// views. Afterwards it answers which cells took random colours and re-rolls the
// plain pieces when the board has no move left.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "match3/core/item_type.h"
#include "match3/items/wall_items.h"
#include "match3/core/color_type.h"
#include "match3/core/dir_utility.h"
#include "match3/board/game_border_cell.h"
#include "match3/core/row_col.h"

class LevelData;

namespace Core {

class BorderItem;
class GameCell;
class GameItem;
class GameLogic;
class StackItem;

class GameDataInitLogic {
public:
    using LinkItemInfo = Core::LinkItemInfo;

    enum class IceDataId : int32_t { Ice1 = 1, Ice2 = 2, Ice3 = 3, Water = 4, PicnicBlanket = 5, Field = 6 };

    // One block of the board filled and tested on its own (bounds inclusive).
    struct Tile {
        int32_t minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
    };

    // A pattern grid: rows of 0/1 cells.
    using PatternGrid = std::vector<std::vector<int32_t>>;
    // Pattern kind -> groups -> grids.
    static const std::vector<std::vector<PatternGrid>>* preEffectPatterns(int32_t kind);

    explicit GameDataInitLogic(GameLogic* logic);

    std::vector<GameCell*> randomCells;
    std::vector<GameCell*> fixedRandomCells;
    std::vector<GameCell*> fixedCells;
    std::vector<ColorType> tmpColors;

    void init();
    bool IsRandomCell(const GameCell* cell) const;
    bool IsFixedRandomCell(const GameCell* cell) const;
    static void getMapItemTypes(::LevelData& levelData, std::vector<ItemType>& itemTypes, int32_t row, int32_t col);
    bool refreshGameItems();
    std::vector<GameCell*> getColorCells();

    // Steps, public for the level engine and tests.
    void initDataBuffStreamsManager();
    void initData();
    void initView();
    void initHorBorderCells();
    void initVerBorderCells();
    void initLinkBorderCells();
    void initGameCells();
    void initMapItems();
    void addMapItems(GameCell* cell);
    void initNotRandColorItems();
    void initItemDatas();
    void initRefrence();
    int32_t initSetPattern();
    void initFixedRandColorItems();
    void initRandColorItems();
    void IniGroup();

    std::shared_ptr<BorderItem> getBorderItem(int32_t row, int32_t col, BorderDirection direction);
    std::shared_ptr<BorderItem> getLinkBorderItem(int32_t row, int32_t col);
    std::shared_ptr<StackItem> getStackItem(int32_t row, int32_t col);
    std::shared_ptr<GameItem> getGameItem(int32_t row, int32_t col);
    std::shared_ptr<GameItem> getRandColorGameItem(int32_t row, int32_t col);
    std::function<std::optional<Tile>()> GetNextTileFunc() const;

    // Pattern placement.
    void GetRandCell();
    std::vector<RowColColorType> GetAllCanPutPatternPos(const std::vector<RowColColorType>& pattern) const;
    bool CoverCheck(const std::vector<std::vector<RowColColorType>>& patterns,
                    const std::vector<RowColColorType>& placements, std::size_t n);
    std::vector<int32_t> GetUnUseFixedColor();
    void PutDDAFixedRandColor(const std::vector<std::vector<RowColColorType>>& patterns,
                              const std::vector<RowColColorType>& placements);
    static PatternGrid RotateCounterClockwise(const PatternGrid& grid);

    static bool isRandColorItem(::LevelData& levelData, int32_t row, int32_t col);
    static bool isNormalRandColorItem(int32_t dataId);
    static bool isFixedRandColorItem(int32_t dataId);

    // Combinations whose first-n placements cannot all be made without
    // overlap are drawn and refused in full; how many draws that took.
    uint64_t skippedDraws = 0;

    // The draw over the combinations of one candidate per pattern, in
    // lexicographic order, made lazily: each draw picks uniformly among the
    // combinations not yet refused, by rank; none when no n >= 1 fits.
    std::optional<std::vector<RowColColorType>> GetCanPutGroup(
        const std::vector<std::vector<RowColColorType>>& patterns,
        const std::vector<std::vector<RowColColorType>>& candidates);

private:
    void destroyGameItemChain(GameCell* cell);
    bool hasRandomCherrySoil(GameCell* cell) const;

    GameLogic* logic_;
    std::optional<std::vector<int32_t>> _unUseFixedColor;
    std::set<std::pair<int32_t, int32_t>> _coverCheck;
};

}  // namespace Core
