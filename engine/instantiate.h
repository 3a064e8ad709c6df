#pragma once
// Copies of scene objects: name, tag, layer, active flag, local transform,
// children and the components that can copy themselves (CloneComponent);
// a component of a registered kind that cannot is replaced by a new one of
// its kind (engine/component_registry.h).

namespace engine {

class GameObject;
class Transform;

// The copy is placed under parent (a root when null), keeping local values.
GameObject* Instantiate(const GameObject* original, Transform* parent);

}  // namespace engine
