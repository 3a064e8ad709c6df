#pragma once
// A stable JSON picture of a user-interface subtree, for tests and the robot
// to assert against. Each node: "name", "active" (its own flag), "rect"
// (screen pixels [x, y, width, height], rounded to 0.01) when it has a
// RectTransform, "kinds" (the widget kinds of its components, in component
// order), "text" with its "lineCount", "sprite", "listeners" (counts by event name) where they
// apply, and "children" in order. Keys are sorted, so equal trees dump to
// equal text.

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;

// Components outside the engine describe themselves by implementing this.
class IUITreeDescribed {
public:
    virtual ~IUITreeDescribed() = default;
    // The widget kind shown in "kinds".
    virtual std::string UIKind() const = 0;
    // Adds its own fields (for example listener counts under "listeners").
    virtual void DescribeUI(nlohmann::json& /*node*/) const {}
};

nlohmann::json DumpUITree(const GameObject* root);
// Every root object of the loaded scenes and the persistent ones that holds a
// Canvas, in search order.
nlohmann::json DumpAllCanvases();

}  // namespace engine
