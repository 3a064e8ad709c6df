#pragma once
// A story character's draw order against the furniture: inside a furniture
// cover the character sorts one order below it on the cover's layer,
// otherwise on "TopLayer" at the highest order. Also its delayed reappearance
// after a behaviour cut-scene. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "engine/component.h"
#include "engine/vector.h"

namespace engine {
class SortingGroup;
}

namespace storyworld {

class UnsafeNewCoverManager;

// What the characters need of the loaded world: its cover manager and the
// callbacks run when its furniture has finished streaming in.
class CoverWorldHost {
public:
    // The loaded world's host, null when none.
    static CoverWorldHost* Root() { return root_; }
    static void SetRoot(CoverWorldHost* host) { root_ = host; }

    UnsafeNewCoverManager* coverManager = nullptr;
    // The scene's one report of the fid a node shows (0: none): the covers follow it.
    void OnSettingFnAttchment(int32_t areaIndex, int64_t fid, int32_t nodeIndex);
    int AddEndStreamLoadAssetCallBack(std::function<void()> callback);
    void RemoveEndStreamLoadAssetCallBack(int handle) { endStreamLoadAssetCallBack.erase(handle); }
    size_t EndStreamLoadAssetCallBackCount() const { return endStreamLoadAssetCallBack.size(); }
    // Runs the callbacks registered when it starts.
    void EndStreamLoadAsset();

private:
    static inline CoverWorldHost* root_ = nullptr;
    std::map<int, std::function<void()>> endStreamLoadAssetCallBack;
    int next_ = 1;
};

class HomeNPCCover : public engine::Component {
public:
    // The least squared move that counts as moving.
    static constexpr float kMoveEpsilon = 1e-10f;

    int32_t NpcID = -1;

    void CheckSortingOrder();
    void UpdateSortingOrder(bool force);
    // Runs the action after `wait` seconds of frame time; a new call replaces
    // a pending one.
    void DelayShow(std::function<void()> action, float wait);
    bool HasPendingDelayShow() const { return static_cast<bool>(pendingShow_); }
    // Evaluations run so far, for tools and tests.
    int64_t EvaluationCount() const { return evaluations_; }

    std::unique_ptr<engine::Component> CloneComponent() const override {
        auto c = std::make_unique<HomeNPCCover>();
        c->NpcID = NpcID;
        return c;
    }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    UnsafeNewCoverManager* Manager() const;

    engine::SortingGroup* _sortingGroup = nullptr;
    engine::Vector3 _lastPos{};
    engine::Vector3 _worldPos{};
    std::function<void()> pendingShow_;
    float pendingWait_ = 0;
    CoverWorldHost* host_ = nullptr;
    int hostHandle_ = 0;
    int64_t evaluations_ = 0;
};

// The older character component: pins a fixed order, outside the home tool.
// The character manager replaces it with HomeNPCCover.
class HomeNPCCoverLogic : public engine::Component {
public:
    static constexpr int32_t DefaultNPCSortingOrder = 30000;
    static constexpr int32_t DefaultNPCSortingLayerID = 30000;
    int32_t NPCID = 0;
    // While playing, pins the order again once the character has moved.
    void updateSortingOrder();

protected:
    void Start() override;

private:
    void Pin();
    engine::SortingGroup* sortingGroup = nullptr;
    engine::Vector3 lastPos{};
};

}  // namespace storyworld
