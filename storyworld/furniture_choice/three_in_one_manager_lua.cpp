#include "storyworld/furniture_choice/three_in_one_manager_lua.h"

#include <cstdint>

#include "services/lua/binding/lua_binding.h"
#include "storyworld/furniture_choice/three_in_one_manager.h"

namespace storyworld {

void InstallThreeInOneBindings(Lua::Env& env) {
    Lua::Class<ThreeInOneManager>(env, "ThreeInOneManager")
        .Static("OnChange", [](int32_t index) { ThreeInOneManager::Instance().OnChange(index); })
        .Static("OnThreeInOneOk",
                [](int32_t index, bool inPreviewMode, int64_t fnId) {
                    ThreeInOneManager::Instance().OnThreeInOneOk(index, inPreviewMode, fnId);
                })
        // The view's confirmation: deferred while a cut-scene plays, applied by OnConfirm once it is over.
        .Static("CheckPreView", [](int32_t index) { return ThreeInOneManager::Instance().CheckPreView(index); })
        .Static("OnConfirm", [] { ThreeInOneManager::Instance().OnConfirm(); })
        .StaticProperty("IsViewOpened", [] { return ThreeInOneManager::Instance().IsViewOpened(); })
        // The view clears it once its icons are shown; until then the world ignores furniture taps.
        .StaticProperty(
            "isLoadingState", [] { return ThreeInOneManager::Instance().isLoadingState(); },
            [](bool loading) { ThreeInOneManager::Instance().isLoadingState(loading); })
        .Static("OnCancel", [](int32_t index, int32_t option) { ThreeInOneManager::Instance().OnCancel(index, option); })
        .Static("ChangeIcon4ThreeInOneView", [](int64_t fid) { ThreeInOneManager::Instance().ChangeIcon4ThreeInOneView(fid); })
        .Static("SetToken", [](int32_t token) { ThreeInOneManager::Instance().SetToken(token); });
}

}  // namespace storyworld
