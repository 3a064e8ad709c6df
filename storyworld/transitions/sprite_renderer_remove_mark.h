#pragma once
// Marks a sprite object of a section as one to strip from the built
// section; it carries no data.

#include "engine/component.h"

namespace storyworld {

class SpriteRendererRemoveMark : public engine::Component {};

}  // namespace storyworld
