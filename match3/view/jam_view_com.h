#pragma once
// Covers drawn as one surface over a group of cells (jam, rich jam, field,
// glass cover): each cell shows the prepared pieces its neighbour mask picks.

#include <array>
#include <cstdint>

#include "engine/animation.h"
#include "match3/view/init_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

class FieldViewCom : public AroundViewCom {
public:
    void initView(AroundDir aroundUsedCells, AroundDir boardSideDir) override;
    virtual void SetInactive();

    engine::GameObject *gameLeftNormal = nullptr, *gameLeftTopHalf = nullptr, *gameRightTopHalf = nullptr,
                       *gameTopRightHalf = nullptr, *gameBottomLeftHalf = nullptr,
                       *gameOutSideLeftTopCorner = nullptr, *gameOutSideRightTopCorner = nullptr,
                       *gameOutSideLeftBottomCorner = nullptr, *gameOutSideRightBottomCorner = nullptr,
                       *gameInsideLeftTopCorner = nullptr, *gameInsideRightTopCorner = nullptr,
                       *gameInsideLeftBottomCorner = nullptr, *gameInsideRightBottomCorner = nullptr;
    AroundDir _aroundDirs = AroundDir::None;

protected:
    // The four corner selections, each piece set once to its final state;
    // jam adds its connect corners.
    void selectCorners(engine::GameObject* connectLeftTop, engine::GameObject* connectRightTop);
};

class JamViewCom : public FieldViewCom {
public:
    void initView(AroundDir aroundUsedCells, AroundDir boardSideDir) override;
    void SetInactive() override;
    // Ordinary jam joins every jam neighbour.
    virtual AroundDir GetAround(AroundDir aroundUsedCells, AroundDir boardSideDir) {
        (void)aroundUsedCells;
        return boardSideDir;
    }

    engine::GameObject *gameConnectLeftTopCorner = nullptr, *gameConnectRightTopCorner = nullptr;
};

class RichJamViewCom : public JamViewCom {
public:
    static constexpr int32_t DownUpHShape = 486;
    static constexpr int32_t LeftRightHShape = 504;

    void SetInactive() override;
    void initView(AroundDir aroundUsedCells, AroundDir boardSideDir) override;
    // Rich jam joins rich neighbours only.
    AroundDir GetAround(AroundDir aroundUsedCells, AroundDir) override { return aroundUsedCells; }
    void initAround(AroundDir aroundDir, AroundDir shadowDir);
    void InitShadow(AroundDir shadowDir);
    void InitSesame();
    void PlayFadeInAnimation(AroundDir aroundDir);

    engine::GameObject *rightShadow = nullptr, *leftShadow = nullptr;
    engine::Animation* animation = nullptr;
    engine::SpriteRenderer* randSesameSprite = nullptr;
    SpriteList sesameSprites;
    bool _initSesame = false;
    AroundDir _aroundDir = AroundDir::None;
};

class GlassCoverViewCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;
    void setInactive();

    engine::GameObject* gameNormal = nullptr;
    engine::GameObject *gameLeftTop = nullptr, *gameTop = nullptr, *gameRightTop = nullptr, *gameLeft = nullptr,
                       *gameRight = nullptr, *gameLeftBottom = nullptr, *gameBottom = nullptr, *gameRightBottom = nullptr;
    engine::GameObject *gameLeftTopG = nullptr, *gameTopG = nullptr, *gameRightTopG = nullptr, *gameLeftG = nullptr,
                       *gameRightG = nullptr, *gameLeftBottomG = nullptr, *gameBottomG = nullptr,
                       *gameRightBottomG = nullptr;
    engine::GameObject *gameLeftTopH = nullptr, *gameTopH = nullptr, *gameRightTopH = nullptr, *gameLeftH = nullptr,
                       *gameRightH = nullptr, *gameLeftBottomH = nullptr, *gameBottomH = nullptr,
                       *gameRightBottomH = nullptr;

private:
    // Border pieces (plain, G, H) in the order left-top, top, right-top, left, right, left-bottom, bottom, right-bottom.
    std::array<std::array<engine::GameObject*, 3>, 8> borders() const;
};

class GalssCoverSweepViewCom : public InitViewCom {
public:
    void initView(const ViewDatabases&) override { ViewComUsage::Report("GalssCoverSweepViewCom"); }
};

}  // namespace Core
