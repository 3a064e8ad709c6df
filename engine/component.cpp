/*
 * Answers a component's questions by asking its object, with neutral results while it has none;
 * enabling goes through the World.
 */
#include "engine/component.h"

#include "engine/world.h"

namespace engine {
namespace {
// name() and tag() return references, so the fallback needs a string that outlives the call.
const std::string kNoName;
}

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const { return gameObject_ ? gameObject_->name() : kNoName; }

const std::string& Component::tag() const { return gameObject_ ? gameObject_->tag() : kNoName; }

bool Component::CompareTag(std::string_view tag) const { return gameObject_ && gameObject_->CompareTag(tag); }

void Component::SetEnabled(bool on) { detail::World::Get().SetComponentEnabled(this, on); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !removing_ && gameObject_ && gameObject_->activeInHierarchy();
}

}  // namespace engine
