#pragma once
// Test helpers (header only): one-clip tables and a level view side with the
// executor table installed, so a test runs a clip through the registry and
// reads what it did off the engine's components.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/component_fields.h"
#include "engine/object_tree.h"
#include "match3/config/level_data_view_config_generated.h"
#include "match3/config/view_config_table_cache.h"
#include "match3/core/view_databases.h"
#include "match3/scene/clips/view_exec_clip_types.h"
#include "match3/view/testing/view_fixture.h"
#include "match3/view/view_com_kinds.h"
#include "match3/view/view_clip_action.h"
#include "match3/view/view_exec_clip_system.h"

namespace Core::clip_testing {

struct ClipSpec {
    ActionClipEnum kind;
    float start = 0;
    float last = 0;
    std::vector<std::string> nodes;
    std::vector<std::string> params;
    float offsetX = 0, offsetY = 0, offsetZ = 0;
};

inline std::unique_ptr<ViewConfigTableCache> ClipTable(const std::vector<ClipSpec>& clips) {
    using namespace LevelDataViewConfig;
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<ActionClipTable>> cs;
    for (const ClipSpec& c : clips)
        cs.push_back(CreateActionClipTable(b, static_cast<int32_t>(c.kind), c.start, c.last,
                                           b.CreateVectorOfStrings(c.nodes), b.CreateVectorOfStrings(c.params),
                                           c.offsetX, c.offsetY, c.offsetZ));
    auto track = CreateActionTrackTable(b, b.CreateVector(cs));
    b.Finish(CreateViewConfigTable(
        b, 0, b.CreateVector(std::vector{CreateActionGroupTable(b, b.CreateVector(std::vector{track}))})));
    return std::make_unique<ViewConfigTableCache>(test_support::finished(b));
}

// A child object of the view's object, by name.
inline engine::GameObject* Child(View* v, const std::string& name) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(v->getSceneObject()->transform());
    return go;
}

// A template tree (engine/object_tree.h) built under the view's object as
// content gives it: checked strictly, its sprites made by name.
inline engine::GameObject* FromTemplate(View* v, const nlohmann::json& tree) {
    RegisterViewComKinds();
    engine::CheckObjectTree(tree);
    engine::TreeSprites::Install([](std::string_view name) { return std::make_shared<const engine::Sprite>(std::string(name)); });
    engine::GameObject* go = engine::BuildObjectTree(tree, v->getSceneObject()->transform());
    engine::TreeSprites::Install(nullptr);
    return go;
}

class ClipTest : public view_testing::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        ViewExecClipTypes::Install();
    }
    void TearDown() override {
        ViewClipActionManager::Instance().Clear();
        ViewExecClipSystem::Instance().Clear();
        ViewTest::TearDown();
    }
    // Runs one clip through the registry; the table lives until the fixture ends.
    void Run(View* v, const ClipSpec& c, const ViewDatabases& d = ViewDatabases()) {
        tablesKept.push_back(ClipTable({c}));
        ViewExecClipSystem::Instance().Exec(v, tablesKept.back()->Groups(0).Tracks(0).Clips(0), d);
    }
    static engine::GameObject* Child(View* v, const std::string& name) { return clip_testing::Child(v, name); }
    std::vector<std::unique_ptr<ViewConfigTableCache>> tablesKept;
};

}  // namespace Core::clip_testing
