#include "storyworld/home_shell/overlap2d.h"

#include "engine/game_object.h"
#include "engine/transform.h"

namespace storyworld {

Overlap2D* Overlap2D::Get(engine::GameObject* go) {
    if (go == nullptr) return nullptr;
    if (auto* c = go->GetComponent<Overlap2D>()) return c;
    return go->AddComponent<Overlap2D>();
}

void Overlap2D::LateUpdate() {
    const engine::Vector3 p = transform()->position();
    engine::Collider2D* found = engine::Physics2D::Raycast({p.x, p.y}, {0, 0}, 0.01f, layerMask).collider;
    engine::Collider2D* previous = last.get();
    if (found == previous) return;
    last = found;
    if (onChange) onChange(previous, found);
}

Trigger2D* Trigger2D::Get(engine::GameObject* go) {
    if (go == nullptr) return nullptr;
    if (auto* c = go->GetComponent<Trigger2D>()) return c;
    return go->AddComponent<Trigger2D>();
}

void Trigger2D::Awake() {
    auto* circle = gameObject()->GetComponent<engine::CircleCollider2D>();
    if (circle == nullptr) circle = gameObject()->AddComponent<engine::CircleCollider2D>();
    circle->isTrigger = true;
}

}  // namespace storyworld
