/*
 * Checks that fades reach the material, that sorting offsets are added as intended, and that the
 * outline yields the right number and placement of vertices, both on a bare list and inside a Text
 * component.
 */
#include "match3/view/mesh_renderer_alpha_support.h"

#include <gtest/gtest.h>

#include "engine/ui_graphics.h"

#include <set>

#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace mesh_renderer_alpha_support_test {

using view_testing::ComponentTest;

class RendererAdjust : public ComponentTest {};

TEST_F(RendererAdjust, AlphaSupportsTintTheirOwnMaterials) {
    // Built inactive, so that Awake runs at SetActive, when the mesh renderer is already there to
    // give its material.
    auto* go = Obj("mesh", nullptr, false);
    auto* mesh = go->AddComponent<engine::MeshRenderer>();
    auto* alpha = go->AddComponent<MeshRendererAlphaSupport>();
    go->SetActive(true);
    alpha->opacity(0.6f);
    // The tint's alpha is half the opacity: 0.6 * 0.5 = 0.3.
    EXPECT_EQ(mesh->material()->GetColor("_TintColor"), engine::Color(0.5f, 0.5f, 0.5f, 0.3f));
    auto* bare = Obj("bare")->AddComponent<ParticleAdditiveAlphaSupport>();
    bare->opacity(1);  // no renderer: nothing
    EXPECT_EQ(bare->material, nullptr);
}

TEST_F(RendererAdjust, SortingOffsetsApplyOnce) {
    auto* go = Obj("mesh");
    auto* mesh = go->AddComponent<engine::MeshRenderer>();
    mesh->sortingOrder = 10;
    go->AddComponent<SetMeshRenderSortingOrderCom>()->MeshRenderOrder = 3;
    // Two frames show that the offset is added in Start, once, and not per frame: 10 + 3 = 13.
    engine::FrameDriver::RunFrame(0.02f);
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(mesh->sortingOrder, 13);

    auto* bubble = root->AddComponent<BubbleItemCom>();
    bubble->elementRenderer = Ren("element");
    auto* child = Obj("child", bubble->elementRenderer->gameObject())->GetComponent<engine::SpriteRenderer>();
    // A disabled renderer must keep its order when the bubble shifts the rest.
    child->SetEnabled(false);
    bubble->setOrderInLayer(4);
    EXPECT_EQ(bubble->elementRenderer->sortingOrder, 4);
    EXPECT_EQ(child->sortingOrder, 0);
}

TEST(Outline, EightPassesAroundOneGlyph) {
    MyOutline outline;
    outline.effectDistance = {2, 3};
    // Six vertices are one quad as two triangles; nine copies make 54.
    std::vector<UIVertex> verts(6);
    outline.ModifyVertices(verts);
    ASSERT_EQ(verts.size(), 54u);
    std::set<std::pair<float, float>> offsets;
    // Takes the first vertex of each of the eight shadow copies, 8 * 6 = 48. The set proves that
    // no two copies share an offset.
    for (size_t i = 0; i < 48; i += 6) offsets.insert({verts[i].position.x, verts[i].position.y});
    EXPECT_EQ(offsets.size(), 8u);
    EXPECT_EQ(offsets.count({0.0f, 0.0f}), 0u);
    EXPECT_EQ(offsets.count({-2.0f, 3.0f}), 1u);
    // The glyphs come last, untouched.
    EXPECT_FLOAT_EQ(verts[53].position.x, 0.0f);
    EXPECT_FLOAT_EQ(verts[53].color.a, 1.0f);
    EXPECT_FLOAT_EQ(verts[0].color.a, 0.5f);
    // A disabled outline returns before touching the list, so the count stays at 54.
    outline.SetEnabled(false);
    outline.ModifyVertices(verts);
    EXPECT_EQ(verts.size(), 54u);
}

TEST(Outline, RunsInTheTextsVertexStream) {
    auto* go = engine::GameObject::Create("Label");
    auto* text = go->AddComponent<engine::Text>();
    text->SetText("ab");
    // Without an effect the two letters are plain quads of four vertices.
    EXPECT_EQ(text->vertices().size(), 8u);
    auto* outline = go->AddComponent<MyOutline>();
    // Two quads as a triangle stream (12), drawn eight times around and once on top.
    EXPECT_EQ(text->vertices().size(), 12u * 9u);
    outline->SetEnabled(false);
    EXPECT_EQ(text->vertices().size(), 8u);
    engine::Object::DestroyImmediate(go);
}

}  // namespace mesh_renderer_alpha_support_test
}  // namespace
}  // namespace Core
