#include <deque>

#include "content/bundles/resource_item.h"
#include "engine/component.h"
#include "engine/game_object.h"

namespace AssetBundleMgr {

namespace {

std::deque<std::function<void()>>& Steps() {
    static std::deque<std::function<void()>> steps;
    return steps;
}

class FrameRoutineRunner final : public engine::Component {
protected:
    void Update() override {
        // Steps queued while running wait for the next frame.
        auto now = std::move(Steps());
        Steps().clear();
        for (auto& step : now) step();
    }
};

engine::ObjectRef<engine::GameObject>& Runner() {
    static engine::ObjectRef<engine::GameObject> runner;
    return runner;
}

}  // namespace

void FrameRoutines::NextFrame(std::function<void()> step) {
    if (!Runner()) {
        Steps().clear();  // the engine was reset: earlier steps belong to a gone world
        auto* go = engine::GameObject::Create("FrameRoutines");
        go->AddComponent<FrameRoutineRunner>();
        engine::Object::DontDestroyOnLoad(go);
        Runner() = go;
    }
    Steps().push_back(std::move(step));
}

size_t FrameRoutines::Pending() { return Steps().size(); }

}  // namespace AssetBundleMgr
