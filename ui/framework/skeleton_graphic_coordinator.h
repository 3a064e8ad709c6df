#pragma once
// Restarts two skeletal-animation UI graphics together whenever it is
// enabled, so that they play in step: its own graphic, then the coordinator.

#include "engine/component.h"

namespace engine {
class SkeletonGraphic;
}

class SkeletonGraphicCoordinator : public engine::Component {
public:
    engine::SkeletonGraphic* coordinator = nullptr;
    engine::SkeletonGraphic* myGraphic() const { return _myGraphic; }
    // Poses the graphic at its starting animation's first frame and plays it
    // on track 0 (nothing without one, or when the data lacks it).
    static void Restart(engine::SkeletonGraphic* graphic);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::SkeletonGraphic* _myGraphic = nullptr;
};
