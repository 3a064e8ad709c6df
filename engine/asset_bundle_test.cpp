/*
 * Checks bundles from the outside: archives are built in memory by a writer, opened by each route,
 * and judged by the objects and log lines they give. The fixture unloads whatever a test leaves
 * open, because open names are shared by the whole process and a leftover "ui" would stop the next
 * test from opening its own. Requests and component callbacks are driven by running frames by
 * hand. The later tests cover damage, components listed in templates, and templates staying idle
 * while their copies run.
 */
#include "engine/asset_bundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/component_registry.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/testing/bundle_writer.h"
#include "engine/testing/engine_fixture.h"
#include "engine/testing/scratch_dir.h"

namespace engine {
namespace {
namespace asset_bundle_test {

namespace fs = std::filesystem;
using engine::testing::BundleWriter;

// One asset of each sort the tests need: text, raw bytes and a template with an inactive, tagged
// child. Several tests depend on the exact names, the count of three and layer 5.
BundleWriter SampleBundle(const std::string& name = "ui") {
    BundleWriter w(name);
    w.AddBytes("Assets/UI/title.txt", "text", "Tessily");
    // The length 7 is given because the data holds a zero byte; taken as a plain C string it would
    // end after 4 bytes.
    w.AddBytes("Assets/UI/bg.png", "texture", std::string("\x89PNG\0\1\2", 7));
    w.AddTemplate("Assets/UI/panel.prefab",
                  {{"name", "panel"},
                   {"layer", 5},
                   {"position", {1, 2, 3}},
                   {"children", {{{"name", "button"}, {"tag", "Btn"}, {"active", false}}}}});
    return w;
}

class AssetBundleTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = engine::testing::ScratchDir("asset_bundle_");
        // Clears what an earlier run may have left, so that a test starts with an empty folder.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // Comes before the folder is removed, since a bundle opened from a file reads it until
        // unloaded. Unload changes the map of open names, but this loop walks a separate list.
        for (auto& b : AssetBundle::GetAllLoadedAssetBundles()) b->Unload(true);
        fs::remove_all(dir_);
        EngineTest::TearDown();
    }
    // What a bundle holds, read through its operations.
    static std::string Describe(AssetBundle& b) {
        std::string out = b.name() + ":";
        for (const auto& n : b.GetAllAssetNames()) out += n + ";";
        // The three loads use the kind in different ways: a matching kind, no kind, and the
        // template kind.
        auto* text = dynamic_cast<Asset*>(b.LoadAsset("Assets/UI/title.txt", "text"));
        auto* png = dynamic_cast<Asset*>(b.LoadAsset("Assets/UI/bg.png"));
        auto* panel = dynamic_cast<GameObject*>(b.LoadAsset("Assets/UI/panel.prefab", AssetBundle::kTemplateKind));
        // A failed load ends the text with "missing", so the comparison in the test fails readably
        // instead of a null pointer being used.
        if (!text || !png || !panel) return out + "missing";
        out += text->text() + ";" + std::to_string(png->bytes().size()) + ";" + panel->name() + "/" +
               std::to_string(panel->layer()) + "/" + std::to_string(panel->transform()->childCount());
        return out;
    }
    fs::path dir_;
};

// The same archive goes through all three routes and must read the same.
TEST_F(AssetBundleTest, FileMemoryAndStreamGiveTheSameAssets) {
    BundleWriter w = SampleBundle();
    std::string path = (dir_ / "ui.bundle").string();
    w.WriteFile(path);

    std::vector<std::string> seen;
    auto file = AssetBundle::LoadFromFile(path);
    ASSERT_TRUE(file);
    seen.push_back(Describe(*file));
    // Needed before the next open: all three bundles are named "ui", and a name opens once at a
    // time.
    file->Unload(true);
    auto memory = AssetBundle::LoadFromMemory(w.Bytes());
    ASSERT_TRUE(memory);
    seen.push_back(Describe(*memory));
    memory->Unload(true);
    auto stream = AssetBundle::LoadFromStream(
        std::make_shared<FileStream>(path, FileMode::Open, FileAccess::Read, FileShare::Read, 4096, false));
    ASSERT_TRUE(stream);
    seen.push_back(Describe(*stream));

    // In order: the bundle name, the asset names as listed, the text, the 7 bytes of the image,
    // then the template's name, its layer 5 and its 1 child.
    EXPECT_EQ(seen[0], "ui:Assets/UI/title.txt;Assets/UI/bg.png;Assets/UI/panel.prefab;Tessily;7;panel/5/1");
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_EQ(seen[2], seen[0]);
}

// A bundle is made in memory: a temporary folder that cannot be written
// (here one that does not exist) takes nothing from it.
TEST_F(AssetBundleTest, ABundleIsMadeInMemoryWithoutATemporaryFile) {
    const char* before = std::getenv("TMPDIR");
    // Copied because the text getenv points to may change with the setenv below. Afterwards before
    // serves only to tell whether the variable was set at all.
    const std::string saved = before ? before : "";
    ::setenv("TMPDIR", (dir_ / "no such folder").c_str(), 1);
    std::vector<uint8_t> bytes;
    // An expectation that catches exceptions and does not end the test, so the variable is put
    // back below even when this fails.
    EXPECT_NO_THROW(bytes = SampleBundle().Bytes());
    if (before) ::setenv("TMPDIR", saved.c_str(), 1);
    else ::unsetenv("TMPDIR");
    auto memory = AssetBundle::LoadFromMemory(bytes);
    ASSERT_TRUE(memory);
    EXPECT_EQ(Describe(*memory), "ui:Assets/UI/title.txt;Assets/UI/bg.png;Assets/UI/panel.prefab;Tessily;7;panel/5/1");
    memory->Unload(true);
}

// Follows one bundle through its life: filtering by kind, copying a template, a refused second
// open, and both forms of unloading.
TEST_F(AssetBundleTest, KindsTemplatesAndUnloading) {
    auto b = AssetBundle::LoadFromMemory(SampleBundle().Bytes());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->LoadAllAssets("text").size(), 1u);
    EXPECT_EQ(b->LoadAllAssets().size(), 3u);
    EXPECT_EQ(b->LoadAsset("Assets/UI/title.txt", "texture"), nullptr);  // wrong kind
    EXPECT_TRUE(log_.Contains("has no asset Assets/UI/title.txt of kind texture"));
    // The second load returns the stored object, so the addresses are equal.
    EXPECT_EQ(b->LoadAsset("Assets/UI/title.txt"), b->LoadAsset("Assets/UI/title.txt"));

