#pragma once
// The story world's characters as the cut-scene player directs them: the
// characters a cut-scene names stay, the others fade out while it plays, and
// everyone comes back at its finish. Over the world's own NpcControllers,
// which stay owned by the world. Main thread only.

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "story/timeline/timeline_manager.h"

namespace story {

class NpcController;

class NpcTimelineWorld final : public ITimelineWorld {
public:
    // A branch room directs no characters.
    explicit NpcTimelineWorld(bool isBranchRoom = false) : _isBranchRoom(isBranchRoom) {}

    // The world's characters; a character added twice is kept once.
    void AddNpc(NpcController* npc);
    void RemoveNpc(NpcController* npc);
    const std::vector<NpcController*>& Npcs() const { return _npcs; }
    // The world's section manager, when it has one: drops the cut-scene's temporary sections.
    std::function<void()> clearTempSectionInfo;

    bool CanDirectNpcs() const override { return !_isBranchRoom; }
    void ShowOnlyNpcs(const std::set<int32_t>& keep, float fade) override;
    void FadeAllNpcs(bool fadeIn, float fade) override;
    bool HasNpcManager() const override { return !_npcs.empty(); }
    void ReleaseAllNpcUnusedAnimClip() override;
    bool HasSectionManager() const override { return static_cast<bool>(clearTempSectionInfo); }
    void ClearTempSectionInfo() override {
        if (clearTempSectionInfo) clearTempSectionInfo();
    }
    // A pick-one-of-three with scenes still to come keeps the characters as they are.
    bool isLastFurniture() const override;
    bool isLastFurnitureByCancel() const override;

private:
    bool _isBranchRoom;
    std::vector<NpcController*> _npcs;
};

}  // namespace story
