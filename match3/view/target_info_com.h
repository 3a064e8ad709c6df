#pragma once
// How far an item is from done: its goal icon and count, a remaining count
// in digit sprites, a water level, and the effects of target objects shared
// out under a cap on the copies of one target that show them at once.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/object.h"
#include "match3/view/dir_path_view_com.h"
#include "match3/view/init_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

class TargetInfoCom : public ProgressCom {
public:
    // The icon of a goal below 108; the level scene's target resources set it.
    static inline std::function<SpritePtr(int32_t targetId)> getTargetIcon;

    void SetProgressCom(int32_t, int32_t) override {}
    void SetTargetCom(int32_t targetId, int32_t targetNum) override;
    void setTarget(int32_t targetId);
    void setTargetNum(int32_t targetNum);
    SpritePtr GetTargetSprite() const { return _targetSprite; }

    engine::GameObject *numGo1 = nullptr, *numGo2 = nullptr, *numGo3 = nullptr;
    engine::GameObject* targetSpriteGo = nullptr;
    SpriteList targetNumSpriteList, effectTargetSprite;
    SpritePtr _targetSprite;

protected:
    void OnDisable() override;
};

class ProgressTextCom : public ProgressCom {
public:
    ProgressTextCom() : numSp(10) {}
    void SetProgressCom(int32_t current, int32_t total) override;
    void SetTargetCom(int32_t, int32_t) override {}
    // Every digit sprite must be set; false (and logged) otherwise.
    virtual bool CheckSprites();

    engine::SpriteRenderer* progress_units = nullptr;
    engine::SpriteRenderer* progress = nullptr;
    SpriteList numSp;
    engine::Vector3 progress_unitsInitPos{}, progressInitPos{};
    bool needIniePos = false;

protected:
    void Awake() override { CheckSprites(); }

private:
    SpritePtr digit(int32_t d) const;
};

class WaterProgressCom : public ProgressCom {
public:
    void SetProgressCom(int32_t current, int32_t total) override;
    void SetTargetCom(int32_t, int32_t) override {}

    engine::Renderer* renderer = nullptr;
    engine::Material* m_material = nullptr;
};

struct AttachEffectData {
    engine::GameObject* attachNode = nullptr;
    engine::GameObject* effect = nullptr;  // the template
};

struct TargetCountData {
    int32_t targetCount = 0;
    int32_t inShowCount = 0;
};

class TargetLodCom : public RecycleCom {
public:
    static constexpr int32_t kMaxShown = 6;
    static inline std::map<std::string, TargetCountData> calCount;
    static inline std::map<std::string, std::deque<engine::GameObject*>> effectPool;
    // Made once under the scene's UI layer 40. The copies pooled there go
    // with it when the scene that held it is gone.
    static inline engine::Transform* cacheRoot = nullptr;

    void Recycle() override;

    std::vector<AttachEffectData> attachInfos;
    std::vector<engine::GameObject*> effects;
    std::string oriName;

private:
    static inline engine::ObjectRef<engine::GameObject> cacheRootObject_;
    // The cache root while its object lives; otherwise none, and the pool of
    // copies that went with it is emptied.
    static engine::Transform* liveCacheRoot();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};

}  // namespace Core
