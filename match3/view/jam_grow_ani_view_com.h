/*
 * Declares four components that dress a growing jam cell from a bit mask of the neighbouring sides
 * and diagonals. JamGrowAniViewCom and RichJamGrowAniViewCom turn the mask into a clip name, a
 * rotation and sprites, and the caller reads the name back through an accessor after the init
 * call. JamGrowViewCom and JamGrowCornerViewCom deal in pieces, switching them on or off or giving
 * sprites to a pair. Clip names and masks stay in fields between calls, so a reused component
 * starts from its last result.
 */
#pragma once
// The one-shot growth effects of jam and rich jam: the clip, turn, sprites
// and pieces that make a growing cell join the jam around it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_object.h"
#include "match3/view/init_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

class JamGrowAniViewCom : public engine::Component {
public:
    // Keeps the mask in the field aroundDir and picks clip and turn from the four sides. With Top
    // and Right set the clip is UpRight and aniGo is turned by 180 degrees. A mask of diagonals
    // alone matches no clip, so aniName keeps its former value while rotation still ends at 0.
    void initAround(engine::GameObject* aniGo, AroundDir aroundDir);
    // Clears the field only; a node that has already been turned keeps its angle.
    void initRotation() { rotation = 0; }
    static void setGOListActive(const std::vector<engine::GameObject*>& list, bool active);
    static engine::GameObject* getObjectByName(const std::vector<engine::GameObject*>& list, std::string_view name);
    static SpritePtr getSpriteByName(const SpriteList& list, std::string_view name);
    static void setObjectSprite(engine::GameObject* go, const SpritePtr& sprite, float rotation);
    const std::string& getAniName() const { return aniName; }
    void reuse();

    // Pieces are looked up by object name within one list. Names may repeat between lists, so the
    // list is part of the key.
    std::vector<engine::GameObject*> smallObjectList, half1ObjectList, half2ObjectList, centerCornerList,
        normalObjectList, normalMaskObjectList, cornerObjectList, cornerNormalObjectList;
    SpriteList smallSprites, halfSprites, centerCornerSprites;
    std::string aniName;
    AroundDir aroundDir = AroundDir::None;
    float rotation = 0;
    // Each flag is a sum of side bits: top 2, bottom 4, left 8, right 16. So leftTopFlag is 2 + 8
    // = 10, and halfCenterToUpFlag is 4 + 8 + 16 = 28, every side except the top.
    AroundDir leftTopFlag = static_cast<AroundDir>(10), rightTopFlag = static_cast<AroundDir>(18),
              leftBottomFlag = static_cast<AroundDir>(12), rightBottomFlag = static_cast<AroundDir>(20),
              halfCenterToUpFlag = static_cast<AroundDir>(28), halfCenterToBottomFlag = static_cast<AroundDir>(26),
              halfCenterToLeftFlag = static_cast<AroundDir>(22), halfCenterToRightFlag = static_cast<AroundDir>(14),
              leftRightFlag = static_cast<AroundDir>(24), topBottomFlag = static_cast<AroundDir>(6);

    // The list a table names; null for an unknown list id.
    std::vector<engine::GameObject*>* list(int32_t id);
};

class RichJamGrowAniViewCom : public engine::Component {
public:
    // Sides take the even values and each corner follows its side, so the eight values match the
    // eight slots of coverSprite: Up is 4 and UpConner is 5.
    enum class SpriteConner : int32_t { Down = 0, DownConner, Left, LeftConner, Up, UpConner, Right, RightConner };

    // A dstDir that is not one of the four sides can leave animatorName_ as the previous call set
    // it.
    void InitAround(AroundDir aroundDir, AroundDir dstDir);
    void ResetRotation();
    void Init4Direction();
    void SetRotation(int32_t degrees);
    void SetConnerSprite(AroundDir side, SpriteConner which);
    void Reuse();
    const std::string& animatorName() const { return animatorName_; }

