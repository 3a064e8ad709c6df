#pragma once
// An in-memory story world for the furniture tests: areas with their listed
// fids, node styles, states and locks, and a patch queue that the test applies
// explicitly (as the scene does at its next update).

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "storyworld/furniture/furniture_world.h"

namespace storyworld::testing {

class MemoryWorld final : public IFurnitureWorld {
public:
    struct Node {
        int64_t style = 0;
        int64_t state = 0;
        bool locked = false;
    };

    explicit MemoryWorld(int32_t worldId, int32_t areaCount) : worldId_(worldId), areas_(static_cast<size_t>(areaCount)) {}

    // An area of count slots, each listing the given styles (state 00).
    IsometricAreaTable& AddArea(int32_t area, int32_t count, const std::vector<int32_t>& styles) {
        IsometricAreaTable& t = areas_[static_cast<size_t>(area)].table;
        areas_[static_cast<size_t>(area)].present = true;
        t.LoadRows(IsometricSceneUtility::CreateFid(worldId_, area, 0, 0, 0, 0), count);
        for (int32_t n = 0; n < count; ++n)
            for (int32_t s : styles) t.AddFid(Fid(area, n, s), n);
        areas_[static_cast<size_t>(area)].nodes.assign(static_cast<size_t>(count), Node{});
        return t;
    }
    int64_t Fid(int32_t area, int32_t node, int32_t style, int32_t state = 0) const {
        return IsometricSceneUtility::CreateFid(worldId_, area, 1, node, style, state);
    }

    int32_t WorldId() const override { return worldId_; }
    int32_t SceneTableLength() const override { return static_cast<int32_t>(areas_.size()); }
    const IsometricAreaTable* AreaTable(int32_t areaId) const override {
        if (areaId < 0 || areaId >= SceneTableLength() || !areas_[static_cast<size_t>(areaId)].present) return nullptr;
        return &areas_[static_cast<size_t>(areaId)].table;
    }
    int64_t GetFnProperty(int32_t area, int32_t slot, FnPropertyType type) const override {
        const Node* n = NodeAt(area, slot);
        if (!n) return -1;
        return type == FnPropertyType::Style ? n->style : n->state;
    }
    void ChangeFnProperty(const FnPatch& patch, bool mutualExclusion, bool preview) override {
        if (curVersion != queuedVersion_) {
            queue.clear();  // a newer version drops what an older one queued
            queuedVersion_ = curVersion;
        }
        queue.push_back({patch, mutualExclusion, preview});
        if (mutualExclusion && onMutex) onMutex(patch.NewValue, preview);
    }
    void ForceSetFnProperty(int32_t area, int32_t slot, FnPropertyType type, int64_t value) override {
        if (Node* n = NodeAt(area, slot)) (type == FnPropertyType::Style ? n->style : n->state) = value;
    }
    bool IsLockFn(int32_t area, int32_t slot) const override {
        const Node* n = NodeAt(area, slot);
        return !n || n->locked;
    }
    void SetFnPermission(int32_t area, int32_t slot, int32_t permission) override {
        if (Node* n = NodeAt(area, slot)) n->locked = permission == 1;
    }

    bool IsUnlock4Task(int32_t areaId) const override { return openForTasks.count(areaId) > 0; }
    int32_t CurVersion() const override { return curVersion; }
    int AddEndPatchLoadListener(std::function<void(int32_t)> listener) override {
        listeners_[++listenerId_] = std::move(listener);
        return listenerId_;
    }
    void RemoveEndPatchLoadListener(int id) override { listeners_.erase(id); }
    size_t EndPatchLoadListenerCount() const { return listeners_.size(); }

    // The scene's update: every queued patch reaches its node, in order; then
    // the end of the patch load is announced with the version.
    void ApplyPatches() {
        auto q = std::move(queue);
        queue.clear();
        for (auto& p : q) ForceSetFnProperty(p.patch.Area, p.patch.FnIndex, p.patch.Type, p.patch.NewValue);
        auto ls = listeners_;
        for (auto& [id, l] : ls)
            if (listeners_.count(id)) l(curVersion);
    }
    int64_t StyleOf(int32_t area, int32_t slot) const { return GetFnProperty(area, slot, FnPropertyType::Style); }

    struct Queued {
        FnPatch patch;
        bool mutualExclusion;
        bool preview;
    };
    std::vector<Queued> queue;
    // The slot rules the world runs for a patch with mutual exclusion on.
    std::function<void(int64_t fid, bool preview)> onMutex;
    std::set<int32_t> openForTasks;
    int32_t curVersion = 1;

private:
    struct Area {
        bool present = false;
        IsometricAreaTable table;
        std::vector<Node> nodes;
    };
    Node* NodeAt(int32_t area, int32_t slot) {
        if (area < 0 || area >= SceneTableLength()) return nullptr;
        auto& a = areas_[static_cast<size_t>(area)];
        if (slot < 0 || slot >= static_cast<int32_t>(a.nodes.size())) return nullptr;
        return &a.nodes[static_cast<size_t>(slot)];
    }
    const Node* NodeAt(int32_t area, int32_t slot) const { return const_cast<MemoryWorld*>(this)->NodeAt(area, slot); }

    int32_t worldId_;
    std::vector<Area> areas_;
    int32_t queuedVersion_ = 1;
    std::map<int, std::function<void(int32_t)>> listeners_;
    int listenerId_ = 0;
};

}  // namespace storyworld::testing
