/*
 * Checks both placeholder flows against an in-memory asset loader. The fixture installs that
 * loader in the global UI hooks, and its helpers build roots, placeholders and templates as plain
 * game objects. Asynchronous loads stay pending until assets->Flush(), which lets a test look at
 * or destroy objects between request and completion.
 */
#include "ui/framework/zb_ui_custom_component.h"

#include <gtest/gtest.h>

#include "engine/testing/engine_fixture.h"
#include "ui/framework/testing/memory_ui_assets.h"

namespace {
namespace zb_ui_custom_component_test {

using engine::GameObject;

// Composite templates over in-memory assets.
class CompositeTest : public engine::testing::EngineTest {
protected:
    // The engine fixture has to be up before the hooks are set, and TearDown undoes the two in
    // reverse order. The hooks are global, so without Reset the next test would inherit this
    // loader.
    void SetUp() override {
        EngineTest::SetUp();
        assets = std::make_shared<ui::testing::MemoryUIAssets>();
        ui::UIHooks::SetAssetLoader(assets);
    }
    void TearDown() override {
        ui::UIHooks::Reset();
        EngineTest::TearDown();
    }
    // Path("item") gives comGUID "item", an empty comVarGUID and "Assets/UI/item.prefab".
    // Templates must be registered under that same string to be found.
    static ZBUIComponentPath Path(const std::string& id) { return {id, "", "Assets/UI/" + id + ".prefab"}; }
    // Being a child of the owner is not enough: the placeholder is also entered in
    // comPlaceholderList by hand, and the tests index that list in the order of these calls.
    ZBUIComponentPlaceholder* AddPlaceholder(ZBUICustomComponent* owner, const std::string& node, const std::string& id) {
        GameObject* go = GameObject::Create("ph_" + node);
        go->transform()->SetParent(owner->transform(), false);
        auto* p = go->AddComponent<ZBUIComponentPlaceholder>();
        p->nodeName = node;
        p->comPath = Path(id);
        owner->comPlaceholderList.push_back(p);
        return p;
    }
    ZBUICustomComponent* Composite(const std::string& name, const std::string& id) {
        auto* c = GameObject::Create(name)->AddComponent<ZBUICustomComponent>();
        c->comGUID = id;
        return c;
    }
    // Reduces the records to path and count so that whole lists compare with one EXPECT_EQ; order
    // counts, and a path listed twice stays twice.
    static std::vector<std::pair<std::string, int>> Paths(const LoaderInfoList& l) {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& r : l) out.emplace_back(r->resLoader->comPath().comResPath, r->count);
        return out;
    }
    std::shared_ptr<ui::testing::MemoryUIAssets> assets;
};

// Two placeholders want the same template and one instance is cached, so one is filled and one
// instance remains to be loaded.
TEST_F(CompositeTest, CombinePlacesCachedInstancesAndReportsTheRestOnce) {
    ZBUICustomComponent* root = Composite("root", "root");
    AddPlaceholder(root, "left", "item");
    AddPlaceholder(root, "right", "item");
    GameObject* cached = Composite("itemInstance", "item")->gameObject();
    root->AddLoaderCache(Path("item").comResPath, cached);
    const auto first = root->Combine();
    EXPECT_EQ(Paths(first), (std::vector<std::pair<std::string, int>>{{"Assets/UI/item.prefab", 1}}));
    // The placed instance takes the placeholder's nodeName, which shows that "left", the first in
    // the list, was served first.
    EXPECT_EQ(cached->name(), "left");
    EXPECT_EQ(cached->transform()->parent(), root->comPlaceholderList[0]->transform());
    EXPECT_TRUE(root->Combine().empty()) << "each path is reported once";

    // The loader parks the instance in the root's cache; the next pass places it.
    const std::string path = Path("item").comResPath;
    // Registered after the first Combine, which reports missing paths without needing the template
    // itself.
    assets->AddTemplate(path, Composite("item", "item")->gameObject());
    GameObject* got = nullptr;
    EXPECT_NE(first[0]->resLoader->LoadAsync([&](GameObject* g) { got = g; }), nullptr);
    assets->Flush();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(root->cachedCount(path), 1u);
    // "left" is already filled, so the new instance goes to "right" and leaves the cache, taking
    // the count from 1 to 0.
    root->Combine();
    EXPECT_EQ(got->name(), "right");
    EXPECT_EQ(root->cachedCount(path), 0u);
}

TEST_F(CompositeTest, DisposedLoadersAndDestroyedRootsCacheNothing) {
    ZBUICustomComponent* root = Composite("root", "root");
    const std::string path = Path("item").comResPath;
    assets->AddTemplate(path, Composite("item", "item")->gameObject());
    auto loader = std::make_shared<ZBUIComponentPathLoader>(root, Path("item"));
    // A synchronous load caches its instance without a Flush, and a null callback is accepted.
    loader->LoadSync(nullptr);
    EXPECT_EQ(root->cachedCount(path), 1u);
    auto disposed = std::make_shared<ZBUIComponentPathLoader>(root, Path("item"));
    disposed->Dispose();
    int called = 0;
    disposed->LoadSync([&](GameObject*) { ++called; });
    auto late = std::make_shared<ZBUIComponentPathLoader>(root, Path("item"));
    late->LoadAsync([&](GameObject*) { ++called; });
    // The root goes away between LoadAsync and Flush, so the load completes with no cache to park
    // its instance in.
    engine::Object::DestroyImmediate(root->gameObject());
    assets->Flush();
    // One call comes from the disposed loader's LoadSync, the other from the late loader during
    // Flush.
    EXPECT_EQ(called, 2) << "the callback still gets its instance";
}

TEST_F(CompositeTest, RecoveryListsWhatToLoadThenWhatToReuse) {
    ZBUICustomComponent* root = Composite("root", "root");
    AddPlaceholder(root, "slot", "item");
    root->AddComponentPath(Path("item"), 1);
    // The count of 0 is deliberate: the path is already known, so the list must still hold one
    // entry.
    root->AddComponentPath(Path("item"), 0);
    ASSERT_EQ(root->allSubComInfoList.size(), 1u);
    // An instance of root whose only placeholder is filled.
    ZBUICustomComponent* instance = Composite("instance", "root");
    ZBUIComponentPlaceholder* p = AddPlaceholder(instance, "slot", "item");
    GameObject* filled = Composite("slot", "item")->gameObject();
    // Parenting the object under the placeholder is what makes the slot count as filled.
    filled->transform()->SetParent(p->transform(), false);
    const auto list = root->RequestInstanceRecovery(instance->gameObject());
    ASSERT_EQ(list.size(), 2u);
    // The same path appears twice because the records differ in purpose: the first is to be
    // loaded, the second carries the existing object in comGO.
    EXPECT_EQ(Paths(list), (std::vector<std::pair<std::string, int>>{{"Assets/UI/item.prefab", 1}, {"Assets/UI/item.prefab", 1}}));
    ASSERT_EQ(list[1]->comGO.size(), 1u);
    EXPECT_EQ(list[1]->comGO[0].get(), filled);
    EXPECT_TRUE(list[0]->comGO.empty());
    EXPECT_EQ(Paths(root->RequestRecovery()), (std::vector<std::pair<std::string, int>>{{"Assets/UI/item.prefab", 2}}));
    EXPECT_EQ(root->GetPlaceholderCountByName("item", ""), 1);
    EXPECT_EQ(root->GetPlaceholderCountByName("item", "other"), 0);
}

// The records differ in isActive and scale, so the checks on the first child show which fields of
// its record are applied and that isActive false does not keep it hidden.
TEST_F(CompositeTest, DisplayPlaceholderLoadsOnceAndActivatesEveryInstance) {
    GameObject* go = GameObject::Create("display");
    auto* d = go->AddComponent<ZBUIDisplayPlaceholder>();
    assets->AddTemplate("Assets/UI/a.prefab", GameObject::Create("a"));
    assets->AddTemplate("Assets/UI/b.prefab", GameObject::Create("b"));
    ZBUIDisplayInfo a{"first", "ga", "Assets/UI/a.prefab", false, {1, 2, 0}, {}, {2, 2, 2}};
    ZBUIDisplayInfo b{"second", "gb", "Assets/UI/b.prefab", true, {}, {}, {1, 1, 1}};
    d->displayInfoList = {a, b};
    // Nothing calls Show here; one frame is enough to run the component's Start.
    engine::FrameDriver::RunFrame(0.02f);  // created with autoLoad: shown and loading
    EXPECT_TRUE(d->IsVisible());
    EXPECT_EQ(d->loadState(), ZBUIDisplayPlaceholder::LoadState::Loading);
    assets->Flush();
    EXPECT_EQ(d->loadState(), ZBUIDisplayPlaceholder::LoadState::Loaded);
    ASSERT_EQ(go->transform()->childCount(), 2);
    GameObject* first = go->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(first->name(), "first");
    EXPECT_TRUE(first->activeSelf()) << "activated even though its record says inactive";
    EXPECT_EQ(first->transform()->localScale(), (engine::Vector3{2, 2, 2}));
    d->Hide();
    d->Unload();
    d->Show();
    // Flush returns how many loads it completed, so 0 means that Show queued none.
    EXPECT_EQ(assets->Flush(), 0) << "a later Show loads nothing again";
}

}  // namespace zb_ui_custom_component_test
}  // namespace
