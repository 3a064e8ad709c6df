/*
 * Closes an overlay once, or again when its material arrives too late.
 */
#include "storyworld/transitions/full_screen_renderer_info.h"

#include "engine/renderer.h"
#include "engine/tween.h"
#include "runtime/core/event_manager.h"

namespace storyworld {

void FullScreenRendererInfo::Init(std::shared_ptr<engine::Material> mat) {
    material = std::move(mat);
    if (material && (_abandoned || _closed)) {
        // Without this reset, Close would return early and HideFullScreen would not be raised for
        // the late material.
        _closed = false;
        Close();
    }
}

void FullScreenRendererInfo::Close() {
    if (_closed) return;
    _closed = true;
    engine::Tweening::Kill(this);
    Core::Event::EventManager::Instance()->DispatchEvent(Core::Event::GameEventDef::HideFullScreen, weak_from_this().lock());
}

}  // namespace storyworld
