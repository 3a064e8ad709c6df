/*
 * Gives the preload its turn once per frame. Two flags choose what Update does: the timing test
 * comes first, otherwise a started run works one frame's budget. Each step's return value becomes
 * its flag, so finished work switches itself off. The queues live in the PreLoadManagerGameRes
 * singleton.
 */
#include "match3/scene/pre_load_manager_node.h"

#include "engine/game_object.h"
#include "engine/object.h"
#include "match3/scene/pre_load_manager_game_res.h"

namespace Core {

namespace {
engine::ObjectRef<engine::GameObject>& nodeSlot() {
    static engine::ObjectRef<engine::GameObject> node;
    return node;
}
}  // namespace

PreLoadManagerNode* PreLoadManagerNode::Instance() {
    auto& slot = nodeSlot();
    // A node whose destruction has been requested counts as gone, and a new one takes its slot.
    if (engine::GameObject* go = slot.get(); go != nullptr && !go->destroyRequested()) {
        if (auto* node = go->GetComponent<PreLoadManagerNode>()) return node;
    }
    engine::GameObject* go = engine::GameObject::Create("PreLoadManagerNode");
    engine::Object::DontDestroyOnLoad(go);
    slot = go;
    return go->AddComponent<PreLoadManagerNode>();
}

void PreLoadManagerNode::preLoad_start() {
    testing_ = false;
    running_ = true;
    PreLoadManagerGameRes::Instance().BuildQueues();
}

void PreLoadManagerNode::preLoad_stop() { PreLoadManagerGameRes::Instance().ClearFirstQueue(); }

void PreLoadManagerNode::StartTestPreItem() {
    running_ = false;
    testing_ = true;
}

void PreLoadManagerNode::Update() {
    if (testing_) {
        testing_ = PreLoadManagerGameRes::Instance().TestPreLoadStep();
        return;
    }
    if (running_) running_ = PreLoadManagerGameRes::Instance().WorkFrame();
}

void PreLoadManagerNode::OnDestroy() {
    // The second queue is left as it stands.
    if (running_) preLoad_stop();
    running_ = false;
    testing_ = false;
}

}  // namespace Core
