#pragma once
// The crop shown on one field: its times from the field data, its state by
// the seconds left (Seed while more than half is left, Growing down to 1 s,
// Ripe from 0), counted one second per frame at most, and the three state
// sprites. Until the server-valid time is known the crop shows no state,
// since its remaining time would be counted from 0. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "home/features/func_build_types.h"

namespace engine {
class GameObject;
class Sprite;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace home {

class IFarmingConfigManager;
class IFieldDataManager;
class IsoObjectParentSynchronizer;

// The three state sprites of one crop; a sprite arriving after Reset is dropped.
class PlantUnitLoader {
public:
    void Init(const std::string& seed, const std::string& growing, const std::string& ripe);
    bool TryGetSpriteByPlantState(PlantState state, std::shared_ptr<const engine::Sprite>& sprite) const;
    // The loaded sprite of a state without taking a reference; none when not loaded.
    const engine::Sprite* SpriteOf(PlantState state) const;
    void Reset();
    void Destroy() { Reset(); }

private:
    void Load(PlantState state, const std::string& path);
    std::array<std::string, 3> _paths;
    std::array<std::shared_ptr<const engine::Sprite>, 3> spriteDic;
    uint32_t _generation = 0;
    bool isReset = true;
};

// What a crop's frame step reads and writes. A crop keeps its own until its
// field is bound; the field manager then keeps every field's side by side in
// one array and steps them there.
struct CropCounter {
    bool canUpdate = false;
    bool timesRead = false;
    PlantState state = PlantState::None;
    float timer = 0;
    // The common frame: a second counted on a crop that is still growing.
    bool Counting() const { return canUpdate && timesRead && state != PlantState::Ripe; }
};

class PlantUnit {
public:
    PlantUnit();
    PlantUnit(const PlantUnit&) = delete;
    PlantUnit& operator=(const PlantUnit&) = delete;
    // Where the counter lives from now on; the caller has copied it there.
    void UseCounter(CropCounter* counter) { crop_ = counter != nullptr ? counter : &ownCrop_; }
    CropCounter& Counter() { return *crop_; }
    void Init(engine::Transform* root, int32_t groundIndex, int32_t plantId);
    // unscaledDeltaTime: the frame's real seconds. Inline: every field runs it every frame.
    void Update(float unscaledDeltaTime) {
        if (!crop_->canUpdate) return;
        if (!crop_->Counting()) {
            UpdateSlow(unscaledDeltaTime);
            return;
        }
        crop_->timer += unscaledDeltaTime;
        if (crop_->timer >= 1) CountSecond();
    }
    // A full second counted: the state follows the seconds left.
    void CountSecond();
    void RefreshState();
    void RefreshTime();
    bool TryHarvest();
    void Reset();
    void Destroy();

    PlantState State() const { return crop_->state; }
    PlantState GetState() const { return crop_->state; }
    int32_t GetPlantId() const { return _plantId; }
    int32_t GetRemainingSecond() const { return remainingSecond; }
    // False while the crop waits for a server-valid time.
    bool TimesRead() const { return crop_->timesRead; }
    std::shared_ptr<const engine::Sprite> GetCurSateSprite() const;
    static void SetActive(engine::GameObject* go, bool active);

private:
    CropCounter ownCrop_;
    CropCounter* crop_ = &ownCrop_;

    void UpdateSlow(float unscaledDeltaTime);
    void InitDataFromArchive();
    void ChangeToState(PlantState s);
    bool ShowsSprite(PlantState s) const;

    IFieldDataManager* fieldDataManager = nullptr;
    IFarmingConfigManager* configDataManager = nullptr;
    PlantUnitLoader assetLoader;
    engine::Transform* _root = nullptr;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    const engine::Sprite* shownSprite_ = nullptr;  // what the renderer shows, by the crop's own hand
    IsoObjectParentSynchronizer* parentSynchronizer = nullptr;
    std::string seedSpritePath, growingSpritePath, ripeSpritePath;
    int32_t _groundIndex = 0;
    int32_t _plantId = 0;
    int32_t startTimestamp = 0;
    int32_t endTimestamp = 0;
    int32_t totalNeedSecond = 86400;
    int32_t growingNeedSecond = 57600;
    int32_t remainingSecond = 0;
};

}  // namespace home
