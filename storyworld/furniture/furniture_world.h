#pragma once
// What the furniture state needs of the story world: furniture ids and their
// digits, the area tables (fid base, slot count, known fids), the node
// properties of the scene and its deferred patch queue. The story world
// implements IFurnitureWorld; storyworld/testing holds an in-memory one.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "tables/fid_math.h"

namespace storyworld {

// Node properties (State, Style) and the area's own (AreaState, AreaAbility).
enum class FnPropertyType : int32_t { State = 1, Style = 2, AreaState = 6, AreaAbility = 7 };

// The digits of a furniture id.
struct FidStruct {
    int32_t WorldId = 0;
    int32_t AreaId = 0;
    int32_t FNodeId = 0;
    int32_t FValueId = 0;  // style * 100 + state
    int32_t Type = 0;
};

namespace IsometricSceneUtility {
inline int64_t CreateFid(int64_t world, int64_t area, int64_t type, int64_t node, int64_t style, int64_t state) {
    return tables::fid::Compose(world, area, type, node, style, state);
}
// All zero below 10^13.
inline FidStruct ParseFidToStruct(int64_t fid) {
    FidStruct s;
    if (!tables::fid::IsFid(fid)) return s;
    s.WorldId = tables::fid::WorldOf(fid);
    s.AreaId = tables::fid::AreaOf(fid);
    s.Type = tables::fid::TypeOf(fid);
    s.FNodeId = tables::fid::NodeOf(fid);
    s.FValueId = tables::fid::ValueOf(fid);
    return s;
}
}  // namespace IsometricSceneUtility

// An area's runtime FID set.
struct RunTimeFIDSet {
    int64_t FidBase = 0;
    int32_t FnCount = 0;
};

// One area of the world's scene table: the fids it lists by slot.
class IsometricAreaTable {
public:
    bool Initialized = true;
    RunTimeFIDSet FidSet;
    // fid -> slot index; every fid the area lists.
    std::map<int64_t, int32_t> Fids;

    // The slot index of a listed fid, negative when it is not listed.
    int32_t Item(int64_t fid) const {
        auto it = Fids.find(fid);
        return it == Fids.end() ? -1 : it->second;
    }
    std::optional<FidStruct> GetFidInfo(int64_t fid) const {
        if (Item(fid) < 0) return std::nullopt;
        return IsometricSceneUtility::ParseFidToStruct(fid);
    }
};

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
        if (part == 1)
            y = static_cast<int32_t>(stateValue % 10);
        else
            x = static_cast<int32_t>(stateValue / 10 % 10);
    }
    // fid when both control values are negative; else the control fid when listed, else fid with state 00.
    static int64_t CalControlFid(int64_t fid, int32_t x, int32_t y, const IsometricAreaTable& table) {
        if (x < 0 && y < 0) return fid;
        int64_t c = fid / 100 * 100 + (x > 0 ? x * 10 : 0) + (y > 0 ? y : 0);
        return table.Item(c) >= 0 ? c : fid / 100 * 100;
    }
};

}  // namespace storyworld
