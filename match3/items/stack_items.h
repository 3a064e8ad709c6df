#pragma once
// Game items that can hold another game item under them, and a few blockers
// the board set-up and the view bridge name.

#include <memory>
#include <string>
#include <vector>

#include "match3/items/game_item.h"
#include "match3/items/income_interfaces.h"
#include "match3/items/milk_box_item.h"
#include "match3/core/data_ids.h"

namespace Core {

class GameLogic;

// The jelly under a piece: ids 1 to 4 give levels 1 to 4, 10 and 11 levels 5
// and 6, any other id is taken as the level.
class SoilItem : public StackItem {
public:
    static ItemPool<SoilItem>& ObjectPool();
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void initView() override;
    void GetViewData() override;
    // A cherry under the jelly goes with it; a butterfly is released.
    void execDestroy(HitProperty hitProperty) override;
    void execDestroyView(HitProperty hitProperty) override;
};

// An ice ball that falls with the piece frozen in it.
class IceBallItem : public StackItem {
public:
    static ItemPool<IceBallItem>& ObjectPool();
    // Layout ids 8 and 9 and producer ids 68 and 69 give levels 1 and 2; other ids 0.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    // The display scale of an item kind shown inside an ice ball.
    static float GetScale(ItemType type);
    bool isForbidFall() const override { return false; }
    void setSubItem(GameItem* item) override;
    int32_t onMatch(MatchType matchType, int32_t hitGuid) override;
    void execItemLogic(HitProperty hitProperty) override;
    void execDestroy(HitProperty hitProperty) override;
    void execDestroyView(HitProperty hitProperty) override;
    int32_t lastLevel = 0;
};

// Fails with "CageItem Error DataId" + id for anything but the layout ids 5 to 7.
class CageItem : public StackItem {
public:
    static ItemPool<CageItem>& ObjectPool();
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void setSubItem(GameItem* item) override;
    // A match over the cage hits it with the stack hit.
    int32_t onMatch(MatchType matchType, int32_t hitGuid) override;
    void execDestroy(HitProperty hitProperty) override;
};

// A pot that falls and swaps like a piece.
class PotItem : public StackItem {
public:
    static ItemPool<PotItem>& ObjectPool();
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    bool isForbidFall() const override { return false; }
    bool isForbidSwap() const override { return false; }
    bool IsCanSwapWithEffect() const override { return true; }
    void execDestroy(HitProperty hitProperty) override;
    // Falls through the cell wait 0.04 s (0.07 s after a match) for the release.
    void execDestroyView(HitProperty hitProperty) override;
};

class MysteryBagItem : public StackItem {
public:
    static ItemPool<MysteryBagItem>& ObjectPool();
    // Levels 1 to 3 from under-stack ids 2 to 4, stack ids 22 to 24 or producer ids 70 to 72; other ids 0.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    bool isForbidFall() const override { return false; }
    bool isForbidSwap() const override { return false; }
    bool IsCanSwapWithEffect() const override { return true; }
    void execDestroy(HitProperty hitProperty) override;
};

// A tank that holds at most a fish; a hit makes the fish jump to an empty neighbouring tank.
class FishTankItem : public StackItem {
public:
    static ItemPool<FishTankItem>& ObjectPool();
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    // Only a fish is taken; anything else is ignored.
    void setSubItem(GameItem* item) override;
    void initView() override;
    bool onStableHandler() override;
    void execItemLogic(HitProperty hitProperty) override;
    void execDestroy(HitProperty hitProperty) override;
    // The neighbouring tanks, up, down, right, left, that can take the fish.
    std::vector<FishTankItem*> jumpTargets() const;
};

// The iron chain: its level is the number of chained sides (flags 1, 2, 4, 8)
// of the cell's iron-chain record; without one, "IronChainItem Error DataId" + id.
class IronChainItem : public StackItem {
public:
    static ItemPool<IronChainItem>& ObjectPool();
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void init(int32_t row, int32_t col, int32_t level, int32_t flags);
    int32_t dir() const { return _dir; }
    void setDir(int32_t value);
    void setSubItem(GameItem* item) override;
    int32_t onMatch(MatchType matchType, int32_t hitGuid) override;
    // Raises a hit event per chain lost (not for the last) and clears the highest flags first.
    void execItemLogic(HitProperty hitProperty) override;
    void execDestroy(HitProperty hitProperty) override;
    void GetViewData() override;
    int32_t preLevel = 0;
    int32_t preDir = 0;

private:
    int32_t _dir = 0;
};

// Jam in the game-item layer (level 1) or rich jam (level 2); it may carry a
// special, shown under a cover effect once the jam is down to level 1.
class JamItem : public StackItem, public ILevelSubIncome {
public:
    static ItemPool<JamItem>& ObjectPool();
    // Ids 116 give level 2; 97 reads the cell's jam-with-effect record; others level 1.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    // A jam that is not a clone joins the level's first jam group, when there is one.
    static std::shared_ptr<JamItem> GetItem(int32_t row, int32_t col, int32_t level, bool isClone);
    // The special of a jam-with-effect type; null for a type that names none.
    static std::shared_ptr<GameItem> createExtendItem(int32_t type, int32_t row, int32_t col);
    // Never fails: keeps the held item when there is one; null clears it.
    void setSubItem(GameItem* item) override;
    void initView() override;
    void execItemLogic(HitProperty hitProperty) override;
    void execDestroy(HitProperty hitProperty) override;
    void execDestroyView(HitProperty hitProperty) override;
    void GetViewData() override;
    // Copies the base data, not the held item.
    std::shared_ptr<Item> clone() override;
    void LevelSubIncome(int32_t& levelFactor, std::string& entryName) const override;
    void GenCover();
    void ClearCover();
    std::string coverHashCode;
};

}  // namespace Core
