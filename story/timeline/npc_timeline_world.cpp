/*
 * Passes a cut-scene's show and hide orders to the listed characters one by one, and takes the
 * pick-one-of-three answers from the shared manager.
 */
#include "story/timeline/npc_timeline_world.h"

#include <algorithm>

#include "story/npc/npc_controller.h"
#include "storyworld/furniture_choice/three_in_one_manager.h"

namespace story {

// A null pointer is dropped here, because the loops below use the entries without testing them.
void NpcTimelineWorld::AddNpc(NpcController* npc) {
    if (npc && std::find(_npcs.begin(), _npcs.end(), npc) == _npcs.end()) _npcs.push_back(npc);
}

// A pointer that is not listed changes nothing. The list does not own the controllers, so one has
// to be taken out before it is destroyed.
void NpcTimelineWorld::RemoveNpc(NpcController* npc) { _npcs.erase(std::remove(_npcs.begin(), _npcs.end(), npc), _npcs.end()); }

void NpcTimelineWorld::ShowOnlyNpcs(const std::set<int32_t>& keep, float fade) {
    for (NpcController* npc : _npcs) {
        if (keep.count(npc->NPCID()))
            npc->ShowNpc(fade);
        else
            npc->HideNpc(fade);
    }
}

void NpcTimelineWorld::FadeAllNpcs(bool fadeIn, float fade) {
    for (NpcController* npc : _npcs) {
        if (fadeIn)
            npc->ShowNpc(fade);
        else
            npc->HideNpc(fade);
    }
}

void NpcTimelineWorld::ReleaseAllNpcUnusedAnimClip() {
    for (NpcController* npc : _npcs) npc->ReleaseNpcAnim();
}

bool NpcTimelineWorld::isLastFurniture() const { return storyworld::ThreeInOneManager::Instance().isLastFurniture(); }

bool NpcTimelineWorld::isLastFurnitureByCancel() const {
    return storyworld::ThreeInOneManager::Instance().isLastFurnitureByCancel();
}

}  // namespace story
