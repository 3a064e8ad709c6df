#pragma once
// The plain coloured piece of the game layer (item type Color, one cell, level 1).

#include <memory>

#include "match3/items/game_item.h"
#include "match3/core/data_ids.h"

namespace Core {

class GameLogic;

class ColorItem : public GameItem {
public:
    static ItemPool<ColorItem>& ObjectPool();

    // The piece carries a firefly.
    bool fireflied = false;

    static std::shared_ptr<ColorItem> GetItem(int32_t row, int32_t col, ColorType color, DataIdSource source,
                                              bool isClone);
    // The colour comes from the source's colour function for the id; a colour
    // None fails with "ColorGameItem <id> error".
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void init(int32_t row, int32_t col, ColorType color, bool isClone);

    std::shared_ptr<Item> clone() override;
    void reuse() override;
    bool IsCanSwapWithEffect() const override { return true; }
    bool isDestroyHitAround() const override { return true; }
    // Hits its own cell with the match hit and its four neighbours with the hit beside a match.
    int32_t onMatch(MatchType matchType, int32_t hitGuid) override;
    // The match hits of a piece that matches like a plain one.
    static int32_t MatchHits(GameItem* piece, MatchType matchType, int32_t hitGuid);
    // Counts the piece for the move, the level and the running events.
    void execDestroy(HitProperty hitProperty) override;
    void execDestroyView(HitProperty hitProperty) override;
    // Charges the booster.
    void DestroyedByHitGuid(int32_t hitGuid) override;

    // The colour of a level-file or producer id, None when the source has no colour function for it.
    static bool ColorOfDataId(int32_t dataId, DataIdSource source, GameLogic* logic, ColorType& out);
};

}  // namespace Core
