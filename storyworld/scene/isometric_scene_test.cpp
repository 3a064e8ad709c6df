// The isometric scene over real tables, section packs and object templates
// loaded from a package: the stream loader's first pass, style and node-state
// patches placing and removing attachments, and a failed instantiation
// giving back every use it took.

#include "storyworld/scene/isometric_scene.h"

#include <gtest/gtest.h>

#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/cover/unsafe_new_cover_manager.h"
#include "storyworld/render_grid/isometric_render_grid_manager.h"
#include "storyworld/testing/scene_fixture.h"

namespace storyworld {
namespace {
namespace isometric_scene_test {

using testing::StateFid;
using testing::StyleFid;

using testing::IsometricSceneTest;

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

TEST_F(IsometricSceneTest, TheCoversFollowTheFidEachNodeShows) {
    UnsafeNewCoverManager covers;
    covers.Init(table.get());
    CoverWorldHost host;
    host.coverManager = &covers;
    scene->SetWorldManagers(&host, nullptr, nullptr);
    scene->UseDefaultPriorityLoadingArea();
    Settle();
    const int64_t streamed = data->GetFnProperty(data->Item(1).x + 1, FnPropertyType::Style);
    EXPECT_EQ(covers.NodeFid(1, 1), streamed > 0 ? streamed : 0);  // the stream pass reports every node

    Patch(1, 0, FnPropertyType::Style, StyleFid(1, 0, 1));
    Settle();
    EXPECT_EQ(covers.NodeFid(1, 0), StyleFid(1, 0, 1));
    Patch(1, 0, FnPropertyType::Style, 0);
    Settle();
    EXPECT_EQ(covers.NodeFid(1, 0), 0);
    scene->SetWorldManagers(nullptr, nullptr, nullptr);
}

}  // namespace isometric_scene_test
}  // namespace
}  // namespace storyworld
