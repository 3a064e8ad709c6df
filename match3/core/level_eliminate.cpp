/*
 * Keeps the counters of one level: pieces destroyed by color, color pieces matched or hit,
 * specials made and used, and activity items earned. Game code reports events through the add
 * methods and OnColorItemDestroyed, and the getters turn the totals into strings, sums or a map.
 * Activity counting also depends on the issues in IssueRegistry and on the context, which supplies
 * the steps left and the items on the board.
 */
#include "match3/core/level_eliminate.h"

#include "match3/core/issue_registry.h"

namespace Core {

namespace {
// Special kind index of a special's item type, or -1.
int32_t specialIndex(int32_t itemType) {
    switch (itemType) {
        case LevelEliminate::FourItemType: return 0;
        case LevelEliminate::LineItemType: return 1;
        case LevelEliminate::BombItemType: return 2;
        case LevelEliminate::FiveItemType: return 3;
        default: return -1;
    }
}
}  // namespace

// The context may be null: the methods that use it check first.
LevelEliminate::LevelEliminate(const ILevelEliminateContext* context) : context_(context) {}

// Counts stop once inSuccess() holds. Color2 has no counter here, so it is also absent from the
// map that GetDestroyedColorItemDic builds.
void LevelEliminate::OnColorItemDestroyed(ColorType color, const HitProperty&) {
    if (inSuccess()) return;
    switch (color) {
        case ColorType::Color1: ++PurpleColorItemNum; break;
        case ColorType::Color3: ++GreenColorItemNum; break;
        case ColorType::Color4: ++YellowColorItemNum; break;
        case ColorType::Color5: ++BlueColorItemNum; break;
        case ColorType::Color6: ++RedColorItemNum; break;
        default: break;
    }
}

void LevelEliminate::addLevelMakePowerUp(int32_t itemType) {
    if (inSuccess()) return;
    int32_t k = specialIndex(itemType);
    // Any type other than the four specials gives -1 and must not reach the array.
    if (k >= 0) ++levelMakePowerUps[k];
}

void LevelEliminate::addColorCounter(ColorType color, bool active) {
    switch (color) {
        // The conditional yields the member itself, not a copy, so the increment lands on the
        // chosen counter.
        case ColorType::Color1: ++(active ? colorItemPurpleActiveNum : colorItemPurplePassiveNum); break;
        case ColorType::Color2: ++(active ? colorItemOrangeActiveNum : colorItemOrangePassiveNum); break;
        case ColorType::Color3: ++(active ? colorItemGreenActiveNum : colorItemGreenPassiveNum); break;
        case ColorType::Color4: ++(active ? colorItemYellowActiveNum : colorItemYellowPassiveNum); break;
        case ColorType::Color5: ++(active ? colorItemBlueActiveNum : colorItemBluePassiveNum); break;
        case ColorType::Color6: ++(active ? colorItemRedActiveNum : colorItemRedPassiveNum); break;
        default: break;
    }
}

void LevelEliminate::addMatchedItem(ColorType color, bool active) { addColorCounter(color, active); }

void LevelEliminate::addHitedItem(int32_t itemType, ColorType color, const HitProperty& prop) {
    // Hits from Match and GenEffect are not counted here. Matched color pieces have their own
    // entry, addMatchedItem, which feeds the same active and passive counters, so counting them
    // here as well could double them.
    if (prop.hitSource == HitSource::Match || prop.hitSource == HitSource::GenEffect) return;
    switch (itemType) {
        case ColorItemType: {
            // Active or passive is decided by lastHitSource, not by the hitSource tested above: a
            // color piece whose last source is a swap or double click counts as active, and others
            // as passive.
            bool active = prop.lastHitSource == HitSource::DoubleClick || prop.lastHitSource == HitSource::Swap;
            addColorCounter(color, active);
            break;
        }
        case FourItemType: ++fourItemNum; break;
        case LineItemType: ++lineItemNum; break;
        case BombItemType: ++bombItemNum; break;
        case FiveItemType: ++FiveItemNum; break;
        default: break;
    }
}

void LevelEliminate::addFiveGenEffectNum(int32_t count, int32_t itemType) {
    // The total grows for every item type, while the parts grow only for the three below. A count
    // of 3 with BombItemType adds 3 to the total and 3 to the bomb part; with another type only
    // the total moves.
    FiveItemGenEffectNum += count;
    switch (itemType) {
        case BombItemType: FiveItemGenBombNum += count; break;
        case LineItemType: FiveItemGenLineNum += count; break;
        case FourItemType: FiveItemGenFourNum += count; break;
        default: break;
    }
}

void LevelEliminate::addActivityItemNum(int32_t itemType, ColorType color) {
    // Walks a copy of the list, so the registry's lock is already released when the context is
    // called and when isNeedActivityEffect takes it again below.
    for (int32_t id : IssueRegistry::getIssue()) {
        if (!context_ || context_->leftStep() < 1) break;
        if (itemType != ColorItemType) continue;
        if ((id == 901110001 || id == 901110009 || id == 901110010) && color == ColorType::Color6) ++activityItemNum;
        if ((id == 901110007 || id == 901110008) && color == ColorType::Color4) ++activityItemNum;
    }
    // Stands outside the loop, so a bomb adds at most one per call however many issues are listed.
    if (IssueRegistry::isNeedActivityEffect() && itemType == BombItemType) ++activityItemNum;
}

void LevelEliminate::addActivityItemNumAfterSuccess() {
    // Five for each step left, so 3 steps add 15. Every call adds again, so call it once per
    // success.
    if (context_) activityItemNum += 5 * context_->leftStep();
}

int32_t LevelEliminate::getRemainActivityItemNum() const {
    if (!context_) return 0;
    // Fetched once before the walk, so that all items are judged by the same list and the lock is
    // not taken for each item.
    const std::vector<int32_t> ids = IssueRegistry::getIssue();
    int32_t total = 0;
    context_->forEachMatchRectGameItem([&](int32_t itemType, ColorType color) {
        // An item counts once for each listed issue that wants it. With only 901110002 listed, a
        // board holding two bombs gives 2.
        for (int32_t id : ids) {
            switch (id) {
                case 901110001:
                    if (itemType == ColorItemType && color == ColorType::Color3) ++total;
                    break;
                case 901110002:
                case 901110003:
                    if (itemType == BombItemType) ++total;
                    break;
                case 901110009:
                case 901110010:
                    if (itemType == ColorItemType && color == ColorType::Color6) ++total;
                    break;
                default: break;
            }
        }
    });
    return total;
}

std::string LevelEliminate::getLevelEliminateActiveNum() const {
    auto s = [](int32_t v) { return std::to_string(v); };
    // The fields are joined by semicolons under fixed short keys. b5 is the total of generated
    // effects, and b5_1 to b5_3 are its four, line and bomb parts.
    return "r:" + s(colorItemRedActiveNum) + ";g:" + s(colorItemGreenActiveNum) + ";y:" + s(colorItemYellowActiveNum) +
           ";p:" + s(colorItemPurpleActiveNum) + ";b:" + s(colorItemBlueActiveNum) + ";o:" +
           s(colorItemOrangeActiveNum) + ";" + "b1:" + s(fourItemNum) + ";b2:" + s(lineItemNum) + ";b3:" +
           s(bombItemNum) + ";b4:" + s(FiveItemNum) + ";b5:" + s(FiveItemGenEffectNum) + ";b5_1:" +
           s(FiveItemGenFourNum) + ";b5_2:" + s(FiveItemGenLineNum) + ";b5_3:" + s(FiveItemGenBombNum) + ";" +
           "p_1:" + s(patchNum1Item) + ";p_3:" + s(patchNum3Item);
}

std::string LevelEliminate::getLevelEliminatePassiveNum() const {
    auto s = [](int32_t v) { return std::to_string(v); };
    return "r:" + s(colorItemRedPassiveNum) + ";g:" + s(colorItemGreenPassiveNum) + ";y:" +
           s(colorItemYellowPassiveNum) + ";p:" + s(colorItemPurplePassiveNum) + ";b:" + s(colorItemBluePassiveNum) +
           ";o:" + s(colorItemOrangePassiveNum) + ";";
}

int32_t LevelEliminate::getUsedEffectItem() const {
    // Only the generated total is added, since its parts are already in it. One four, two bombs
    // and a five that generated 3 effects give 1 + 2 + 1 + 3 = 7.
    return fourItemNum + lineItemNum + bombItemNum + FiveItemNum + FiveItemGenEffectNum;
}

std::map<int32_t, int32_t> LevelEliminate::GetDestroyedColorItemDic() const {
    // Key 0 holds the sum of keys 1 to 5. All six keys are present even when their counts are
    // zero.
    return {{0, RedColorItemNum + YellowColorItemNum + GreenColorItemNum + BlueColorItemNum + PurpleColorItemNum},
            {1, RedColorItemNum},
            {2, YellowColorItemNum},
            {3, GreenColorItemNum},
            {4, BlueColorItemNum},
            {5, PurpleColorItemNum}};
}

}  // namespace Core