    auto* panel = dynamic_cast<GameObject*>(b->LoadAsset("Assets/UI/panel.prefab"));
    ASSERT_NE(panel, nullptr);
    GameObject* copy = Instantiate(panel, nullptr);
    // The third number of the template's position {1, 2, 3}.
    EXPECT_EQ(copy->transform()->localPosition().z, 3.0f);
    GameObject* button = copy->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(button->tag(), "Btn");
    EXPECT_FALSE(button->activeSelf());

    // A second bundle of the same name does not open while the first is open.
    EXPECT_EQ(AssetBundle::LoadFromMemory(SampleBundle().Bytes()), nullptr);
    EXPECT_TRUE(log_.Contains("another AssetBundle with the same files (ui) is already loaded"));

    // Watches the template without owning it. After the unload, panel itself points to a destroyed
    // object and must not be used.
    ObjectRef<GameObject> templ(panel);
    b->Unload(true);
    EXPECT_FALSE(templ);        // the template went with the bundle
    EXPECT_NE(copy, nullptr);   // copies are the scene's
    // b still points to the bundle object, so calls on it remain valid after Unload; they find the
    // archive closed and give null or false.
    EXPECT_EQ(b->LoadAsset("Assets/UI/title.txt"), nullptr);
    EXPECT_FALSE(b->Contains("Assets/UI/title.txt"));
    // Opens although b still exists, because Unload gave the name back.
    auto again = AssetBundle::LoadFromMemory(SampleBundle().Bytes());
    ASSERT_TRUE(again);
    auto* text = dynamic_cast<Asset*>(again->LoadAsset("Assets/UI/title.txt"));
    // With false the asset is handed over to the list of kept entries, which is why text may be
    // read below.
    again->Unload(false);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Tessily");  // kept without its bundle
}

