// The kit's loaders over a real content package: object templates (and
// instances of them), sprites, atlases and their sprites, raw files, and a
// font asset that carries no face; what the package lacks gives none.

#include "ui/boot/ui_asset_loader.h"

#include <gtest/gtest.h>

#include "content/requests/testing/requests_fixture.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/sprite_atlas.h"
#include "ui/localisation/localisation_services.h"

namespace {
namespace ui_asset_loader_test {

// Gives the tests one small bundle with an asset for each path they load, plus a raw file beside
// it; "UI/Atlas/Bad" carries text that is not JSON on purpose.
class PackageUIAssetsTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        package.AddBundle("ui", std::vector<std::tuple<std::string, std::string, std::string>>{
                                    {"UI/Card", "template", R"({"name": "Card", "children": [{"name": "Label"}]})"},
                                    {"UI/Icons/coin", "sprite", "coin"},
                                    {"UI/Atlas/Shop", "atlas", R"(["coin", "gem"])"},
                                    {"UI/Atlas/Bad", "atlas", "not json"},
                                    {"UI/Fonts/Sans.ttf", "font", ""}});
        package.AddRaw("UI/map.bin", "xyz");
        // Comes last, after the bundle and the raw file have been added to the package.
        Open();
    }
    ui::PackageUIAssets assets;
};

TEST_F(PackageUIAssetsTest, TemplatesSpritesAtlasesAndRawFilesComeFromThePackage) {
    EXPECT_TRUE(assets.IsKnownAsset("UI/Card"));
    EXPECT_FALSE(assets.IsKnownAsset("UI/Nope"));

    engine::GameObject* instance = nullptr;
    // With instantiate true the callback gets an object the test owns, which is why it is
    // destroyed below before the request is released.
    auto r = assets.LoadPrefabSync("UI/Card", true, [&](engine::GameObject* go, ui::LoadRequestPtr) { instance = go; });
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->name(), "Card");
    EXPECT_NE(instance->transform()->Find("Label"), nullptr);
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), 1);
    engine::Object::DestroyImmediate(instance);
    r->Release();

    ui::SpritePtr sprite;
    assets.LoadSpriteSync("UI/Icons/coin", [&](ui::SpritePtr s, ui::LoadRequestPtr) { sprite = std::move(s); })->Release();
    ASSERT_NE(sprite, nullptr);
    // The full path, because a sprite loaded by itself is named after its asset; the one taken
    // from an atlas below is plain "coin".
    EXPECT_EQ(sprite->name(), "UI/Icons/coin");

    ui::AtlasPtr atlas;
    // No frame is run before the check: the atlas callback has fired by the time this call
    // returns.
    assets.LoadAtlasAsync("UI/Atlas/Shop", [&](ui::AtlasPtr a, ui::LoadRequestPtr) { atlas = std::move(a); })->Release();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->spriteCount(), 2);
    EXPECT_NE(atlas->GetSprite("gem"), nullptr);
    // Starts as a real atlas, so the null checked below can only come from the callback.
    ui::AtlasPtr bad = std::make_shared<engine::SpriteAtlas>("x");
    assets.LoadAtlasAsync("UI/Atlas/Bad", [&](ui::AtlasPtr a, ui::LoadRequestPtr) { bad = std::move(a); })->Release();
    EXPECT_EQ(bad, nullptr) << "an atlas whose text is no list of names";

    // Asynchronous loads complete in a later frame, each with its request.
    ui::SpritePtr fromAtlas;
    ui::LoadRequestPtr told;
    auto pending = assets.LoadAtlasSpriteAsync("UI/Atlas/Shop", "coin", [&](ui::SpritePtr s, ui::LoadRequestPtr req) {
        fromAtlas = std::move(s);
        told = std::move(req);
    });
    // Stops as soon as the sprite arrives and gives up after ten frames, so a load that never
    // completes fails the next check instead of hanging.
    for (int i = 0; i < 10 && !fromAtlas; ++i) Frame();
    ASSERT_NE(fromAtlas, nullptr);
    EXPECT_EQ(fromAtlas->name(), "coin");
    // Callback and caller hold the very same request object, not two wrappers of one load.
    EXPECT_EQ(told, pending);
    pending->Release();

    std::vector<uint8_t> bytes;
    assets.LoadRawFileSync("UI/map.bin", bytes)->Release();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "xyz");
    // Turns true only if the callback runs for the absent path with both a null sprite and a
    // result other than 1, the value a successful load gave above.
    bool none = false;
    assets.LoadSpriteSync("UI/Icons/none", [&](ui::SpritePtr s, ui::LoadRequestPtr req) {
        none = s == nullptr && req->result() != 1;
    });
    EXPECT_TRUE(none);
}

TEST_F(PackageUIAssetsTest, AFontAssetWithoutAFaceIsDrawnByTheBuiltInFace) {
    std::shared_ptr<engine::Font> font;
    bool called = false;
    Localisation::LocalisationServices::Defaults().loadFontSync("UI/Fonts/Sans.ttf", [&](std::shared_ptr<engine::Font> f) {
        // Tells a callback that never ran from one that ran with a null font.
        called = true;
        font = std::move(f);
    });
    ASSERT_TRUE(called);
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->Measure("Cards", 20), 0);
}

}  // namespace ui_asset_loader_test
}  // namespace
