#pragma once
// What the furniture state needs of the story world: the area tables, the
// node properties of the scene and its deferred patch queue. The story world
// implements IFurnitureWorld; storyworld/testing holds an in-memory one.

#include <cstdint>
#include <functional>
#include <optional>

#include "storyworld/scene/fn_property_type.h"
#include "storyworld/scene/id_generator.h"
#include "storyworld/scene/isometric_area_table.h"
#include "storyworld/scene/isometric_scene_utility.h"
#include "tables/fid_math.h"

namespace storyworld {

struct FnPatch {
    int32_t Area = 0;
    int32_t FnIndex = 0;
    FnPropertyType Type = FnPropertyType::Style;
    int64_t NewValue = 0;
    int32_t RGTag = 0;
};

class IFurnitureWorld {
public:
    virtual ~IFurnitureWorld() = default;
    virtual int32_t WorldId() const = 0;
    // Area ids run from 0 to SceneTableLength() - 1.
    virtual int32_t SceneTableLength() const = 0;
    virtual const IsometricAreaTable* AreaTable(int32_t areaId) const = 0;
    // Style: the fid shown (0 when empty); State: the state value; -1 out of range.
    virtual int64_t GetFnProperty(int32_t area, int32_t slot, FnPropertyType type) const = 0;
    // Queues the patch; the node changes when the scene applies its queue.
    // With mutual exclusion on, the world runs the slot rules for NewValue.
    virtual void ChangeFnProperty(const FnPatch& patch, bool mutualExclusion, bool preview) = 0;
    virtual void ForceSetFnProperty(int32_t area, int32_t slot, FnPropertyType type, int64_t value) = 0;
    virtual bool IsLockFn(int32_t area, int32_t slot) const = 0;
    virtual void SetFnPermission(int32_t area, int32_t slot, int32_t permission) = 0;
    // Whether the area is open for tasks.
    virtual bool IsUnlock4Task(int32_t areaId) const = 0;
    // The version patches are queued under.
    virtual int32_t CurVersion() const = 0;
    // Raised with a patch version once the assets of queued patches have
    // loaded; a listener may remove itself while it runs.
    virtual int AddEndPatchLoadListener(std::function<void(int32_t)> listener) = 0;
    virtual void RemoveEndPatchLoadListener(int id) = 0;

    // The record of a fid from its area's table (area = fid / 10^9 mod 100).
    std::optional<FidStruct> GetFidStruct(int64_t fid) const {
        const IsometricAreaTable* t = AreaTable(tables::fid::AreaOf(fid));
        return t ? t->GetFidInfo(fid) : std::nullopt;
    }
    // Copies the state digit (part 1) or the area-state digit (part 0) of a state value into the control post.
    static void RefreshControlPost(int64_t stateValue, int32_t part, int32_t& x, int32_t& y) {
        ControlPost post{x, y};
        storyworld::RefreshControlPost(stateValue, part == 1 ? FnPropertyType::State : FnPropertyType::AreaState, post);
        x = post.x;
        y = post.y;
    }
    static int64_t CalControlFid(int64_t fid, int32_t x, int32_t y, const IsometricAreaTable& table) {
        return storyworld::CalControlFid(fid, ControlPost{x, y}, table);
    }
};

}  // namespace storyworld