// Covers both sorts of request: opening a bundle, then reading from it. Neither has a result
// before a frame has run.
TEST_F(AssetBundleTest, RequestsCompleteInTheNextFrame) {
    auto request = AssetBundle::LoadFromMemoryAsync(SampleBundle().Bytes());
    int calls = 0;
    request->OnCompleted([&] { ++calls; });
    EXPECT_FALSE(request->isDone());
    FrameDriver::RunFrame(0.016f);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(request->assetBundle());
    // Both reads are queued before the next frame, so that single frame completes them together.
    auto read = request->assetBundle()->LoadAssetAsync("Assets/UI/title.txt", "text");
    auto all = request->assetBundle()->LoadAllAssetsAsync("texture");
    EXPECT_EQ(read->asset(), nullptr);
    FrameDriver::RunFrame(0.016f);
    ASSERT_NE(read->asset(), nullptr);
    EXPECT_EQ(dynamic_cast<Asset*>(read->asset())->text(), "Tessily");
    EXPECT_EQ(all->allAssets().size(), 1u);
}

// Each case is refused while the bundle opens, before any asset is asked for.
TEST_F(AssetBundleTest, DamagedArchivesGiveNoBundleAndAnError) {
    std::vector<uint8_t> whole = SampleBundle().Bytes();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // A zip reader starts from the record at the archive's end, so cutting 30 bytes there is
    // enough to make it unreadable. The later cases are sound archives whose list is refused:
    // broken JSON, no bundle name, a name used twice, a file "gone" that is not in the archive,
    // and a position with two numbers.
    std::vector<Case> cases = {
        {"truncated", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(whole.size() - 30))},
        {"half", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2))},
        {"empty", {}},
        {"not json", BundleWriter("x").RawList("{nope").Bytes()},
        {"no name", BundleWriter("x").RawList(R"({"assets":[]})").Bytes()},
        {"twice", BundleWriter("x").AddBytes("a", "text", "1").AddBytes("a", "text", "2").Bytes()},
        {"missing file", BundleWriter("x").RawList(R"({"name":"x","assets":[{"name":"a","kind":"text","file":"gone"}]})").Bytes()},
        {"bad tree", BundleWriter("x").AddTemplate("t", {{"name", "t"}, {"position", {1, 2}}}).Bytes()},
    };
    for (auto& c : cases) {
        // Without this, the error line of an earlier case would satisfy the check of the next one.
        log_.Clear();
        EXPECT_EQ(AssetBundle::LoadFromMemory(c.bytes), nullptr) << c.what;
        EXPECT_TRUE(log_.Contains("Failed to read data for the AssetBundle")) << c.what;
    }
    // Kept out of the table because a file that cannot be opened is reported with a different
    // message.
    EXPECT_EQ(AssetBundle::LoadFromFile((dir_ / "none.bundle").string()), nullptr);
    // None of the failed opens may leave a bundle registered.
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetBundleTest, ACorruptedEntryFailsOnlyThatAsset) {
    const std::string payload = "payload-of-the-asset";
    // Stored without compression, the payload stands in the archive byte for byte, so the search
    // below can find it.
    std::vector<uint8_t> bytes = BundleWriter("c").Stored().AddBytes("a", "text", payload).Bytes();
    auto at = std::search(bytes.begin(), bytes.end(), payload.begin(), payload.end());
    ASSERT_NE(at, bytes.end());
    // Inverts the fourth payload byte. The length stays the same, so the damage cannot be noticed
    // by size.
    at[3] ^= 0xFF;  // the entry's checksum no longer matches
    auto b = AssetBundle::LoadFromMemory(bytes);
    // Opening succeeds because it checks that the entry exists and does not read it; the error
    // comes with the load.
    ASSERT_TRUE(b);
    EXPECT_EQ(b->LoadAsset("a"), nullptr);
    EXPECT_TRUE(log_.Contains("cannot read asset a"));
}

// A component listed by kind in a template: it cannot copy itself, so copies get a new one of its kind.
struct ListedCom : Component {
    int value = 0;
};

