#pragma once
// Copies of scene objects: name, tag, layer, active flag, local transform,
// children and the components that can copy themselves (CloneComponent);
// a component of a registered kind that cannot is replaced by a new one of
// its kind (engine/component_registry.h), given the original's registered
// fields (engine/component_fields.h) with references into the original
// pointed at the copy's nodes. Components wake once the whole copy is made.

namespace engine {

class GameObject;
class Transform;

// The copy is placed under parent (a root when null), keeping local values.
GameObject* Instantiate(const GameObject* original, Transform* parent);

}  // namespace engine
