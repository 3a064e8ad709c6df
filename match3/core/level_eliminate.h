#pragma once
// Totals of one level attempt for the host: pieces cleared by colour and by
// cause, specials made and fired, event items collected.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "match3/core/color_type.h"
#include "match3/core/hit_property.h"

namespace Core {

// What the statistics ask of the running level.
class ILevelEliminateContext {
public:
    virtual ~ILevelEliminateContext() = default;
    // The current state is the post-success (bonus) state.
    virtual bool isSuccessState() const = 0;
    virtual int32_t leftStep() const = 0;
    // Every game item in the match rectangle: its item type and colour.
    virtual void forEachMatchRectGameItem(const std::function<void(int32_t itemType, ColorType color)>& fn) const = 0;
};

class LevelEliminate {
public:
    static constexpr int32_t ColorItemType = 40001;
    static constexpr int32_t FourItemType = 40002;
    static constexpr int32_t LineItemType = 40003;
    static constexpr int32_t BombItemType = 40004;
    static constexpr int32_t FiveItemType = 40005;

    explicit LevelEliminate(const ILevelEliminateContext* context = nullptr);
    void setContext(const ILevelEliminateContext* context) { context_ = context; }

    void OnColorItemDestroyed(ColorType color, const HitProperty& prop);
    void addLevelMakePowerUp(int32_t itemType);
    void addMatchedItem(ColorType color, bool active);
    void addHitedItem(int32_t itemType, ColorType color, const HitProperty& prop);
    void addFiveGenEffectNum(int32_t count, int32_t itemType);
    void addButterflyCanNum() { ++butterflyCanNum; }
    void addPatchNum1Item() { ++patchNum1Item; }
    void addPatchNum3Item() { ++patchNum3Item; }
    void addActivityNumHitByFiveFive() {}
    // A destroyed game item, counted for the running event issues.
    void addActivityItemNum(int32_t itemType, ColorType color);
    void addActivityItemNumAfterSuccess();
    int32_t getRemainActivityItemNum() const;
    int32_t getRemainActivityItemNums() const { return getRemainActivityItemNum(); }

    std::string getLevelEliminateActiveNum() const;
    std::string getLevelEliminatePassiveNum() const;
    const std::map<int32_t, int32_t>& getLevelEliminateEffectNum() const { return levelMakePowerUps; }
    std::string getBFNum() const { return std::to_string(butterflyCanNum); }
    int32_t getBFNumInt() const { return butterflyCanNum; }
    int32_t getCollectActivityItem() const { return activityItemNum; }
    int32_t getUsedEffectItem() const;
    std::map<int32_t, int32_t> GetDestroyedColorItemDic() const;

    int32_t colorItemRedActiveNum = 0, colorItemGreenActiveNum = 0, colorItemYellowActiveNum = 0,
            colorItemPurpleActiveNum = 0, colorItemBlueActiveNum = 0, colorItemOrangeActiveNum = 0;
    int32_t colorItemRedPassiveNum = 0, colorItemGreenPassiveNum = 0, colorItemYellowPassiveNum = 0,
            colorItemPurplePassiveNum = 0, colorItemBluePassiveNum = 0, colorItemOrangePassiveNum = 0;
    int32_t fourItemNum = 0, lineItemNum = 0, bombItemNum = 0, FiveItemNum = 0;
    int32_t FiveItemGenEffectNum = 0, FiveItemGenFourNum = 0, FiveItemGenLineNum = 0, FiveItemGenBombNum = 0;
    int32_t butterflyCanNum = 0, patchNum1Item = 0, patchNum3Item = 0;
    int32_t activityItemNum = 0;
    // Specials made by matches: 0 plane, 1 line, 2 bomb, 3 colour bomb.
    std::map<int32_t, int32_t> levelMakePowerUps{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    int32_t RedColorItemNum = 0, YellowColorItemNum = 0, GreenColorItemNum = 0, BlueColorItemNum = 0,
            PurpleColorItemNum = 0;

private:
    bool inSuccess() const { return context_ && context_->isSuccessState(); }
    void addColorCounter(ColorType color, bool active);
    const ILevelEliminateContext* context_;
};

}  // namespace Core
