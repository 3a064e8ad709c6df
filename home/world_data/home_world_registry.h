#pragma once
// The home worlds shown now, by world id, and which of them is the main one
// (the player's home the terrain tools convert screen positions through).
// A world's renderer enters itself when it starts and leaves when it is
// disposed. Main thread only.

#include <cstdint>
#include <map>

#include "home/world_data/math_types.h"

namespace home {

// What the registry offers of a shown world: its logic-to-screen conversions.
class IHomeWorldView {
public:
    virtual ~IHomeWorldView() = default;
    virtual float3 LogicPosToScreen(float2 logicPos) const = 0;
    virtual float2 ScreenToLogicPos(float3 screenPos) const = 0;
};

class HomeWorldRegistry {
public:
    // A second view of the same world id replaces the first.
    static void Add(int32_t worldId, IHomeWorldView* view) { Views()[worldId] = view; }
    // Only the view that is registered leaves (a replaced one does nothing).
    static void Remove(int32_t worldId, const IHomeWorldView* view) {
        auto it = Views().find(worldId);
        if (it != Views().end() && it->second == view) Views().erase(it);
    }
    static void SetMainWorld(int32_t worldId) { MainId() = worldId; }
    static int32_t MainWorld() { return MainId(); }
    // The main world's view; none when it is not shown.
    static IHomeWorldView* Main() {
        auto it = Views().find(MainId());
        return it == Views().end() ? nullptr : it->second;
    }
    static IHomeWorldView* Find(int32_t worldId) {
        auto it = Views().find(worldId);
        return it == Views().end() ? nullptr : it->second;
    }
    static size_t Count() { return Views().size(); }

private:
    static std::map<int32_t, IHomeWorldView*>& Views() {
        static std::map<int32_t, IHomeWorldView*> views;
        return views;
    }
    static int32_t& MainId() {
        static int32_t id = 1;  // the player's own home
        return id;
    }
};

}  // namespace home
