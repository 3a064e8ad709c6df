#include "story/npc/npc_balloon_position.h"

#include "engine/log_console.h"

namespace story {

void NPCBalloonPosition::Start() {
    if (!HeadTransform) return;
    // A head without a pelvis has nothing to be measured from: keep the configured offsets.
    if (!PelvisTransform) {
        engine::LogConsole::Write(engine::LogType::Warning, "NPCBalloonPosition: HeadTransform is set without PelvisTransform");
        return;
    }
    const engine::Vector3 head = HeadTransform->position();
    const engine::Vector3 pelvis = PelvisTransform->position();
    BalloonPositionToPelvis = head.y - pelvis.y;
    AnimalPelvisToHead = head.z - pelvis.z;
}

}  // namespace story
