/*
 * Exposes AreaUtility to scripts by turning its bool-and-output functions into single return
 * values. Each Try binding passes its call to the Try helper, while IsBranchRoom returns its bool
 * directly.
 */
#include "content/modules/area_utility_lua.h"

#include <optional>

#include "content/modules/area_utility.h"
#include "services/lua/binding/lua_class.h"

namespace AssetBundleMgr {

namespace {

// T must be named by the caller, as it can't be deduced from f. On failure the output is dropped,
// so failure values such as the -1 of TryGetWorldId don't reach a script.
template <class T, class F>
std::optional<T> Try(F&& f) {
    T out{};
    if (!f(out)) return std::nullopt;
    return out;
}

}  // namespace

void InstallAreaUtilityBindings(Lua::Env& env) {
    using U = AreaUtility;
    // The forms of TryGetAreaName can differ for one number: 102030 gives W20A30 as an area id,
    // but as an any-id it is first cut to 10203 and gives W2A3.
    Lua::Class<U>(env, "AreaUtility")
        // The text, area id (a number within 32 bits) and any-id forms, chosen by the argument.
        .Static("TryGetAreaName",
                [](const std::string& text) { return Try<std::string>([&](std::string& o) { return U::TryGetAreaName(text, o); }); },
                [](int32_t areaId) { return Try<std::string>([&](std::string& o) { return U::TryGetAreaName(areaId, o); }); },
                [](int64_t anyId) { return Try<std::string>([&](std::string& o) { return U::TryGetAreaName(anyId, o); }); })
        .Static("TryGetWorldName", [](const std::string& text) { return Try<std::string>([&](std::string& o) { return U::TryGetWorldName(text, o); }); })
        .Static("TryGetWorldId", [](const std::string& text) { return Try<int32_t>([&](int32_t& o) { return U::TryGetWorldId(text, o); }); })
        .Static("TryGetAreaId", [](int64_t id) { return Try<int32_t>([&](int32_t& o) { return U::TryGetAreaId(id, o); }); })
        .Static("TryGetModuleId", [](const std::string& name) { return Try<int32_t>([&](int32_t& o) { return U::TryGetModuleId(name, o); }); })
        .Static("TryGetModuleName", [](int64_t id) { return Try<std::string>([&](std::string& o) { return U::TryGetModuleName(id, o); }); })
        .Static("IsBranchRoom", [](const std::string& name) { return U::IsBranchRoom(name); },
                [](int32_t world) { return U::IsBranchRoom(world); });
}

}  // namespace AssetBundleMgr
