#pragma once
// A picture of the board for the screen check without a GPU: every visible
// sprite under a root is drawn as a rectangle of its colour at its place and
// size, in drawing order, into an RGBA8 target. Equal boards give equal
// pictures; a piece in another place or colour does not.

#include "engine/vector.h"

namespace engine {
class GameObject;
class RenderTexture;
}  // namespace engine

namespace Core::QA {

class BoardCapture {
public:
    // The area of the world drawn: the bounds of the visible sprites unless given.
    static void Capture(const engine::GameObject* root, engine::RenderTexture& target);
    static void Capture(const engine::GameObject* root, engine::RenderTexture& target, engine::Rect area);
};

}  // namespace Core::QA
