/*
 * Provides two collider helpers for game objects and registers the data fields of IsoSubBounds.
 * Overlap2D probes the point under its object after each update and reports when the collider
 * found there changes, while Trigger2D makes sure its object carries a circle trigger. The field
 * part turns four-number JSON arrays into the two rectangles, with checking, applying and copying
 * kept as separate steps.
 */
#include "storyworld/home_shell/overlap2d.h"

#include <array>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/json_read.h"
#include "engine/transform.h"

namespace storyworld {

// Reuses the component if the object has one, so repeated calls do not stack probes. Returns null
// for a null object.
Overlap2D* Overlap2D::Get(engine::GameObject* go) {
    if (go == nullptr) return nullptr;
    if (auto* c = go->GetComponent<Overlap2D>()) return c;
    return go->AddComponent<Overlap2D>();
}

void Overlap2D::LateUpdate() {
    const engine::Vector3 p = transform()->position();
    // With a zero direction this is a probe at the object's x and y, filtered by layerMask.
    engine::Collider2D* found = engine::Physics2D::Raycast({p.x, p.y}, {0, 0}, 0.01f, layerMask).collider;
    engine::Collider2D* previous = last.get();
    if (found == previous) return;
    // last is updated before the callback, so a handler that reads it sees the new collider; the
    // old one is passed as the first argument.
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
    // An existing circle is reused and only switched to a trigger, so its other settings are kept.
    if (circle == nullptr) circle = gameObject()->AddComponent<engine::CircleCollider2D>();
    circle->isTrigger = true;
}

namespace {

// Four finite numbers of a field, or a failure naming what they are not.
std::array<float, 4> FourNumbers(const nlohmann::json& v) {
    // Throwing is how the field's check rejects a value: the wrong length and a non-number both
    // end in the same message.
    if (!v.is_array() || v.size() != 4) throw std::runtime_error("not four numbers");
    std::array<float, 4> out{};
    for (size_t i = 0; i < 4; ++i) {
        const auto n = engine::JsonNumber<float>(v[i]);
        if (!n) throw std::runtime_error("not four numbers");
        out[i] = *n;
    }
    return out;
}

// Builds a field from two small functions. The check parses and discards the result, so bad data
// fails there; apply parses again. The casts make apply and copy do nothing on a component of
// another type.
template <class Apply, class Copy>
engine::ComponentField RectField(Apply apply, Copy copy) {
    engine::ComponentField f;
    f.check = [](const nlohmann::json& v, const std::function<bool(std::string_view)>&, const std::function<bool(std::string_view)>&) {
        FourNumbers(v);
    };
    f.apply = [apply](engine::Component& c, const nlohmann::json& v, const engine::FieldContext&) {
        if (auto* b = dynamic_cast<IsoSubBounds*>(&c)) apply(*b, FourNumbers(v));
    };
    f.copy = [copy](const engine::Component& from, engine::Component& to, const engine::FieldContext&) {
        auto* f = dynamic_cast<const IsoSubBounds*>(&from);
        auto* t = dynamic_cast<IsoSubBounds*>(&to);
        if (f != nullptr && t != nullptr) copy(*f, *t);
    };
    return f;
}

}  // namespace

// The two fields read their numbers differently: for [1, 2, 3, 4], rect pairs them as (1, 3) and
// (2, 4), while rect2 takes them in the order given.
void RegisterIsoSubBoundsKind() {
    engine::ComponentRegistry::Register<IsoSubBounds>("IsoSubBounds");
    engine::ComponentFields::Register("IsoSubBounds", "rect",
                                      RectField([](IsoSubBounds& b, std::array<float, 4> n) { b.rect = home::IsoRect(home::IsoMinMax(n[0], n[2]), home::IsoMinMax(n[1], n[3])); },
                                                [](const IsoSubBounds& f, IsoSubBounds& t) { t.rect = f.rect; }));
    engine::ComponentFields::Register("IsoSubBounds", "rect2",
                                      RectField([](IsoSubBounds& b, std::array<float, 4> n) { b.rect2 = engine::Rect{n[0], n[1], n[2], n[3]}; },
                                                [](const IsoSubBounds& f, IsoSubBounds& t) { t.rect2 = f.rect2; }));
}

}  // namespace storyworld
