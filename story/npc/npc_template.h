#pragma once
// The stored form of a character model and of a hand prop: object trees
// (engine/object_tree.h) with the kinds a character needs — its animator
// (states and override slots), the bones the props hang on, renderers
// tagged for the material tweens, and the balloon anchor.

#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace story {

constexpr const char* kNpcTemplateExtension = ".prefab";

// Registers the component kinds and fields the character trees use; safe to
// call more than once.
void RegisterNpcTemplateKinds();

// A character's tree from the shared description ("states", "slots") and
// one character entry ("name", "renderers", optional "balloon"). Throws
// std::runtime_error naming what the description lacks.
nlohmann::json NpcTemplateTree(const nlohmann::json& shared, const nlohmann::json& character);
// A hand prop's tree: one node with a tagged renderer per entry of "renderers".
nlohmann::json NpcPropTemplateTree(const nlohmann::json& prop);

// Reads, checks and builds a stored tree under parent; null with the reason
// in error when the file is missing or does not check.
engine::GameObject* InstantiateNpcTemplate(const std::string& file, engine::Transform* parent, std::string& error);

}  // namespace story
