/*
 * Drives the bundle manager through sprite sheets, prefab instances, bundle preloads, shader
 * lookups and whole-file text reads, and checks the order of answers and the reference counts.
 * Asynchronous answers are awaited with RunUntil, while synchronous and refused calls are checked
 * straight after the call. Handles collected in a test stay alive to its end, so the counts it
 * expects include them.
 */
#include <gtest/gtest.h>

#include "content/bundles/load_asset_mgr.h"
#include "content/bundles/testing/loader_fixture.h"
#include "engine/game_object.h"
#include "engine/http_server.h"

namespace AssetBundleMgr {
namespace {
namespace load_asset_mgr_preloads_test {

using namespace AssetBundleMgr::testing;

class PreloadTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        AddBoth();
    }
};

TEST_F(PreloadTest, SpriteSheetsLoadInBothFormsAndRefusalsEnd) {
    std::vector<AssetHandle> got;
    const int a = mgr_->LoadSpriteSheetAsync(nullptr, kSheet, [&](SpriteSheet* s, AssetHandle h) {
        EXPECT_NE(s, nullptr);
        got.push_back(std::move(h));
    });
    ASSERT_GT(a, 0);
    ASSERT_TRUE(RunUntil([&] { return got.size() == 1; }));
    // From the open bundle the synchronous form needs no queue and answers at once.
    const int b = mgr_->LoadSpriteSheetSync(nullptr, kSheet, [&](SpriteSheet* s, AssetHandle h) {
        EXPECT_EQ(s->SpriteCount(), 2u);
        got.push_back(std::move(h));
    });
    // Both forms draw their ids from one sequence, so the next accepted request gets the next
    // number.
    EXPECT_EQ(b, a + 1);
    ASSERT_EQ(got.size(), 2u);
    // Both handles lead to the one reference of the cached sheet, and since got still holds both
    // of them the count is 2.
    EXPECT_EQ(got[0].get(), got[1].get());
    EXPECT_EQ(got[0]->RefCount(), 2);

    // Refused: id 0, no callback; the waiting forms end with nothing.
    EXPECT_EQ(mgr_->LoadSpriteSheetSync(nullptr, "Assets/None.png", [](SpriteSheet*, AssetHandle) { FAIL(); }), 0);
    EXPECT_FALSE(mgr_->LoadSpriteSheetSync("Assets/None.png").valid());
    auto waiting = mgr_->LoadSpriteSheetAsync(std::string("Assets/None.png"));
    // A refusal completes within the call itself, so no frame has to run before the result is
    // read.
    ASSERT_TRUE(waiting.IsCompleted());
    EXPECT_FALSE(waiting.Result()->valid());
    auto inst = mgr_->InstantiateAsync("Assets/None.prefab");
    ASSERT_TRUE(inst.IsCompleted());
    EXPECT_EQ(inst.Result(), nullptr);
}

TEST_F(PreloadTest, AnInstanceKeepsItsBundlesLoaded) {
    auto ref = mgr_->InstantiateSync(kHero);
    ASSERT_NE(ref, nullptr);
    ASSERT_NE(ref->Result(), nullptr);
    EXPECT_TRUE(ref->IsLifeValid());
    auto item = Item("10");
    engine::Object::DestroyImmediate(ref->Result());
    EXPECT_FALSE(ref->IsLifeValid());
    // Read after the object is destroyed but before its reference is, so the difference of one
    // below comes from DestroyOperatorReference alone.
    const int count = ref->AssetHandleRef()->RefCount();
    InstacnceOperatorReference::DestroyOperatorReference(ref);
    // Destroying the instance reference released the template once (the sync read keeps the cache's own count).
    EXPECT_EQ(item->CachedAsset(kHeroCrc)->OperatorReference()->RefCount(), count - 1);
}

TEST_F(PreloadTest, PreloadOfAnOpenBundleAnswersAtOnceAndShadersAreLookedUpOnce) {
    engine::AssetBundlePtr got;
    mgr_->PreLoadBundle(nullptr, "10", [&](const engine::AssetBundlePtr& b) { got = b; }, false, false);
    // With the fourth argument false the answer comes in a later frame; the second call passes
    // true and is answered before it returns.
    EXPECT_FALSE(got);
    ASSERT_TRUE(RunUntil([&] { return got != nullptr; }));
    bool atOnce = false;
    mgr_->PreLoadBundle(nullptr, "10", [&](const engine::AssetBundlePtr& b) { atOnce = b != nullptr; }, true, false);
    EXPECT_TRUE(atOnce);

    EXPECT_EQ(mgr_->FindShader("Missing/Shader"), nullptr);
    EXPECT_EQ(mgr_->FindShader("Missing/Shader"), nullptr);
    int lines = 0;
    // The comparison adds 1 for each log line holding the text, so two failed lookups that logged
    // once give 1.
    for (const auto& l : log_.Lines()) lines += l.text.find("Shader not exist: Missing/Shader") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(PreloadTest, WholeFileReadsFailOnAnyError) {
    engine::HttpServer server;
    server.Serve("/a.txt", {200, "hello"});
    // This reply has status 200 but a broken-off body, so a read that looked at the status alone
    // would wrongly pass.
    server.Serve("/cut", {200, std::string(5000, 'x'), engine::HttpServer::Fault::CutBody});
    std::vector<std::string> got;
    for (const char* path : {"a.txt", "missing", "cut"})
        mgr_->StartLoadTextAsync(server.base() + path, [&](const std::string* text) { got.push_back(text ? *text : "<null>"); });
    ASSERT_TRUE(RunUntil([&] { return got.size() == 3; }));
    // The three reads may end in any order, so the answers are sorted before comparing; "<" sorts
    // ahead of "h".
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"<null>", "<null>", "hello"}));
}

}  // namespace load_asset_mgr_preloads_test
}  // namespace
}  // namespace AssetBundleMgr
