#pragma once
// The groups of the multi-cell covers: a level record becomes the cover's map
// items and the covered cells are held against falls and matches. A reel is
// released from its far end; a mat lies over a rectangle; a glass cover is a
// rectangle of pieces broken all at once.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "match3/core/dir_utility.h"
#include "match3/items/item_group.h"

namespace Core {

class ReelItemGroup : public IReelItemGroup {
public:
    void Init(const ItemGroupInitData& data) override;
    void initPathItems(std::span<const RowCol> cells) override;
    int32_t level() const { return static_cast<int32_t>(paths.size()); }
    const std::vector<RowCol>& GetPaths() const override { return paths; }
    int32_t CalculateLevel(RowCol cell) const;
    // Frees the path from its end down to index level; the freed cells, last path cell first.
    std::vector<RowCol> releasePath(Item* reel, int32_t level) override;
    static AroundDir getReelDirection(RowCol first, std::span<const RowCol> path, int32_t dataDirection);
    int32_t originLength = 0;
    AroundDir direction = AroundDir::Bottom;
    Item* reel() const { return reel_.get(); }

private:
    int32_t dataDirection_ = 0;
    std::vector<RowCol> paths;
    std::shared_ptr<Item> reel_;
};

class MatItemGroup : public ItemGroup {
public:
    void Init(const ItemGroupInitData& data) override;
    static AroundDir GetDirection(int32_t dataDirection);
    static int32_t GetLevel(AroundDir direction, int32_t width, int32_t height);
    Item* mat() const { return mat_.get(); }

private:
    std::shared_ptr<Item> mat_;
};

class GlassCoverGroup : public ItemGroup {
public:
    static constexpr int32_t kPieceLevel = 5;
    void Init(const ItemGroupInitData& data) override;
    // Breaks the whole rectangle; the piece of the source cell was worn through by its hit.
    static void DestroyGlassCoverGroup(int32_t groupIndex, RowCol source);
    const std::vector<RowCol>& innerCells() const { return *inner_; }
    int32_t groupIndex = -1;

    static inline int32_t glassCoverGroupIndex = 0;
    static inline std::map<int32_t, std::vector<RowCol>> glassCoverGroupStartEndRowCol;

private:
    std::shared_ptr<std::vector<RowCol>> inner_ = std::make_shared<std::vector<RowCol>>();
};

}  // namespace Core
