/*
 * Turns the direction of a path, the position of a piece on it, or both into rotations, sprites
 * and active objects. The two conveyor classes split one interface: one acts in SetRotation and
 * leaves SetDir empty, the other does the reverse, so the same direction and flag can be given to
 * either. The candy cane takes its input from a ViewDatabases, the line cell from three board
 * positions. Angles, sprites and scene objects are public fields to be set before use.
 */
#pragma once
// Pieces laid out along a path (conveyor belts, candy canes, lines between
// cells): each cell's piece is turned and drawn by the direction in which the
// path runs through it and by whether it is the first, last or a middle piece.

#include <cstdint>

#include "engine/vector.h"
#include "match3/core/row_col.h"
#include "match3/view/dir_path_view_com.h"
#include "match3/view/init_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

class AllDirRotationViewCom : public DirPathViewCom {
public:
    void SetDir(Dir dir) override;

    engine::Vector3 top{0, 0, 0}, bottom{0, 0, 180}, left{0, 0, -90}, right{0, 0, 90};
    // Corner angles start at zero, so a corner is not turned until these are set.
    engine::Vector3 top_left{}, top_right{}, bottom_left{}, bottom_right{};
    engine::Vector3 left_top{}, left_bottom{}, right_top{}, right_bottom{};
};

class ConveyorDirRotationViewCom : public ConveyorDirBaseViewCom {
public:
    void SetDir(Dir, int32_t) override {}
    void SetRotation(Dir dir, int32_t isStartOrEnd) override;

    // Flag 0 picks the start_ angles, 1 the end_ angles and other values, such as -1, the plain
    // ones; corners ignore the flag.
    engine::Vector3 top{}, start_top{}, end_top{};
    engine::Vector3 bottom{0, 0, 180}, start_bottom{0, 0, 180}, end_bottom{0, 0, 180};
    engine::Vector3 left{0, 0, -90}, start_left{0, 0, -90}, end_left{0, 0, -90};
    engine::Vector3 right{0, 0, 90}, start_right{0, 0, 90}, end_right{0, 0, 90};
    engine::Vector3 top_left{}, top_right{}, bottom_left{}, bottom_right{};
    engine::Vector3 left_top{}, left_bottom{}, right_top{}, right_bottom{};
};

class ConveyorDirViewCom : public ConveyorDirBaseViewCom {
public:
    void SetDir(Dir dir, int32_t isStartOrEnd) override;
    void SetRotation(Dir, int32_t) override {}

    engine::SpriteRenderer* target = nullptr;
    // start_normal serves both ends of a belt; rotate serves corners and also Dir::None.
    SpritePtr rotate, normal, start_normal;
};

class CandyCaneAroundViewCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;

    engine::SpriteRenderer* candyCaneGo = nullptr;
    SpritePtr mid, fromSideMid, toSideMid, twoSidesMid, top, oneSideTop, bot, oneSideBot, corner, fromSideCorner,
        toSideCorner, twoSidesCorner;
    engine::SpriteRenderer* decorGo = nullptr;
    SpritePtr midDecor, botDecor, cornerDecor;
    engine::Transform* rotateTransform = nullptr;
    engine::Transform *botPart1 = nullptr, *botPart2 = nullptr, *botPart3 = nullptr;
    // Named from entry side to exit side: Dir::Left turns rotateTransform by rightToLeftRotation.
    engine::Vector3 botToTopRotation{}, botToLeftRotation{}, botToRightRotation{};
    engine::Vector3 topToBotRotation{}, topToLeftRotation{}, topToRightRotation{};
    engine::Vector3 leftToTopRotation{}, leftToBotRotation{}, leftToRightRotation{};
    engine::Vector3 rightToTopRotation{}, rightToBotRotation{}, rightToLeftRotation{};
    bool isUseFirstParam = true;
};

enum class GlowState : int32_t { allGlow = 0, halfGlow = 1 };

// One cell of a line through three cells (previous, this, next).
class CatLineViewCom : public engine::Component {
public:
    void init();
    void setOrderInLayer(int32_t order);
    engine::GameObject* getCurrentGo() const { return currentGo; }
    void setSceneObject(RowCol previous, RowCol current, RowCol next, int32_t spriteIndex);
    // Acts on the object last picked by setSceneObject, so that call must come first.
    void setLineGlow(int32_t glowIndex);
    // A smaller row is further up, and distance does not matter: (5, 1) to (0, 1) is up.
    static bool isToUp(RowCol from, RowCol to);
    static bool isToDown(RowCol from, RowCol to);
    static bool isToLeft(RowCol from, RowCol to);
    static bool isToRight(RowCol from, RowCol to);

    engine::GameObject *lineGo = nullptr, *lineToLeftGo = nullptr, *lineToRightGo = nullptr;
    SpriteList lines, otherLines, lineCorners;
    engine::GameObject* currentGo = nullptr;
    const SpriteList* currentLines = nullptr;
    SpritePtr nextGlowSprite;
};

}  // namespace Core
