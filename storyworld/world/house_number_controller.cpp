/*
 * Turns a tap on the plate into a ClickHomeBoard event and writes a name into the text components
 * of the plate in the current world. Both paths look up what they need on each call, the task hook
 * and event manager for the tap and the world for the name, so no pointer is kept across a world
 * switch. The Lua functions forward to the same single instance.
 */
#include "storyworld/world/house_number_controller.h"

#include <vector>

#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/scene/isometric_scene.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/attachments/attachment_component.h"
#include "storyworld/world/isometric_world.h"
#include "storyworld/world/isometric_world_behavior.h"
#include "storyworld/world/long_tap_furniture_helper.h"

namespace storyworld {

HouseNumberController& HouseNumberController::Instance() {
    return *Global::Singleton::GetInstance<HouseNumberController>();
}

void HouseNumberController::OpenHomeNameEditorUI(int64_t) {
    // A hook that is not set counts as no main task, so the tap goes through.
    const auto& inMainTask = LongTapFurnitureHooks::isInMainTask;
    if (inMainTask && inMainTask()) return;
    if (auto* bus = Core::Event::EventManager::Instance()) bus->DispatchEvent(Core::Event::GameEventDef::ClickHomeBoard);
}

void HouseNumberController::RefreshHomeName(const std::string& homeName) {
    if (homeName.empty()) return;
    IsometricWorld* world = IsometricWorldBehavior::Instance();
    if (world == nullptr || world->Scene() == nullptr || world->Data() == nullptr) return;
    // Takes two steps: area and node give a style id, and that id gives the attachment. An id
    // below 1 means there is nothing to look up.
    const int64_t styleFid = world->Data()->GetFnProperty(PlateArea, PlateNode, FnPropertyType::Style);
    if (styleFid < 1) return;
    Attachment* plate = world->Scene()->GetFssAttachmentById(styleFid);
    if (plate == nullptr) return;
    for (TMPAttachmentComponent* text : plate->gameObject()->GetComponentsInChildren<TMPAttachmentComponent>(true))
        text->RefreshText(homeName);
}

void InstallHouseNumberBindings(Lua::Env& env) {
    using H = HouseNumberController;
    Lua::Class<H>(env, "HouseNumberController")
        .Static("Init", [] { H::Instance().Init(); })
        .Static("IsInitialized", [] { return H::Instance().IsInitialized(); })
        .Static("OpenHomeNameEditorUI", [](int64_t fid) { H::Instance().OpenHomeNameEditorUI(fid); })
        .Static("RefreshHomeName", [](std::string name) { H::Instance().RefreshHomeName(name); });
}

}  // namespace storyworld
