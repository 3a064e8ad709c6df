#pragma once
// The story world's isometric sorting kit: the fixed projection between world
// and isometric points, an area's isometric bounds, and objects whose sorting
// nodes get a depth from their place in the area. Main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/vector.h"

namespace storyworld::sections {

class IsoWorld {
public:
    static constexpr float Ratio = 0.5f;
    static constexpr float Angle = 45.0f;

    static void SetupIsoMatrix();
    static engine::Vector3 WorldToIso(engine::Vector3 position);
    static engine::Vector3 IsoToWorld(engine::Vector3 isoPos);

private:
    static inline engine::Matrix4x4 _isoMatrix;
    static inline engine::Matrix4x4 _isoRMatrix;
    static inline bool _inited = false;
};

class IsoArea {
public:
    void SetAreaMinMaxPoint(engine::Vector3 minPos, engine::Vector3 maxPos, int32_t areaHeight);
    // p is relative to the area's minimum.
    bool CheckInIsoAreaRange(engine::Vector3 p) const;
    float GetIsoIndexInArea(engine::Vector3 p) const;

    engine::Vector3 IsoMinPos() const { return _isoMinPos; }
    engine::Vector3 IsoMaxPos() const { return _isoMaxPos; }
    engine::Vector3 IsoSize() const { return _isoSize; }

private:
    engine::Vector3 _isoMinPos;
    engine::Vector3 _isoMaxPos;
    engine::Vector3 _isoSize;
};

struct IsoSortNode {
    engine::Vector3 IsoPos;
    float SortingDepth = 0.0f;
};

class IsoObject : public engine::Component {
public:
    // Its kind in content; the home editor's object holds the plain name.
    static constexpr const char* KindName = "storyworld.IsoObject";

    engine::Vector3 SortPosOffset;
    float IsoLayerZ = 0.0f;
    int32_t NodeCount = 1;
    float IsoSpacingDis = 0.1f;
    bool IsoExtendX = false;
    std::function<void(IsoObject*)> onDestroyCallBack;

    void Init(const IsoArea& isoArea);
    // True when the nodes were recomputed.
    bool UpdateIsoPos(const IsoArea& isoArea);
    void UpdateSort(const std::string& sortingLayer, int32_t sortingOrder, float sortingDepth);

    float SortingDepth() const { return _sortingDepth; }
    engine::GameObject* GameObj() const { return gameObject(); }
    engine::Transform* Trans() const { return gameObject()->transform(); }
    engine::SortingGroup* SortComponent() const { return _sortingGroup; }
    engine::Vector3 CenterPos() const { return gameObject()->transform()->position(); }
    engine::Vector3 SortWorldPos() const { return _sortWorldPos; }
    engine::Vector3 IsoPos() const { return _isoPos; }
    const std::vector<IsoSortNode>& Nodes() const { return _nodes; }

private:
    int32_t _nodeCount = 1;
    float _isoSpacingDis = 0.1f;
    bool _isoExtendX = false;
    float _isoLayerZ = 0.0f;
    bool _forceUpdate = false;
    engine::Vector3 _sortWorldPos;
    engine::Vector3 _isoPos;
    float _sortingDepth = 0.0f;
    int32_t _sortingOrder = 0;
    bool _sortingGroupFetched = false;
    engine::SortingGroup* _sortingGroup = nullptr;
    std::vector<IsoSortNode> _nodes;
};

// Authored area bounds; nothing reads them at run time.
class IsoAreaRecorder : public engine::Component {
public:
    engine::Vector3 WorldMinPos{-1.0f, -1.0f, 0.0f};
    engine::Vector3 WorldMaxPos{1.0f, 1.0f, 0.0f};
    int32_t AreaHeight = 100;
    int32_t WorldId = 0;
    std::unique_ptr<engine::Component> CloneComponent() const override {
        auto c = std::make_unique<IsoAreaRecorder>();
        c->WorldMinPos = WorldMinPos;
        c->WorldMaxPos = WorldMaxPos;
        c->AreaHeight = AreaHeight;
        c->WorldId = WorldId;
        return c;
    }
};

}  // namespace storyworld::sections
