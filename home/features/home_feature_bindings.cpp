/*
 * Registers a table of static functions with the Lua environment, each a thin lambda over
 * SubsystemUtils. The lambdas take and return plain script values: boxes are rebuilt from four
 * integers, enum states and 64-bit ids travel as signed integers.
 */
#include "home/features/home_feature_bindings.h"

#include <string>
#include <vector>

#include "home/features/subsystem_utils.h"
#include "runtime/logging/zb_debug.h"
#include "services/lua/binding/lua_binding.h"

namespace home {

namespace {
// The first pair goes to x and y, the second to z and w. Script integers are 64-bit and are
// narrowed to 32 bits here, so coordinates have to fit that range.
int4 Box(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    return {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1), static_cast<int32_t>(y1)};
}
}  // namespace

void InstallHomeFeatureBindings(Lua::Env& env) {
    using U = SubsystemUtils;
    Lua::Class<U>(env, "SubsystemUtils")
        .Static("Init", [] { U::Init(); })
        .Static("GetForbiddenZoneState",
                [](int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool includeUnactivated) {
                    return static_cast<int64_t>(U::GetForbiddenZoneState(Box(x0, y0, x1, y1), includeUnactivated));
                })
        .Static("ChangeForbiddenZoneState",
                [](int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t state) {
                    // Checked before the cast, so a value such as -1 never becomes an enum value
                    // and never reaches the zone code.
                    if (state < 0 || state > static_cast<int64_t>(ForbiddenZoneState::Unlock)) {
                        ZBDebug::LogError("SubsystemUtils.ChangeForbiddenZoneState: no zone state " + std::to_string(state));
                        return false;
                    }
                    return U::ChangeForbiddenZoneState(Box(x0, y0, x1, y1), static_cast<ForbiddenZoneState>(state));
                })
        .Static("IsAABBInBound",
                [](int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t bx0, int64_t by0, int64_t bx1, int64_t by1) {
                    return U::IsAABBInBound(Box(x0, y0, x1, y1), Box(bx0, by0, bx1, by1));
                })
        // The target box as four numbers, or an empty list when no zone is left.
        .Static("SearchCanExtendForbiddenZone",
                [] {
                    float3 pos;
                    int4 box;
                    std::vector<int64_t> out;
                    // The position is filled by the same call but not passed on. A failed search
                    // leaves the list empty, which scripts can tell from a box at the origin,
                    // since that still has four entries.
                    if (U::SearchCanExtendForbiddenZone(pos, box)) out = {box.x, box.y, box.z, box.w};
                    return out;
                })
        .Static("CreateExtendBuilding",
                [](int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t configObjectId, int64_t funcInstanceId) {
                    // The casts between signed and unsigned keep all 64 bits, so an id with its
                    // top bit set looks negative in a script and comes back unchanged.
                    return static_cast<int64_t>(U::CreateExtendBuilding(Box(x0, y0, x1, y1),
                                                                        static_cast<uint64_t>(configObjectId),
                                                                        static_cast<uint64_t>(funcInstanceId)));
                })
        .Static("GetPortFuncInstanceId", [] { return static_cast<int64_t>(U::GetPortFuncInstanceId()); })
        .Static("GetCottageFuncInstanceId", [] { return static_cast<int64_t>(U::GetCottageFuncInstanceId()); })
        .Static("GetConfigObjectIdByObjectId", [](int64_t objectId) {
            return static_cast<int64_t>(U::GetConfigObjectIdByObjectId(static_cast<uint64_t>(objectId)));
        });
}

}  // namespace home
