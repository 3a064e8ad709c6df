#pragma once
// Blockers that lose a layer per hit show the remaining level by switching
// child objects, sprites or skeletal animations.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/particle_system.h"
#include "engine/skeleton_animation.h"
#include "match3/board/game_border_cell.h"
#include "match3/view/dir_path_view_com.h"
#include "match3/view/init_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

struct levelNodesStruct {
    int32_t level = 0;
    std::vector<engine::GameObject*> nodes;
};

// A positive key lists the objects shown at that level, its negative those hidden.
class ChangeLevelNodeViewCom : public ChangeLevelViewCom {
public:
    void ChangeLevelView(int32_t level) override;

    std::vector<levelNodesStruct> levelNodesList;
    std::map<int32_t, std::vector<engine::GameObject*>> levelNodeDic;
    bool built = false;
};

struct LevelSpriteDic {
    int32_t key = 0;
    SpritePtr sprite;
};

class ChangeLevelSpriteViewCom : public ChangeLevelViewCom {
public:
    void ChangeLevelView(int32_t level) override;

    engine::GameObject* changeNode = nullptr;
    std::vector<LevelSpriteDic> spriteList;
};

class CandleSplitInitViewCom : public SplitInitViewCom {
public:
    void InitCom(const ViewDatabases& databases, int32_t splitIndex) override;

    engine::SpriteRenderer* show = nullptr;
    engine::SpriteRenderer* hide = nullptr;
    SpritePtr spH, spV;
};

class CloudItemViewCom : public engine::Component {
public:
    void setLevel(int32_t level);

    SpriteList sprites;
    engine::GameObject* spriteGo = nullptr;
    std::vector<engine::GameObject*> needActiveInLevel3List;
};

// A wall on the border between two cells, drawn by a back and a front skeleton.
class RopeWallCon : public engine::Component {
public:
    void Init(int32_t level, BorderDirection direction);
    void HitLevel(int32_t level);

    engine::GameObject* effect_RopeWall_hit02_Horizontal = nullptr;
    engine::GameObject* effect_RopeWall_hit02_vertical = nullptr;
    engine::SkeletonAnimation* backSpine = nullptr;
    engine::SkeletonAnimation* frontSpine = nullptr;
    engine::ParticleSystem* hitPS = nullptr;
    int32_t Level = 1;
    BorderDirection curDirection = BorderDirection::Horizontal;
    int32_t lastlevel = 0;

private:
    void playBoth(const char* name);
};

}  // namespace Core
