#pragma once
// Small edit-mode components placed by scene content: Overlap2D reports the
// 2D collider under its object whenever it changes, Trigger2D is a circular
// 2D trigger reporting enter and exit, IsoSubBounds holds two authored
// rectangles. Main thread only.

#include <functional>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/vector.h"
#include "home/edit/iso_rect.h"

namespace storyworld {

class Overlap2D : public engine::Component {
public:
    // Previous and new collider under the object (either may be null).
    std::function<void(engine::Collider2D*, engine::Collider2D*)> onChange;
    int layerMask = engine::Physics2D::kAllLayers;

    // The object's Overlap2D, added when it has none.
    static Overlap2D* Get(engine::GameObject* go);
    // Forgets the last collider: the next frame reports the one under the object again.
    void Clear() { last = nullptr; }
    engine::Collider2D* Last() const { return last.get(); }

protected:
    void Awake() override { Clear(); }
    void OnDisable() override { Clear(); }
    void LateUpdate() override;

private:
    engine::ObjectRef<engine::Collider2D> last;
};

class Trigger2D : public engine::Component, public engine::ITriggerListener2D {
public:
    std::function<void(engine::Collider2D*)> onEnter;
    std::function<void(engine::Collider2D*)> onExit;

    static Trigger2D* Get(engine::GameObject* go);
    void OnTriggerEnter2D(engine::Collider2D* other) override {
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit2D(engine::Collider2D* other) override {
        if (onExit) onExit(other);
    }

protected:
    // Makes the object's circle collider (added when missing) a trigger.
    void Awake() override;
};

class IsoSubBounds : public engine::Component {
public:
    home::IsoRect rect;
    engine::Rect rect2;
    std::unique_ptr<engine::Component> CloneComponent() const override {
        auto c = std::make_unique<IsoSubBounds>();
        c->rect = rect;
        c->rect2 = rect2;
        return c;
    }
};

// The sub-bounds as a scene kind: "rect" [min x, min y, max x, max y] and
// "rect2" [x, y, width, height], both set in the editor.
void RegisterIsoSubBoundsKind();

}  // namespace storyworld
