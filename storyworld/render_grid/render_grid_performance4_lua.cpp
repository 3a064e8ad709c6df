/*
 * Exposes the render grid's performance settings to Lua as static functions and properties. Each
 * call asks the provider for the performance anew, so scripts follow a change of world without a
 * new installation. Reads go through the performance's own getters, which settle on level 0 when
 * none was set. Writes go to the same object and therefore show up in the next read.
 */
#include "storyworld/render_grid/render_grid_performance4_lua.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "runtime/logging/debug.h"
#include "services/lua/binding/lua_binding.h"
#include "storyworld/render_grid/render_grid_performance.h"

namespace storyworld {

namespace {

// An empty tag: the Lua class has static members only and needs a C++ type of its own to register
// under.
struct RenderGridPerformance4Lua {};

}  // namespace

// Every closure keeps its own copy of the provider, so whatever the provider captures by reference
// must stay alive as long as scripts can call these functions.
void InstallRenderGridPerformanceBindings(Lua::Env& env, std::function<RenderGridPerformance*()> current) {
    using Param = RenderGridPerformanceParam;
    // A read of the parameters in force; nil without a performance.
    auto read = [current](auto field) {
        // The field is a pointer to member. The margins are unsigned and the counts signed, so the
        // helper is generic and widens both to 64 bits, which holds either without loss.
        return [current, field]() -> std::optional<int64_t> {
            RenderGridPerformance* p = current ? current() : nullptr;
            if (!p) return std::nullopt;
            return static_cast<int64_t>(p->GetParam().*field);
        };
    };
    Lua::Class<RenderGridPerformance4Lua>(env, "RenderGridPerformance")
        .Static("GetLevel",
                [current]() -> std::optional<int32_t> {
                    RenderGridPerformance* p = current ? current() : nullptr;
                    // The explicit optional gives both branches one type; a null provider result
                    // becomes nil.
                    return p ? std::optional<int32_t>(p->GetLevel()) : std::nullopt;
                })
        .Static("SetLevel",
                [current](int32_t level) {
                    // Setting the level already in force keeps parameters changed by
                    // ChangeCurLevelParam; moving to another level loads that level's row and
                    // discards them.
                    if (RenderGridPerformance* p = current ? current() : nullptr) p->SetLevel(level);
                })
        .Static("GetUnloadOffset", read(&Param::UnloadOffset))
        .Static("GetLoadOffset", read(&Param::LoadOffset))
        .Static("GetStreamBatchCount", read(&Param::StreamBatchCount))
        .Static("GetAsyncInstanceCount", read(&Param::AsyncInstanceCount))
        .Static("GetAsyncReleaseCount", read(&Param::AsyncReleaseCount))
        // The same five under their own names, and all of them as one table.
        .StaticProperty("UnloadOffset", read(&Param::UnloadOffset))
        .StaticProperty("LoadOffset", read(&Param::LoadOffset))
        .StaticProperty("StreamBatchCount", read(&Param::StreamBatchCount))
        .StaticProperty("AsyncInstanceCount", read(&Param::AsyncInstanceCount))
        .StaticProperty("AsyncReleaseCount", read(&Param::AsyncReleaseCount))
        .Static("GetParam",
                [current]() -> std::optional<std::map<std::string, int64_t>> {
                    RenderGridPerformance* p = current ? current() : nullptr;
                    if (!p) return std::nullopt;
                    const Param& v = p->GetParam();
                    // The table is a copy, so a script that writes into it changes nothing here.
                    return std::map<std::string, int64_t>{{"UnloadOffset", v.UnloadOffset},
                                                          {"LoadOffset", v.LoadOffset},
                                                          {"StreamBatchCount", v.StreamBatchCount},
                                                          {"AsyncInstanceCount", v.AsyncInstanceCount},
                                                          {"AsyncReleaseCount", v.AsyncReleaseCount}};
                })
        // Margins are cell counts: a negative one is refused, nothing changed.
        .Static("ChangeCurLevelParam", [current](int64_t unloadOffset, int64_t loadOffset, int32_t streamBatchCount,
                                                 int32_t asyncInstanceCount, int32_t asyncReleaseCount) {
            RenderGridPerformance* p = current ? current() : nullptr;
            if (!p) return false;
            // The margins arrive as signed 64-bit values so that -1 is still seen as negative;
            // converted straight to unsigned it would pass as 4294967295. Values above INT32_MAX,
            // such as 3000000000, are refused too. The three counts are passed on unchecked.
            if (unloadOffset < 0 || loadOffset < 0 || unloadOffset > INT32_MAX || loadOffset > INT32_MAX) {
                Debug::LogError("RenderGridPerformance.ChangeCurLevelParam: offsets " + std::to_string(unloadOffset) + ", " +
                                std::to_string(loadOffset) + " are not cell counts");
                // False also stands for a missing performance, but only a refused margin is
                // logged.
                return false;
            }
            p->ChangeCurLevelParam(static_cast<uint32_t>(unloadOffset), static_cast<uint32_t>(loadOffset), streamBatchCount,
                                   asyncInstanceCount, asyncReleaseCount);
            return true;
        });
}

}  // namespace storyworld
