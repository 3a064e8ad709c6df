#pragma once
// Which furniture of the story world blinks: one single highlight that
// follows the current style of a furniture node (refreshed every half
// second), and one group highlight. The blinking itself is the twinkle
// attachment's; the story world is reached through ITwinkleStoryWorld.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "runtime/core/singleton_instance_base.h"
#include "storyworld/furniture/furniture_highlights.h"
#include "storyworld/furniture/furniture_world.h"

// The blinking switch on one furniture object.
class TwinkleAttachment {
public:
    virtual ~TwinkleAttachment() = default;
    virtual void GetRenderer() = 0;
    virtual void SetRendererCanTwinkle() = 0;
    virtual void SetRendererCannotTwinkle() = 0;
};

// What the twinkle control uses of the running story world.
class ITwinkleStoryWorld {
public:
    virtual ~ITwinkleStoryWorld() = default;
    // A story world is loaded and running (with its scene).
    virtual bool IsRunning() const = 0;
    // The twinkle attachment on the object of the fid's section attachment;
    // with add, one is added when the object has none. None without an
    // attachment for the fid.
    virtual TwinkleAttachment* GetTwinkleAttachment(int64_t fid, bool add) = 0;
    virtual std::optional<storyworld::FidStruct> GetFidStruct(int64_t fid) const = 0;
    virtual int64_t GetFnProperty(int32_t area, int32_t node, storyworld::FnPropertyType type) const = 0;
    // The scene's end-of-patch-load event (argument: the version).
    virtual int AddEndPatchLoadListener(std::function<void(int32_t)> listener) = 0;
    virtual void RemoveEndPatchLoadListener(int id) = 0;
};

// Once created it is the highlights the gift previews use.
class FurnitureTwinkleControl : public Global::SingletonInstanceBase, public storyworld::IFurnitureHighlights {
public:
    // The running story world, or none (set by the story world when it loads).
    static inline ITwinkleStoryWorld* World = nullptr;

    float _time = 0;
    int64_t _preFId = 0;
    int64_t _curFId = 0;
    int32_t areaId = 0;
    int32_t fn = 0;
    std::vector<TwinkleAttachment*> _twinkleGroup;
    std::vector<int64_t> curNeedTwinkleFIds;

    FurnitureTwinkleControl() { _twinkleGroup.reserve(16); }
    ~FurnitureTwinkleControl() override;
    bool IsInitialized() const override { return true; }
    void Init() override { Installed = this; }
    void OnDestroy() override;
    void Update() override;

    void OpenFurnitureTwinkle(int64_t fnId) override;
    void CloseFurnitureTwinkle() override;
    void OpenFurnitureGroupTwinkle(std::span<const int64_t> fids) override;
    void OpenFurnitureGroupTwinkleAfterEndPatchLoadAsset(std::vector<int64_t> fids);
    void CloseFurnitureGroupTwinkle() override;

private:
    void Refresh();
    void AddGroupFid(int64_t fid);
    int listener_ = 0;
};
