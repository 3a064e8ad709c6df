// The isometric scene over real tables, section packs and object templates
// loaded from a package: the stream loader's first pass, style and node-state
// patches placing and removing attachments, and a failed instantiation
// giving back every use it took.

#include "storyworld/scene/isometric_scene.h"

#include <gtest/gtest.h>

#include "content/requests/testing/requests_fixture.h"
#include "engine/renderer.h"
#include "storyworld/render_grid/isometric_render_grid_manager.h"
#include "storyworld/testing/small_world2.h"
#include "tables/story_table_samples.h"

namespace storyworld {
namespace {
namespace isometric_scene_test {

using testing::StateFid;
using testing::StyleFid;
namespace samples = tables::samples;

std::string KeyOf(int64_t fid) { return "W" + std::to_string(fid) + "_section.bytes"; }
std::string TemplateOf(int64_t fid) {
    return std::string(tables::SectionPacks::kSectionPrefabFolder) + "Section_Garden_S/W" + std::to_string(fid) +
           "_section.prefab";
}

class IsometricSceneTest : public AssetBundleMgr::testing::RequestsTest, public testing::SmallWorld2Tables {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        Build();
        sections::RegisterSectionComponentKinds();
        RegisterAttachmentKinds();
        std::vector<std::pair<std::string, samples::StoryBytes>> records;
        std::vector<std::pair<std::string, nlohmann::json>> trees;
        for (int64_t fid : {StyleFid(1, 0, 1), StyleFid(1, 1, 1), StateFid(1, 1, 1), StateFid(1, 0, 1), StyleFid(2, 0, 1)}) {
            records.push_back({KeyOf(fid), samples::Section({0, std::nullopt, {}, {}})});
            if (fid != StateFid(1, 0, 1))  // its template is missing from the package
                trees.push_back({TemplateOf(fid), {{"name", "sec"}, {"components", {"NormalRenderAttachment"}}}});
        }
        package.AddTemplates("sections", trees);
        Open();
        packs->Put(std::string(tables::SectionPacks::kPackFolder) + *tables::SectionPacks::PackFileName(KeyOf(StyleFid(1, 0, 1))),
                   samples::Pack(records));
        AssetBundleMgr::AssetRequestPack::SetSectionInfoSource(&source);
        scene = std::make_unique<IsometricScene>(*table, *data, manager, data->OwnRenderGridManager());
    }
    void TearDown() override {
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
            if (i > 0 && scene->PatchState() == LoadingState::Finish && scene->StreamState() == LoadingState::Finish) return;
        }
        FAIL() << "the loaders did not settle: " << LoadingStateName(scene->PatchState()) << " "
               << LoadingStateName(scene->StreamState());
    }
    void Patch(int32_t area, int32_t fn, FnPropertyType type, int64_t value) {
        data->ChangeFnProperty(FnStatePatch{area, fn, type, value, 0}, false, false);
    }
    std::shared_ptr<tables::testing::KeyedTableLoader> packs = std::make_shared<tables::testing::KeyedTableLoader>();
    SectionInfoManager manager{packs};
    SectionInfoSource source{&manager};
    std::unique_ptr<IsometricScene> scene;
};

TEST_F(IsometricSceneTest, StylePatchesPlaceAndRemoveAttachmentsAndNodeStatesChangeAtOnce) {
    scene->UseDefaultPriorityLoadingArea();
    Settle();
    EXPECT_TRUE(scene->IsAreaLoadingState(1));
    EXPECT_FALSE(scene->IsAreaLoadingState(99));
    const int32_t first = data->Item(1).x;

    std::vector<int32_t> ended;
    const int listener = data->AddEndPatchLoadListener([&](int32_t v) { ended.push_back(v); });
    Patch(1, 0, FnPropertyType::Style, StyleFid(1, 0, 1));
    Patch(1, 1, FnPropertyType::State, StateFid(1, 1, 1));
    Settle();
    EXPECT_EQ(ended, (std::vector<int32_t>{scene->PatchVersion()}));  // the state hears the version's load end
    data->RemoveEndPatchLoadListener(listener);
    Attachment* style = scene->GetFssAttachment(first);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->Fid, StyleFid(1, 0, 1));
    EXPECT_EQ(scene->GetFssAttachmentById(StyleFid(1, 0, 1)), style);
    EXPECT_EQ(style->RequestCount(), 1u);  // the attachment holds the use of its template
    ASSERT_NE(scene->GetStateAttachment(first + 1), nullptr);
    EXPECT_EQ(scene->AttachmentsByKind(), (std::map<int32_t, int32_t>{{0, 2}}));

    Patch(1, 0, FnPropertyType::Style, 0);
    Patch(1, 1, FnPropertyType::State, 0);
    Settle();
    EXPECT_EQ(scene->GetFssAttachment(first), nullptr);
    EXPECT_EQ(scene->GetStateAttachment(first + 1), nullptr);
}

TEST_F(IsometricSceneTest, AFailedInstantiationGivesBackItsUsesAndTheSameKeysLoadLater) {
    scene->UseDefaultPriorityLoadingArea();
    Settle();
    const int32_t first = data->Item(1).x;
    Patch(1, 0, FnPropertyType::State, StateFid(1, 0, 1));  // no template for it
    Settle();
    EXPECT_EQ(scene->GetStateAttachment(first), nullptr);
    EXPECT_TRUE(log_.Contains("[SettingFnStateAttachment] InstantiateSectionObject Failed " +
                              std::to_string(StateFid(1, 0, 1))));
    // The next pass loads the same section keys again and places them.
    Patch(1, 0, FnPropertyType::Style, StyleFid(1, 0, 1));
    Settle();
    ASSERT_NE(scene->GetFssAttachment(first), nullptr);
    // The render grid frees a slot through the scene.
    ASSERT_NE(data->OwnRenderGridManager(), nullptr);
    ASSERT_TRUE(data->OwnRenderGridManager()->ReleaseSlot);
    data->OwnRenderGridManager()->ReleaseSlot(first);
    EXPECT_EQ(scene->GetFssAttachment(first), nullptr);
}

}  // namespace isometric_scene_test
}  // namespace
}  // namespace storyworld
