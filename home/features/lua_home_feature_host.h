#pragma once
// The feature host over the script side: the sub-managers of the Lua table
// "NewHomeSystemDataManager" (its otherUserDataManager's in a friend's
// home), the edit brackets of NewHomeSystemDataManager, the network
// manager's valid time and the audio manager. A script error is logged
// with the manager and function it came from and answered with the
// neutral value. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "home/features/home_feature_host.h"

namespace home {

class LuaHomeFeatureHost final : public IHomeFeatureHost {
public:
    LuaHomeFeatureHost();
    ~LuaHomeFeatureHost() override;

    bool FriendAccess() override;
    IFuncBuildDataManager* FuncBuildDataManager(bool friendAccess) override;
    IFieldDataManager* FieldDataManager(bool friendAccess) override;
    IFarmingConfigManager* FarmingConfigManager() override;
    IExtendDataManager* ExtendDataManager(bool friendAccess) override;
    IFishingDataManager* FishingDataManager() override;
    IWarehouseDataManager* WarehouseDataManager() override;
    engine::GameObject* InstantiateTemplateSync(const std::string& path, engine::Transform* parent) override;
    // The world set here, else the loaded home scene's main world.
    home::SceneWorld* MainWorld() override;
    void OperationBegin(int32_t action, bool modifySceneData) override;
    void OperationEnd(int32_t action) override;
    void PlaySoundEffect(int32_t audioId) override;
    void PlaySoundEffectImmediately(int32_t audioId) override;
    int64_t GetValidTime() override;
    // The main world scene's selection outline.
    void DisposeBuildingOutLine() override;
    // A sprite through the content's bundles; its request goes back once
    // the sprite is handed on.
    void LoadSpriteAsync(const std::string& path, SpriteDone done) override;

    // A world shown without the home scene (the headless tours and calls).
    void SetMainWorld(home::SceneWorld* world) { _mainWorld = world; }
    // Replaces the network manager's time (the tour's virtual clock, tests).
    void SetValidTimeSource(std::function<int64_t()> source) { _validTime = std::move(source); }

private:
    struct Managers;
    std::unique_ptr<Managers> _own, _friend;
    home::SceneWorld* _mainWorld = nullptr;
    std::function<int64_t()> _validTime;
};

}  // namespace home
