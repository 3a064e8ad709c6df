#pragma once
// A part of a placed object that is depth-sorted as an iso object of its
// own: on waking it makes a companion iso object of its size beside the
// parent's, keeps it at the parent's iso position raised by a depth offset,
// and keeps the part on the companion's screen position plus a local
// offset. The companion is owned and destroyed with the part. Main thread.

#include <memory>

#include "engine/component.h"
#include "engine/vector.h"
#include "home/render/instance_object.h"

namespace engine {
class Transform;
}

namespace home {

class IsoObject;

class IsoObjectParentSynchronizer : public engine::Component, public IInstanceObjectUpdate {
public:
    // Squared screen distance below which a companion move is not followed.
    static constexpr float FollowThreshold = 0.001f;

    IsoObject* Parent = nullptr;
    float IsoDepthOffset = 0;
    engine::Vector3 LocalPosition;
    engine::Vector3 Size{1, 1, 1};

    void SetPosition(engine::Vector3 p);
    void UpdateSize(engine::Vector3 size);
    void OnChangePosition(engine::Vector3 parentIsoPosition);
    void InsObjectLateUpdate() override;

    IsoObject* Companion() const { return _selfIsoObject; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    IsoObject* _selfIsoObject = nullptr;
    engine::Transform* _selfTransform = nullptr;
    engine::Transform* _isoSelfTransform = nullptr;
    engine::Vector3 _isoSelfPos;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace home