    engine::Transform* richJamAni = nullptr;
    std::array<SpritePtr, 8> coverSprite{};
    engine::SpriteRenderer *left = nullptr, *right = nullptr, *top = nullptr, *bottom = nullptr;
    AroundDir _aroundDir = AroundDir::None, _dstDir = AroundDir::None;
    int32_t _rotation = 0;
    // The same ten side sums as in JamGrowAniViewCom; the two sets must agree if the mask bits
    // ever change.
    AroundDir leftTopFlag = static_cast<AroundDir>(10), rightTopFlag = static_cast<AroundDir>(18),
              leftBottomFlag = static_cast<AroundDir>(12), rightBottomFlag = static_cast<AroundDir>(20),
              halfCenterToUpFlag = static_cast<AroundDir>(28), halfCenterToBottomFlag = static_cast<AroundDir>(26),
              halfCenterToLeftFlag = static_cast<AroundDir>(22), halfCenterToRightFlag = static_cast<AroundDir>(14),
              leftRightFlag = static_cast<AroundDir>(24), topBottomFlag = static_cast<AroundDir>(6);

private:
    std::string animatorName_;
};

class JamGrowCornerViewCom : public engine::Component {
public:
    // Index 3 is the right-bottom list; an index past the four lists changes nothing.
    void setCornerActive(int32_t cornerListIndex, bool active);
    static void setCornerListActive(const std::vector<engine::GameObject*>& list, bool active);
    // The first name goes to the first object and the second to the next, both looked up in
    // sprites, and the rotation is applied to the objects as well.
    void setHalfObjectsSprite(std::string_view spriteName1, std::string_view spriteName2, engine::Quaternion rotation);
    void setSmallObjectsSprite(std::string_view spriteName1, std::string_view spriteName2, engine::Quaternion rotation);

    std::vector<engine::GameObject*> leftTopCornerList, rightTopCornerList, leftBottomCornerList, rightBottomCornerList;
    std::vector<engine::GameObject*> halfObjects, smallObjects;
    SpriteList sprites;

private:
    void setPair(const std::vector<engine::GameObject*>& pair, std::string_view a, std::string_view b, engine::Quaternion r);
};

class JamGrowViewCom : public engine::Component {
public:
    void initAround(AroundDir aroundDir, AroundDir aniDir);
    void setInactive();
    void initLeftView();
    void initRightView();
    void initTopView();
    void initBottomView();
    void initLeftTopView();
    void initLeftBottomView();
    void initRightTopView();
    void initRightBottomView();
    void initView();

    AroundDir aroundDirs = AroundDir::None;
    // Null until assigned from outside, and this class declares no destructor that would free
    // them.
    engine::GameObject *gameToLeft = nullptr, *gameToRight = nullptr, *gameToTop = nullptr, *gameToBottom = nullptr,
                       *gameLeftClipTopAndBottom = nullptr, *gameRightClipTopAndBottom = nullptr,
                       *gameTopClipLeftAndRight = nullptr, *gameBottomClipLeftAndRight = nullptr,
                       *gameRightBottom = nullptr, *gameRightTop = nullptr, *gameLeftBottom = nullptr,
                       *gameLeftTop = nullptr, *gameBottomRightBottom = nullptr, *gameBottomLeftBottom = nullptr,
                       *gameTopLeftTop = nullptr, *gameTopRightTop = nullptr, *gameLeftLeftBottom = nullptr,
                       *gameLeftLeftTop = nullptr, *gameRightRightTop = nullptr, *gameRightRightBottom = nullptr;

private:
    // True only when all the requested bits are set: a mask of 26 has 10, but a mask of 8 does
    // not, since 8 & 10 is 8. Asking for 0 is true for any mask.
    bool has(int32_t bits) const { return (static_cast<int32_t>(aroundDirs) & bits) == bits; }
};

}  // namespace Core
