#pragma once
// Pieces of items that join with like items around them (walls, power links,
// book cases, balloon ropes, floors with joined corners): each cell shows the
// pieces that fit the set of neighbours of the same structure.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/particle_system.h"
#include "match3/view/init_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

struct LeftTopCornerData {
    AroundDir dir = AroundDir::None;
    SpritePtr sprite;
};

// The three neighbour bits that decide each corner of a cell.
constexpr int32_t kLeftTopMask = 42;
constexpr int32_t kRightTopMask = 82;
constexpr int32_t kRightBottomMask = 276;
constexpr int32_t kLeftBottomMask = 140;

// One cell drawn as four corner sprites; the top-left art is mirrored into
// the other corners by sprite name ("_1" becomes "_2", "_3", "_4").
class AroundViewFourCornerCom : public AroundViewCom {
public:
    using CornerMap = std::vector<std::pair<int32_t, SpritePtr>>;  // insertion order

    AroundViewFourCornerCom();
    void initView(AroundDir aroundUsedCells, AroundDir boardSideDir) override;
    virtual void initLeftTopView(AroundDir aroundUsedCells, AroundDir boardSideDir);
    virtual void initLeftBottomView(AroundDir aroundUsedCells, AroundDir boardSideDir);
    virtual void initRightTopView(AroundDir aroundUsedCells, AroundDir boardSideDir);
    virtual void initRightBottomView(AroundDir aroundUsedCells, AroundDir boardSideDir);
    // False (maps left empty) when the list names one key twice.
    bool InitDir2Sprite();

    SpriteList sprites;
    engine::SpriteRenderer* leftTop = nullptr;
    engine::SpriteRenderer* rightTop = nullptr;
    engine::SpriteRenderer* rightBottom = nullptr;
    engine::SpriteRenderer* leftBottom = nullptr;
    bool isUseFirstParam = true;
    std::vector<LeftTopCornerData> LeftTopCornerDatas;
    CornerMap leftTopDic, rightTopDic, rightBottomDic, leftBottomDic;
    bool initTag = false;

private:
    void drawCorner(engine::SpriteRenderer* r, const CornerMap& map, int32_t mask, AroundDir used, AroundDir side);
    SpritePtr mirrored(const SpritePtr& leftTopSprite, const char* suffix) const;
};

class BombWallViewCom : public AroundViewCom {
public:
    void initView(AroundDir aroundUsedCells, AroundDir boardSideDir) override;
    virtual void setLevel(int32_t level);
    virtual void SetInactive();
    virtual void resetLevelView();

    engine::GameObject *gameLeftNormal = nullptr, *gameLeftTopHalf = nullptr, *gameRightTopHalf = nullptr,
                       *gameTopRightHalf = nullptr, *gameBottomLeftHalf = nullptr,
                       *gameOutSideLeftTopCorner = nullptr, *gameOutSideRightTopCorner = nullptr,
                       *gameOutSideLeftBottomCorner = nullptr, *gameOutSideRightBottomCorner = nullptr,
                       *gameInsideLeftTopCorner = nullptr, *gameInsideRightTopCorner = nullptr,
                       *gameInsideLeftBottomCorner = nullptr, *gameInsideRightBottomCorner = nullptr;
    engine::GameObject *gameHole1 = nullptr, *gameHole2 = nullptr, *gameHole3 = nullptr, *gameHole4 = nullptr;
    AroundDir aroundDirs = AroundDir::None;
};

class PowerLinkViewCom : public AroundViewCom {
public:
    void initView(AroundDir aroundUsedCells, AroundDir boardSideDir) override;
    virtual void SetInactive();

    engine::GameObject *topPipe = nullptr, *bottomPipe = nullptr, *leftPipe = nullptr, *rightPipe = nullptr;
    AroundDir aroundDirs = AroundDir::None;
};

class PowerLinkLightingCom : public AroundViewCom {
public:
    void initView(AroundDir aroundUsedCells, AroundDir boardSideDir) override;
    virtual void SetInactive();

    engine::ParticleSystem *topLighting = nullptr, *bottomLighting = nullptr, *leftLighting = nullptr,
                           *rightLighting = nullptr;
    AroundDir aroundDirs = AroundDir::None;
};

class BallonRopeViewCom : public AroundViewCom {
public:
    void initView(AroundDir aroundUsedCells, AroundDir boardSideDir) override;
    void initAround(AroundDir aroundDir);

    engine::GameObject *gameLeftLine = nullptr, *gameRightLine = nullptr, *gameTopLine = nullptr,
                       *gameBottomLine = nullptr;
};

class BookCaseViewCom : public AroundViewCom {
public:
    void initView(AroundDir aroundUsedCells, AroundDir boardSideDir) override;

    engine::GameObject *GameSingle = nullptr, *GameTransverseLeft = nullptr, *GameTransverseMiddle = nullptr,
                       *GameTransverseRight = nullptr, *GameVerticalTop = nullptr, *GameVerticalMiddle = nullptr,
                       *GameVerticalBottom = nullptr;
};

}  // namespace Core