TEST_F(AssetBundleTest, TemplatesCarryTheirListedComponentsIntoCopies) {
    // Has to come before the bundle is opened: a template listing a kind that is not registered is
    // refused at that point.
    ComponentRegistry::Register<ListedCom>("ListedCom");
    BundleWriter w("views");
    w.AddTemplate("Prefabs/a.prefab", {{"name", "a"},
                                       {"components", {"ListedCom"}},
                                       {"children", {{{"name", "b"}, {"components", {"ListedCom"}}}}}});
    // One template with an unknown kind is enough to refuse the bundle, including the valid
    // template beside it.
    w.AddTemplate("Prefabs/bad.prefab", {{"name", "bad"}, {"components", {"NoSuchCom"}}});
    auto bad = AssetBundle::LoadFromMemory(w.Bytes());
    EXPECT_EQ(bad, nullptr) << "an unknown kind makes the list unreadable";

    // Uses the name "views" again, which works because the refused bundle never took it.
    BundleWriter good("views");
    good.AddTemplate("Prefabs/a.prefab", {{"name", "a"},
                                          {"components", {"ListedCom"}},
                                          {"children", {{{"name", "b"}, {"components", {"ListedCom"}}}}}});
    auto b = AssetBundle::LoadFromMemory(good.Bytes());
    ASSERT_NE(b, nullptr);
    auto* original = dynamic_cast<GameObject*>(b->LoadAsset("Prefabs/a.prefab", AssetBundle::kTemplateKind));
    ASSERT_NE(original, nullptr);
    ASSERT_NE(original->GetComponent<ListedCom>(), nullptr);
    // Marks the template's component with 5, so that a copied value could be told from the 0 of a
    // new component.
    original->GetComponent<ListedCom>()->value = 5;
    GameObject* copy = Instantiate(original, nullptr);
    ASSERT_NE(copy->GetComponent<ListedCom>(), nullptr);
    EXPECT_NE(copy->GetComponent<ListedCom>(), original->GetComponent<ListedCom>());
    EXPECT_EQ(copy->GetComponent<ListedCom>()->value, 0) << "a new component, not a copy";
    ASSERT_EQ(copy->transform()->childCount(), 1);
    // The child's listed component must arrive too, not just the one on the root.
    EXPECT_NE(copy->transform()->GetChild(0)->gameObject()->GetComponent<ListedCom>(), nullptr);
    EXPECT_EQ(ComponentRegistry::KindOf(*copy->GetComponent<ListedCom>()), "ListedCom");
}

// Counts its own wakes and starts, as content components that announce
// themselves when they start do.
struct CountedCom : Component {
    // Shared by all instances, so the counts cover the template and its copies together.
    static inline int awakes = 0, starts = 0;
    void Awake() override { ++awakes; }
    void Start() override { ++starts; }
};

// A loaded template is an asset, not a placed object: its components never
// wake or start, while each copy of it does, active as the template says.
TEST_F(AssetBundleTest, ALoadedTemplateNeverRunsWhileItsCopiesDo) {
    ComponentRegistry::Register<CountedCom>("CountedCom");
    // Statics outlive a test, so they are set to zero for runs that repeat it.
    CountedCom::awakes = CountedCom::starts = 0;
    BundleWriter w("counted");
    w.AddTemplate("Prefabs/easel.prefab", {{"name", "easel"},
                                           {"components", {"CountedCom"}},
                                           {"children", {{{"name", "off"}, {"active", false}}}}});
    auto b = AssetBundle::LoadFromMemory(w.Bytes());
    ASSERT_NE(b, nullptr);
    auto* original = dynamic_cast<GameObject*>(b->LoadAsset("Prefabs/easel.prefab", AssetBundle::kTemplateKind));
    ASSERT_NE(original, nullptr);
    // Gives the template a full frame in which a placed object would have started; the counts must
    // still be 0.
    ASSERT_TRUE(FrameDriver::RunFrame(0.02f));
    EXPECT_EQ(CountedCom::awakes, 0);
    EXPECT_EQ(CountedCom::starts, 0);
    // The template's own flag stays on although its parent is inactive, and it is this flag that a
    // copy takes over.
    EXPECT_TRUE(original->activeSelf());
    GameObject* copy = Instantiate(original, nullptr);
    // Runs a frame so that the copy's Start has happened before the counts are read.
    ASSERT_TRUE(FrameDriver::RunFrame(0.02f));
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FALSE(copy->transform()->GetChild(0)->gameObject()->activeSelf());
    // Exactly 1 each: the root of the single copy carries the component, its child does not, and
    // the template adds nothing.
    EXPECT_EQ(CountedCom::awakes, 1);
    EXPECT_EQ(CountedCom::starts, 1);
}

}  // namespace asset_bundle_test
}  // namespace
}  // namespace engine
