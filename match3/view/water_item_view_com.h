#pragma once
// Floors and covers over several cells (water, soil, picnic blanket, the
// guide's tip line, roofs): each quadrant of a cell shows at most one piece,
// chosen by its two side neighbours and its diagonal neighbour.

#include <array>
#include <cstdint>

#include "engine/animation.h"
#include "match3/view/init_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

// The seventeen pieces of the four-quadrant tiles.
struct QuadrantPieces {
    engine::GameObject *gameLeftNormal = nullptr, *gameLeftBottomHalf = nullptr, *gameLeftTopHalf = nullptr,
                       *gameRightBottomHalf = nullptr, *gameRightTopHalf = nullptr, *gameTopLeftHalf = nullptr,
                       *gameTopRightHalf = nullptr, *gameBottomLeftHalf = nullptr, *gameBottomRightHalf = nullptr,
                       *gameOutSideLeftTopCorner = nullptr, *gameOutSideRightTopCorner = nullptr,
                       *gameOutSideLeftBottomCorner = nullptr, *gameOutSideRightBottomCorner = nullptr,
                       *gameInsideLeftTopCorner = nullptr, *gameInsideRightTopCorner = nullptr,
                       *gameInsideLeftBottomCorner = nullptr, *gameInsideRightBottomCorner = nullptr;
    AroundDir aroundDirs = AroundDir::None;

    std::array<engine::GameObject*, 17> all() const;
    // The pieces to switch on for a mask (null where a quadrant shows none);
    // the reduced table leaves out three cells.
    std::array<engine::GameObject*, 4> chosen(int32_t mask, bool reduced) const;
};

class WaterItemViewCom : public AroundViewCom, public QuadrantPieces {
public:
    void initView(AroundDir aroundUsedCells, AroundDir boardSideDir) override;
    void initAround(AroundDir aroundDir);
    void ShowWaterWave(bool isShow) { SetActive(waterWave, isShow); }

    engine::GameObject* waterWave = nullptr;

protected:
    virtual void switchPiece(engine::GameObject* go, bool on);
};

class PicnicBlanketMapViewCom : public engine::Component, public QuadrantPieces {
public:
    void initAround(AroundDir aroundDir, int32_t row, int32_t col);

    int32_t row = 0, col = 0;
};

class SoilViewCom : public AroundViewCom, public QuadrantPieces {
public:
    void initView(AroundDir aroundUsedCells, AroundDir boardSideDir) override;
};

class TipLineViewCom : public engine::Component, public QuadrantPieces {
public:
    void initAround(AroundDir aroundDir);
    void PlayAni();
    void PlayHideAni();

    engine::GameObject *gameLeftEffect = nullptr, *gameRightEffect = nullptr, *gameTopEffect = nullptr,
                       *gameBottomEffect = nullptr;
    engine::Animation* currentAnimation = nullptr;

protected:
    void Awake() override { currentAnimation = gameObject()->GetComponentInChildren<engine::Animation>(true); }
};

class RoofViewCom : public AroundViewCom {
public:
    void initView(AroundDir aroundUsedCells, AroundDir boardSideDir) override;
    void initAround(AroundDir aroundDir);

    engine::GameObject *leftSide1 = nullptr, *leftSide2 = nullptr, *rightSide1 = nullptr, *rightSide2 = nullptr,
                       *topLeftSide = nullptr, *topRightSide = nullptr, *topLeftCorner = nullptr,
                       *topRightCorner = nullptr, *roof1 = nullptr, *roof2 = nullptr;
    engine::SpriteRenderer *roof1_1 = nullptr, *roof1_2 = nullptr;
    SpritePtr roofTopLeftSprite1, roofTopLeftSprite2, roofRightLeftSprite1, roofRightLeftSprite2;
    AroundDir aroundDirs = AroundDir::None;
};

}  // namespace Core
