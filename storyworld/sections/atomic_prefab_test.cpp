// Atomic parts: sorting from a section record, extend parts made from the
// getter's templates, the part alpha, and the isometric kit's maths.

#include "storyworld/sections/atomic_prefab.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/canvas.h"
#include "engine/instantiate.h"
#include "engine/object_tree.h"
#include "home/edit/iso_kinds.h"
#include "home/edit/iso_object.h"
#include "engine/log_console.h"
#include "storyworld/scene/isometric_scene_utility.h"
#include "storyworld/sections/iso_world.h"

namespace storyworld::sections {
namespace {
namespace atomic_prefab_test {

// Fixture that owns the root objects its tests make. TearDown destroys what Part recorded in made,
// so an object created by any other route needs its own owner or a parent among those roots.
class AtomicPrefabTest : public ::testing::Test {
protected:
    // Runs before each test, so the registration has to bear being repeated within one process.
    void SetUp() override { RegisterSectionComponentKinds(); }
    void TearDown() override {
        for (engine::GameObject* go : made) engine::Object::DestroyImmediate(go);
    }
    // Builds a part with one child object per renderer, pushed in index order, so sorting order i
    // belongs to child i. Only the root goes into made; the children are reached through it. With
    // zero renderers the list stays empty.
    AtomicPrefab* Part(const std::string& name, int renderers, AtomicType type = AtomicType::Furniture) {
        auto* go = engine::GameObject::Create(name);
        made.push_back(go);
        auto* part = go->AddComponent<AtomicPrefab>();
        part->atomicType = type;
        for (int i = 0; i < renderers; ++i) {
            auto* child = engine::GameObject::Create(name + std::to_string(i));
            child->transform()->SetParent(go->transform(), false);
            part->renderers.push_back(child->AddComponent<engine::SpriteRenderer>());
        }
        return part;
    }
    // The result points into the builder's own buffer, so the builder must outlive it. Null orders
    // leave the vector out of the record, which is not the same as storing an empty one.
    static const SectionCfg::AtomicPrefabInfo* Info(flatbuffers::FlatBufferBuilder& fbb, const std::vector<int32_t>* orders) {
        fbb.Finish(SectionCfg::CreateAtomicPrefabInfoDirect(fbb, 0, 0, 0, 0, 0, orders));
        return flatbuffers::GetRoot<SectionCfg::AtomicPrefabInfo>(fbb.GetBufferPointer());
    }
    std::vector<engine::GameObject*> made;
    engine::ScopedLogCapture log;
};

// Two renderers with two orders become 7 and 8. Three renderers with the same two orders are
// refused, as is one renderer with no orders, while a part with neither is accepted.
TEST_F(AtomicPrefabTest, SortingNeedsOneOrderPerRendererExceptOnACanvas) {
    const std::vector<int32_t> two = {7, 8};
    struct Case {
        int renderers;
        const std::vector<int32_t>* orders;
        bool accepted;
    } cases[] = {{2, &two, true}, {3, &two, false}, {0, nullptr, true}, {1, nullptr, false}};
    for (const Case& c : cases) {
        AtomicPrefab* part = Part("p", c.renderers);
        flatbuffers::FlatBufferBuilder fbb;
        EXPECT_EQ(part->SetupSorting(0, Info(fbb, c.orders)), c.accepted) << c.renderers;
        // A refused part must keep 0 on all its renderers, so a partly applied list would fail
        // here. The order is read only for accepted cases, so the third renderer of the refused
        // row never indexes past the two entries.
        for (size_t i = 0; i < part->renderers.size(); ++i)
            EXPECT_EQ(part->renderers[i]->sortingOrder, c.accepted ? two[i] : 0) << c.renderers;
    }
    // A canvas part without orders takes the table default 0 and leaves its renderers.
    AtomicPrefab* canvasPart = Part("c", 1, AtomicType::Canvas);
    auto* canvas = canvasPart->gameObject()->AddComponent<engine::Canvas>();
    // Both starting values differ from 0, so that writing the default can be told apart from
    // leaving the value alone.
    canvas->sortingOrder = 9;
    canvasPart->renderers[0]->sortingOrder = 4;
    flatbuffers::FlatBufferBuilder fbb;
    EXPECT_TRUE(canvasPart->SetupSorting(0, Info(fbb, nullptr)));
    EXPECT_EQ(canvas->sortingOrder, 0);
    EXPECT_EQ(canvasPart->renderers[0]->sortingOrder, 4);
}

// Getter backed by a map filled in by the test. An unknown path gives null and is not inserted,
// which is how a missing asset is played.
class MapGetter final : public ISectionAssetGetter {
public:
    engine::Object* GetAsset(const std::string& path) override {
        auto it = assets.find(path);
        return it == assets.end() ? nullptr : it->second;
    }
    std::map<std::string, engine::Object*> assets;
};

// Calls the same host twice, first dropping child objects and then keeping them, to show which
// entries turn into parts and that a later call can fill a slot an earlier one left empty.
TEST_F(AtomicPrefabTest, ExtendPartsAreMadeForKeptIndexesAndMissingOnesAreLogged) {
    AtomicPrefab* tmpl = Part("Leaf", 1);
    AtomicPrefab* host = Part("Tree", 1);
    MapGetter getter;
    getter.assets[IsometricSceneUtility::GetAtomicPrefabPath("Leaf")] = tmpl->gameObject();
    host->extendPrefabPaths = {"Leaf", "Missing"};
    engine::Transform* parent = host->renderers[0]->transform();
    // The leading number picks a path from extendPrefabPaths, 2.0f ends up as the local scale, 11
    // as the renderer's order, and the closing flag forces the part. The last row asks for index 5
    // of a two-path list, so being forced cannot help it.
    host->extendPrefabs = {{0, parent, {1, 0, 0}, {0, 0, 0}, 2.0f, 11, false},
                           {1, parent, {}, {}, 1.0f, 0, true},
                           {0, parent, {}, {}, 1.0f, 0, false},
                           {5, parent, {}, {}, 1.0f, 0, true}};
    // Dropping child objects keeps only the forced extend parts.
    host->SetupExtendPrefabs(0, 0, &getter, true);
    // One slot exists per entry even when nothing is made, so slot i keeps matching entry i. Slot
    // 0 is empty because it is not forced, slot 1 because the getter has no such template.
    ASSERT_EQ(host->extendAtomicPrefabs.size(), 4u);
    EXPECT_EQ(host->extendAtomicPrefabs[0], nullptr);
    EXPECT_EQ(host->extendAtomicPrefabs[1], nullptr);
    EXPECT_TRUE(log.Contains("[SectionInfo] GetAssetFailed:" + IsometricSceneUtility::GetAtomicPrefabPath("Missing")));

    host->SetupExtendPrefabs(0, 0, &getter, false);
    AtomicPrefab* leaf = host->extendAtomicPrefabs[0];
    ASSERT_NE(leaf, nullptr);
    // The part must be a copy: writing scale and order to the template itself would leak into
    // later uses of it.
    EXPECT_NE(leaf, tmpl);
    EXPECT_EQ(leaf->transform()->parent(), parent);
    EXPECT_EQ(leaf->transform()->localScale().y, 2.0f);
    EXPECT_EQ(leaf->renderers[0]->sortingOrder, 11);
    // The copy's renderer list has to point at the copy's own child. If it still named the
    // template's renderer, order 11 would have landed there.
    EXPECT_EQ(leaf->renderers[0]->gameObject()->transform()->parent(), leaf->transform());
    EXPECT_FALSE(host->CheckAtomicPrefab());  // slot 1 stayed empty
}

TEST_F(AtomicPrefabTest, AlphaReachesEveryRendererAndFollowsChanges) {
    AtomicPrefab* part = Part("a", 2);
    auto* child = engine::GameObject::Create("alpha");
    child->transform()->SetParent(part->transform(), false);
    auto* alpha = child->AddComponent<AlphaUpdater>();
    EXPECT_EQ(alpha->target(), part);  // found on its parent when it woke
    alpha->Alpha = 0.25f;
    // The field already holds 0.25 when this is called, and the value still has to reach both
    // property blocks.
    alpha->SetAlpha(alpha->Alpha);
    for (engine::Renderer* r : part->renderers) {
        engine::Material block("b");
        r->GetPropertyBlock(block);
        EXPECT_FLOAT_EQ(block.GetFloat(AlphaUpdater::AlphaPropertyName), 0.25f);
    }
    // The write count is taken first, so that a rewrite with the same alpha would show as well as
    // a changed target.
    const int writes = part->renderers[0]->propertyBlockWrites;
    alpha->Setup(Part("bare", 0));  // a part without renderers is ignored
    EXPECT_EQ(alpha->target(), part);
    EXPECT_EQ(part->renderers[0]->propertyBlockWrites, writes);
}

TEST(IsoKit, ProjectionAreaIndexAndNodes) {
    for (const engine::Vector3 p : {engine::Vector3(3, -2, 5), engine::Vector3(0.5f, 7, -1)}) {
        // The round trip keeps x and y but loses the height: (3, -2, 5) comes back as (3, -2, 0).
        const engine::Vector3 back = IsoWorld::IsoToWorld(IsoWorld::WorldToIso(p));
        EXPECT_NEAR(back.x, p.x, 1e-4f);
        EXPECT_NEAR(back.y, p.y, 1e-4f);
        EXPECT_EQ(back.z, 0.0f);
    }
    const engine::Vector3 w = IsoWorld::IsoToWorld(engine::Vector3(1, 0, 0));
    EXPECT_NEAR(w.x, std::cos(3.14159265f / 4), 1e-5f);
    EXPECT_NEAR(w.y, 0.5f * std::sin(3.14159265f / 4), 1e-5f);

    IsoArea area;
    // The height of 100 spans both directions from zero, hence a size of 200 and a lowest layer of
    // -100.
    area.SetAreaMinMaxPoint(engine::Vector3(-10, -10, 0), engine::Vector3(10, 10, 0), 100);
    EXPECT_EQ(area.IsoSize().z, 200.0f);
    EXPECT_EQ(area.GetIsoIndexInArea(engine::Vector3(0, 0, -101)), -1.0f);  // below the lowest layer
    EXPECT_EQ(area.GetIsoIndexInArea(engine::Vector3(-0.1f, 0, 0)), -1.0f);

    auto* go = engine::GameObject::Create("iso");
    // Puts the object 5 units along each isometric axis from the area's minimum. The conversion
    // carries the minimum's z of -100 into the world point, so it is subtracted again to leave the
    // object at height 0.
    go->transform()->SetPosition(IsoWorld::IsoToWorld(area.IsoMinPos() + engine::Vector3(5, 5, 0)) -
                                 engine::Vector3(0, 0, IsoWorld::IsoToWorld(area.IsoMinPos()).z));
    auto* obj = go->AddComponent<IsoObject>();
    obj->NodeCount = 4;
    obj->IsoExtendX = true;
    obj->Init(area);
    ASSERT_TRUE(obj->UpdateIsoPos(area));
    ASSERT_EQ(obj->Nodes().size(), 4u);
    // Four nodes at the default spacing of 0.1 use the steps -2, -1, 0 and 1, so an even count
    // leans towards the negative side.
    const float offsets[] = {-0.2f, -0.1f, 0.0f, 0.1f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(obj->Nodes()[i].IsoPos.x - obj->IsoPos().x, offsets[i], 1e-5f);
        EXPECT_EQ(obj->Nodes()[i].SortingDepth, area.GetIsoIndexInArea(obj->Nodes()[i].IsoPos));
    }
    EXPECT_FALSE(obj->UpdateIsoPos(area));  // nothing moved
    // Zero differs from the stored count of 4, which forces a recompute, and the public field
    // itself is raised to 1.
    obj->NodeCount = 0;
    EXPECT_TRUE(obj->UpdateIsoPos(area));
    EXPECT_EQ(obj->Nodes().size(), 1u);
    EXPECT_EQ(obj->NodeCount, 1);
    engine::Object::DestroyImmediate(go);
}

// Templates of both worlds in one registry: the home editor's object keeps the
// plain kind its scenes store, the story world's sort part has its own, with
// its authored settings set from the tree and kept by a copy.
TEST(IsoKit, BothWorldsIsoObjectsLoadFromTemplatesUnderTheirOwnKinds) {
    home::RegisterIsoComponentKinds();
    RegisterSectionComponentKinds();
    // The root uses the story world's kind and the child the plain one, so a mix-up in either
    // direction is caught. Each authored value differs from the field's default, so a field that
    // was not set cannot pass.
    const nlohmann::json tree = {
        {"name", "part"},
        {"components", {IsoObject::KindName}},
        {"fields", {{IsoObject::KindName,
                     {{"SortPosOffset", {0.5, -1, 0}}, {"IsoLayerZ", 2}, {"NodeCount", 3}, {"IsoSpacingDis", 0.25},
                      {"IsoExtendX", true}}}}},
        {"children", {{{"name", "house"}, {"components", {"IsoObject"}}}}}};
    engine::CheckObjectTree(tree);
    engine::GameObject* go = engine::BuildObjectTree(tree, nullptr);
    ASSERT_NE(go, nullptr);
    engine::GameObject* copy = engine::Instantiate(go, nullptr);
    // The same checks run on the built object and on its copy, which exposes a setting that loads
    // but is lost in cloning.
    for (engine::GameObject* o : {go, copy}) {
        const auto* part = o->GetComponent<IsoObject>();
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->SortPosOffset, engine::Vector3(0.5f, -1, 0));
        EXPECT_EQ(part->IsoLayerZ, 2.0f);
        EXPECT_EQ(part->NodeCount, 3);
        EXPECT_EQ(part->IsoSpacingDis, 0.25f);
        EXPECT_TRUE(part->IsoExtendX);
        EXPECT_EQ(o->GetComponent<home::IsoObject>(), nullptr);
        engine::GameObject* house = o->transform()->GetChild(0)->gameObject();
        EXPECT_NE(house->GetComponent<home::IsoObject>(), nullptr);
        EXPECT_EQ(house->GetComponent<IsoObject>(), nullptr);
    }
    // The copy has no parent, so it is not under the first object and needs its own destroy call.
    engine::Object::DestroyImmediate(copy);
    engine::Object::DestroyImmediate(go);
}

}  // namespace atomic_prefab_test
}  // namespace
}  // namespace storyworld::sections
