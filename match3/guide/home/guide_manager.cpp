/*
 * Keeps one Guide under key 0 and passes calls to the current guide through Ready(), which gives
 * null until that guide is initialized. Without a ready guide the calls do nothing or answer -1 or
 * false, except IsExited, which answers true. The completion sets live here and are lent to the
 * guide by reference, so they outlast a guide that ClearGuide drops.
 */
#include "match3/guide/home/guide_manager.h"

#include <exception>

#include "engine/scene_manager.h"
#include "runtime/logging/debug.h"

namespace Core {

GuideManager::~GuideManager() {
    // A registry torn down without OnDestroy leaves no handler behind.
    if (_sceneLoadedHandle != 0) engine::SceneManager::sceneLoaded().Remove(_sceneLoadedHandle);
}

void GuideManager::Init() {
    _guides.reserve(2);
    // The handler captures this, so its handle is kept for removal; 0 means there is no
    // subscription.
    _sceneLoadedHandle =
        engine::SceneManager::sceneLoaded().Add([this](engine::Scene, engine::LoadSceneMode) { OnSceneLoaded(); });
}

void GuideManager::OnDestroy() {
    for (auto& [type, g] : _guides) g->Dispose();
    _guides.clear();
    guide.reset();
    if (_sceneLoadedHandle != 0) engine::SceneManager::sceneLoaded().Remove(_sceneLoadedHandle);
    // Zeroed so that the destructor does not remove the same handle again.
    _sceneLoadedHandle = 0;
}

void GuideManager::Setup(int32_t) {
    if (!_guideEvent) _guideEvent = GuideLuaSlots::GuideEvent();
    if (_guideEvent) _guideEvent->Reset();
    if (auto it = _guides.find(0); it != _guides.end()) {
        guide = it->second;
        return;
    }
    auto created = std::make_shared<Guide>();
    guide = created;
    // Registered before the tables load: if InitializeAsync throws, the guide stays in the slot
    // and Ready() keeps it out of use while it reports itself uninitialized.
    _guides[0] = created;
    try {
        created->InitializeAsync(_completedGuides, _completedGroups);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("GuideManager: ") + e.what());
    }
}

void GuideManager::SetCurGuideType(int32_t guideType) {
    // An unregistered type leaves the current guide as it was.
    if (auto it = _guides.find(guideType); it != _guides.end()) guide = it->second;
}

void GuideManager::ClearGuide() {
    for (auto& [type, g] : _guides) g->Dispose();
    _guides.clear();
    guide.reset();
}

void GuideManager::Trigger(int32_t triggerId) {
    if (IGuide* g = Ready()) g->Trigger(triggerId);
}

int32_t GuideManager::TriggerImmediate(int32_t triggerId, int32_t& type) {
    // Set first, so the caller gets a defined type even when no guide is ready.
    type = -1;
    IGuide* g = Ready();
    return g != nullptr ? g->TriggerImmediate(triggerId, type) : -1;
}

bool GuideManager::CanTrigger(int32_t triggerId) {
    IGuide* g = Ready();
    return g != nullptr && g->CanTrigger(triggerId);
}

void GuideManager::Exit(bool clearTriggerQueue) {
    if (IGuide* g = Ready()) g->Exit(clearTriggerQueue);
}

void GuideManager::ExitExtraGuide() {
    if (IGuide* g = Ready()) g->ExitExtraGuide();
}

int32_t GuideManager::GetTriggerId() const {
    IGuide* g = Ready();
    return g != nullptr ? g->TriggerId() : -1;
}

int32_t GuideManager::GetCurrentGuideId() const {
    IGuide* g = Ready();
    return g != nullptr ? g->CurrentGuideId() : -1;
}

void GuideManager::Update() {
    if (IGuide* g = Ready()) g->Update();
}

bool GuideManager::IsOn() const {
    IGuide* g = Ready();
    return g != nullptr && g->IsOn();
}

bool GuideManager::IsExited() const {
    IGuide* g = Ready();
    return g == nullptr || (!g->IsOn() && g->MissingCount() > 0);
}

bool GuideManager::InForcedBlackMaskGuide() const {
    IGuide* g = Ready();
    return g != nullptr && g->IsOn() && g->Force() > 0 && g->Style() > 0;
}

void GuideManager::OnSceneLoaded() {
    // This walks the registered guides rather than the current one, so it repeats the check that
    // Ready() makes.
    for (auto& [type, g] : _guides) {
        if (g->IsInitialized()) g->OnSceneLoaded();
    }
}

}  // namespace Core
