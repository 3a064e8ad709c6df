#include "story/dialogs/dialog_module_lua.h"

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/game_object.h"
#include "runtime/core/event_manager.h"
#include "services/lua/binding/lua_binding.h"
#include "story/dialogs/dialog_controller.h"
#include "story/dialogs/dialog_module.h"
#include "story/timeline/timeline_manager.h"

namespace story {

namespace {

// The class table of the module's statics.
struct DialogLuaModule {};

using DialogLuaModuleOf = std::function<DialogModule&()>;

int32_t DialogLuaBlackBorder(const Core::Event::GameEvent& e) {
    if (e.Data().empty()) return -1;
    const auto* b = std::any_cast<BlackBorder>(&e.Data()[0]);
    return b ? static_cast<int32_t>(*b) : -1;
}

}  // namespace

void InstallDialogBindings(Lua::Env& env, std::function<DialogModule&()> module) {
    auto of = std::make_shared<DialogLuaModuleOf>(
        module ? std::move(module) : DialogLuaModuleOf([]() -> DialogModule& {
            return TimelineManager::Get().GetTrackModule<DialogModule>();
        }));
    Lua::Class<DialogController>(env, "DialogController")
        .Static("Get", [](engine::GameObject* go) { return go ? go->GetComponent<DialogController>() : nullptr; })
        .Field("onNextClickCallback", &DialogController::onNextClickCallback)
        .Field("onSkipClickCallback", &DialogController::onSkipClickCallback)
        .Field("onSkipClickAllCallback", &DialogController::onSkipClickAllCallback)
        .Property("busy", [](DialogController* c) { return c->busy(); })
        .Property("inEndAnim", [](DialogController* c) { return c->inEndAnim; })
        .Method("onNextClick", [](DialogController* c) { c->onNextClick(); })
        .Method("onSkipClick", [](DialogController* c) { c->onSkipClick(); })
        .Method("OnSkipAllClick", [](DialogController* c) { c->OnSkipAllClick(); })
        // The closing sequence over the module's block of lines.
        .Method("PlayRemoveAnimAsync", [of](DialogController* c, int32_t blackBorder) {
            c->PlayRemoveAnimAsync(static_cast<BlackBorder>(blackBorder), (*of)().DialogBlockEntry());
        });
    Lua::Class<DialogLuaModule>(env, "DialogModule")
        .StaticProperty(
            "dialogController",
            [of] { return dynamic_cast<DialogController*>((*of)().dialogController); },
            [of](DialogController* c) { (*of)().dialogController = c; })
        .StaticProperty("blackBorder", [of] { return static_cast<int32_t>((*of)().blackBorder); })
        .Static("OnNextClick", [of] { (*of)().OnNextClick(); })
        .Static("OnSkipClick", [of] { (*of)().OnSkipClick(); })
        .Static("OnSkipAll", [of] { (*of)().OnSkipAll(); })
        .Static("OnFinish", [of] { (*of)().OnFinish(); })
        // The screen opens: the function runs with no arguments; the listener's id comes back.
        .Static("AddShowListener",
                [](std::function<void()> onShow) -> int64_t {
                    auto* bus = Core::Event::EventManager::Instance();
                    if (!bus || !onShow) return 0;
                    return bus->RegisterObserver(Core::Event::GameEventDef::ShowDialog,
                                                 [onShow](Core::Event::GameEvent&) { onShow(); });
                })
        // The screen closes: the function gets the black border of a finished
        // dialog, -1 when a stop closes it.
        .Static("AddHideListener",
                [](std::function<void(int32_t)> onHide) -> int64_t {
                    auto* bus = Core::Event::EventManager::Instance();
                    if (!bus || !onHide) return 0;
                    return bus->RegisterObserver(Core::Event::GameEventDef::HideDialog,
                                                 [onHide](Core::Event::GameEvent& e) { onHide(DialogLuaBlackBorder(e)); });
                })
        .Static("RemoveListener", [](int64_t id) {
            if (auto* bus = Core::Event::EventManager::Instance(); bus && id > 0)
                bus->UnRegisterObserver(static_cast<uint32_t>(id));
        });
}

}  // namespace story
