/*
 * Sets up an isometric scene whose tables, section pack and templates sit in test loaders. SetUp
 * builds the tables, registers the component kinds, fills package and pack, sets the shared
 * section source and creates the scene last. Tests then change node values with Patch and call
 * Settle, which steps data, scene and frame in that order until patch and stream loading both
 * finish.
 */
#pragma once
// Test support: an isometric scene over the small world 2, its section packs
// (one record per listed fid; one state fid has no template) and their
// templates loaded from a real package, settled frame by frame.

#include <memory>
#include <string>

#include "content/requests/testing/requests_fixture.h"
#include "engine/component_registry.h"
#include "engine/renderer.h"
#include "storyworld/scene/isometric_scene.h"
#include "storyworld/testing/small_world2.h"
#include "tables/story_table_samples.h"

namespace storyworld::testing {

inline std::string KeyOf(int64_t fid) { return "W" + std::to_string(fid) + "_section.bytes"; }
inline std::string TemplateOf(int64_t fid) {
    return std::string(tables::SectionPacks::kSectionPrefabFolder) + "Section_Garden_S/W" + std::to_string(fid) +
           "_section.prefab";
}

class IsometricSceneTest : public AssetBundleMgr::testing::RequestsTest, public SmallWorld2Tables {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        Build();
        sections::RegisterSectionComponentKinds();
        RegisterAttachmentKinds();
        engine::ComponentRegistry::Register<engine::SpriteRenderer>("SpriteRenderer");
        std::vector<std::pair<std::string, tables::samples::StoryBytes>> records;
        std::vector<std::pair<std::string, nlohmann::json>> trees;
        for (int64_t fid : {StyleFid(1, 0, 1), StyleFid(1, 1, 1), StateFid(1, 1, 1), StateFid(1, 0, 1), StyleFid(2, 0, 1)}) {
            // All five fids get a record but only four get a template, so StateFid(1, 0, 1) is a
            // section that is found in the pack while its prefab is not in the package.
            records.push_back({KeyOf(fid), tables::samples::Section({0, std::nullopt, {}, {}})});
            if (fid != StateFid(1, 0, 1))  // its template is missing from the package
                trees.push_back({TemplateOf(fid), {{"name", "sec"},
                                                    {"components", {"NormalRenderAttachment"}},
                                                    {"children", {{{"name", "r"}, {"components", {"SpriteRenderer"}}}}}}});
        }
        package.AddTemplates("sections", trees);
        Open();
        // The file name comes from the first fid's key alone, yet the pack holds all five records;
        // a fid added above must map to the same pack file.
        packs->Put(std::string(tables::SectionPacks::kPackFolder) + *tables::SectionPacks::PackFileName(KeyOf(StyleFid(1, 0, 1))),
                   tables::samples::Pack(records));
        AssetBundleMgr::AssetRequestPack::SetSectionInfoSource(&source);
        scene = std::make_unique<IsometricScene>(*table, *data, manager, data->OwnRenderGridManager());
    }
    void TearDown() override {
        // The scene goes while its tables and manager still exist. The section source is cleared
        // next because it points at a member of this fixture.
        scene.reset();
        AssetBundleMgr::AssetRequestPack::SetSectionInfoSource(nullptr);
        RequestsTest::TearDown();
    }
    // Frames until both loaders are idle.
    void Settle() {
        for (int i = 0; i < 200; ++i) {
            data->Update();
            scene->Update();
            Frame();
            // The first pass never returns, so a Finish state left from before a change cannot end
            // the wait early; at least two rounds run.
            if (i > 0 && scene->PatchState() == LoadingState::Finish && scene->StreamState() == LoadingState::Finish) return;
        }
        FAIL() << "the loaders did not settle: " << LoadingStateName(scene->PatchState()) << " "
               << LoadingStateName(scene->StreamState());
    }
    void Patch(int32_t area, int32_t fn, FnPropertyType type, int64_t value) {
        data->ChangeFnProperty(FnStatePatch{area, fn, type, value, 0}, false, false);
    }
    std::shared_ptr<tables::testing::KeyedTableLoader> packs = std::make_shared<tables::testing::KeyedTableLoader>();
    // Members initialise in declaration order: the manager needs packs and the source needs the
    // manager.
    SectionInfoManager manager{packs};
    SectionInfoSource source{&manager};
    std::unique_ptr<IsometricScene> scene;
};

}  // namespace storyworld::testing
