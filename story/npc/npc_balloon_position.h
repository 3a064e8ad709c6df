#pragma once
// Where a character's head is, for its balloons and the character manager:
// the balloon height, and the head's offset from the pelvis, measured from
// the model's bones when it starts (else the configured values stay).

#include "engine/component.h"
#include "engine/transform.h"

namespace story {

class NPCBalloonPosition : public engine::Component {
public:
    engine::Transform* PelvisTransform = nullptr;
    engine::Transform* HeadTransform = nullptr;
    float BalloonPosition = 1.4f;
    float BalloonPositionToPelvis = 0.5f;
    float AnimalPelvisToHead = 0;

    void Start() override;
};

}  // namespace story
