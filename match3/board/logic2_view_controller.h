#pragma once
// The logic side's entry from an item's base data to its view clips: the clip
// group configured for the item's kind and data vector runs its logic clips
// here, in logic time, and travels to the view whole when any clip of it is
// one only the view can play. Logic thread (or the main-thread logic step).

#include <array>
#include <cstdint>
#include <vector>

namespace Core {

class ActionClipTableCache;
class Item;
class ViewDatabases;

class Logic2ViewController {
public:
    // The data vector: state, level, colour, stage, hit source and the three
    // custom values. Nothing without an item or a running logic.
    static void OnItemBaseDataChange(Item* item, const std::array<int32_t, 8>& values, ViewDatabases& viewData);
    // One clip on the logic side: a trigger-effect clip schedules its effect's
    // group, every other kind goes to the logic clip executor.
    static void ExecClip(Item* item, const ActionClipTableCache& clip, const std::vector<int32_t>& data,
                         ViewDatabases& viewData);
    // The effect named by the clip's first node runs its group's clips after
    // the clip's start time of logic time, with the vector as it is now. A node
    // that is no integer is logged as a fault of the clip table and skipped.
    static void TriggerEffect(Item* item, const ActionClipTableCache& clip, const std::vector<int32_t>& data,
                              ViewDatabases& viewData);
};

}  // namespace Core
