#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui_graphics.h"
#include "home/render/instance_object.h"

namespace home {

enum class ProgressComType : int32_t { Extend = 1, FuncBuildUnlock = 2 };

// A progress widget (land extension or building unlock) kept over its
// building's accelerate button on screen. A building that leaves the world
// (its block unloaded, removed or stored by an edit, the world gone) drops
// out of the widget, which then stays where it last stood.
class ExtendProgressItem : public engine::Component {
public:
    std::function<void()> OnUpdate;  // for the scripts; the widget does not raise it

    // Null once the target left the world.
    InstanceObject* TargetObj() const { return _targetObj.get(); }
    void TargetObj(InstanceObject* target);
    void SetAccelerateBtnRectTransform(engine::RectTransform* rectTransform) { _accelerateBtnRectTrans = rectTransform; }
    // Where the screen point falls in a rectangle's own space; (0, 0) when it has no extent.
    static engine::Vector2 ScreenPointToLocalPointInRectangle(const engine::RectTransform* rect, engine::Vector2 screen);

protected:
    void Awake() override { _rectTrans = gameObject()->GetComponent<engine::RectTransform>(); }
    void LateUpdate() override { Place(); }
    void OnDestroy() override;

private:
    void Place();

    engine::ObjectRef<InstanceObject> _targetObj;
    engine::RectTransform* _rectTrans = nullptr;
    engine::RectTransform* _accelerateBtnRectTrans = nullptr;
};

}  // namespace home
