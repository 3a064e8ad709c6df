#pragma once
// The objects a widget test makes: a root is kept to be destroyed with the
// rest at the test's end (children go with their root).

#include <vector>

#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/transform.h"

namespace home::widgets_testing {

struct MadeObjects {
    std::vector<engine::GameObject*> made;

    engine::GameObject* Make(const char* name, engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name);
        if (parent != nullptr) go->transform()->SetParent(parent);
        else made.push_back(go);
        return go;
    }
    void DestroyMade() {
        for (engine::GameObject* go : made) engine::Object::DestroyImmediate(go);
        made.clear();
    }
};

}  // namespace home::widgets_testing
