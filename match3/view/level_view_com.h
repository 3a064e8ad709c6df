/*
 * Declares components whose public fields are filled from outside before use. Those derived from
 * InitViewCom get their values through initView, while the others are driven by direct calls such
 * as setLevel or ShowLevel. Object and renderer pointers are plain references that are not deleted
 * here. Many lists are parallel, so an index means the same item in each of them.
 */
#pragma once
// Item views that show a number as visible parts (layers, lamps, targets,
// toys, stages, a watch's added moves, a portal's colour), the level user
// interface's tip and winning-tool rewards, and the drawing-order and
// stencil components of the view templates.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/skeleton_animation.h"
#include "engine/vector.h"
#include "match3/core/tool_vo.h"
#include "match3/view/init_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

// Entry i is visible while i is below the level, so the order of sprites is the order in which
// parts appear.
class LevelViewCom : public engine::Component {
public:
    void setLevel(int32_t level);

    AroundDir aroundDirs = AroundDir::None;
    std::vector<engine::GameObject*> sprites;
};

// The level is a direct index into AniName, starting at 0.
class LevelSpineAniCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;
    std::vector<std::string> GetAniName() const;

    engine::SkeletonAnimation* target = nullptr;
    std::vector<std::string> AniName;
};

// The lists of positions, angles, scales, orders and sprites apply to copies only; entries for
// objects already present in gameObjects are skipped, yet must be there as fillers to keep the
// indexes right.
class LightBoxInitActiveCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;
    // Called by initView before anything is shown, so an override must leave the lists long enough
    // for the count.
    virtual void InitCount(int32_t count);

    // The first entry is the pattern for copies and must not be null if the list is to grow.
    std::vector<engine::GameObject*> gameObjects;
    std::vector<engine::Vector3> positions, eulerAngles, scales;
    SpriteList sprites;
    std::vector<int32_t> orders;
    std::vector<engine::GameObject*> subGameObjects;
    std::vector<engine::Vector3> subPositions, subEulerAngles, subScales;
    SpriteList subSprites;
    std::vector<int32_t> subOrders;
    std::vector<engine::GameObject*> shakeNodeList;
    std::vector<engine::Vector3> shakeNodePosition;
    bool isReversal = false;
};

class ShootingBoxItemCom : public engine::Component {
public:
    void Reset();
    void ShowLevel(int32_t level);
    void Click(int32_t level);

    std::vector<engine::GameObject*> levels;
    engine::Animation* currentAnimation = nullptr;
    // Holds a stage, the list size minus the level, and not a level; -1 means nothing has been
    // shown since Reset.
    int32_t preLevel = -1;

private:
    void showFrom(int32_t stage);
    void play(const std::string& name);
};

struct GameObjectGroup {
    std::vector<engine::GameObject*> group;
    void Show(bool value) const {
        for (engine::GameObject* go : group) SetActive(go, value);
    }
};

class ToyBoxItemCom : public engine::Component {
public:
    void ShowLevel(int32_t level);

    std::vector<GameObjectGroup> levels;
};

class StreetLampCom : public engine::Component {
public:
    void initCom();
    void initLevel(bool isActive);

    // Index 0 is shown when inactive and index 1 when active; initLevel ignores further entries.
    std::vector<engine::GameObject*> gameObjects;
};

class PocketWatchItemViewCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;

    engine::GameObject* numGo = nullptr;
    SpriteList AddStep;
};

class PotViewCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;

    engine::GameObject* pot2Go = nullptr;
    // Written by initView from the child objects, so a value set beforehand is lost.
    engine::GameObject* spriteGo = nullptr;
};

class PortalViewCom : public engine::Component {
public:
    void setSprite(int32_t color);

    SpriteList portalSpriteList;
    engine::GameObject* spriteGo = nullptr;
};

// --- level user interface ---

class TokenDoubleTipCom : public engine::Component {
public:
    // A 64-bit constant, so that multiplying it by a number of days is done in 64 bits.
    static constexpr int64_t daySeconds = 86400;

    bool IsTimePass(int32_t seconds) const;
    // True while the tip may still be shown: with a limit of 3, a count of 2 passes and 3 does
    // not.
    bool IsCountPass(int32_t count) const { return count < maxShowCount; }

    int32_t maxShowCount = 3;
    int32_t hideDay = 5;
};

class WinningToolRewardViewCom : public engine::Component {
public:
    static int32_t SpritePosition(int32_t toolType);
    void init(const std::vector<ToolVo>& tools);

    // Slot i uses entry i of all three lists; glow and icon lists may be shorter, and those parts
    // are then skipped.
    std::vector<engine::GameObject*> rewardGos, glowGos, iconGos;
    SpriteList glowSprites, iconSprites;
};

class WinningToolRewardIconViewCom : public engine::Component {
public:
    static int32_t SpritePosition(int32_t toolType);
    void init(const ToolVo& tool);

    engine::GameObject* glowGos = nullptr;
    engine::GameObject* iconGos = nullptr;
    SpriteList glowSprites, iconSprites;
};

// --- drawing order and stencils ---

class SetChildOrderCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;

    engine::Renderer* targetRenderer = nullptr;
    // Added to the target's order to give the lowest renderer's new order; a negative value puts
    // it below the target.
    int32_t offset = 0;
};

class ShowMeshOrder : public engine::Component {
public:
    int32_t meshOrder = 0;

protected:
    // Copies the mesh renderer's order into meshOrder on each update; without a renderer the last
    // value stays.
    void Update() override;
};

// Marks a template whose sorting orders the view factory leaves alone.
class OrderFixedCom : public engine::Component {};

class RoseConveyorViewCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;
};

class RoseQuadViewCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;
};

}  // namespace Core
