/*
 * Turns the content package's load-by-key calls into the interface kit's loads of sprites,
 * atlases, prefabs and raw files. A load with a callback goes through BundleAssetLoader, has its
 * asset checked for kind or type, and gives the result, null on a mismatch, to the caller's
 * callback with a PackageRequest. Loads that may finish later share one PackageRequest between
 * callback and return value, so a caller can match the two; loads that finish at once gather the
 * result in a local and call back before returning. Raw files come from the engine's package
 * directly and take no callback.
 */
#include "ui/boot/ui_asset_loader.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "content/loading/bundle_asset_loader.h"
#include "engine/asset_bundle.h"
#include "engine/asset_package.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/sprite_atlas.h"
#include "runtime/logging/zb_debug.h"

namespace ui {

namespace {

using AssetBundleMgr::BundleAssetLoader;

constexpr const char* kSpriteKind = "sprite";
constexpr const char* kAtlasKind = "atlas";

// A package request seen through the interface's request; none when the
// load could not start.
class PackageRequest final : public ILoadRequest {
public:
    explicit PackageRequest(engine::AssetRequestPtr request = nullptr) : request_(std::move(request)) {}
    // The package's request, once known (a load may complete before it returns).
    void Bind(const engine::AssetRequestPtr& r) {
        // The first request bound stays: callback and return value both bind, in either order, and
        // the later call changes nothing.
        if (!request_) request_ = r;
    }
    void Release() override {
        // The flag passes at most one Release on to the package, however often the holder calls
        // it.
        if (request_ && !released_) request_->Release();
        released_ = true;
    }
    // With no request there is nothing to wait for, so it counts as done and a polling caller does
    // not hang; result() then says Failed.
    bool isDone() const override { return !request_ || request_->isDone(); }
    // 1 means finished, not succeeded; a failed load also reports 1, so success is read from
    // result().
    int32_t status() const override { return isDone() ? 1 : 0; }
    int32_t result() const override {
        return request_ ? static_cast<int32_t>(request_->result()) : static_cast<int32_t>(engine::AssetRequest::Result::Failed);
    }
    std::string error() const override { return request_ ? request_->error() : std::string("the load did not start"); }

private:
    engine::AssetRequestPtr request_;
    bool released_ = false;
};

std::shared_ptr<PackageRequest> Wrap(engine::AssetRequestPtr r) { return std::make_shared<PackageRequest>(std::move(r)); }

SpritePtr SpriteOf(engine::Object* asset) {
    const auto* a = dynamic_cast<const engine::Asset*>(asset);
    if (a == nullptr || a->kind() != kSpriteKind) return nullptr;
    // The sprite takes the asset's name, not its text: the asset "UI/Icons/coin" with the text
    // "coin" gives a sprite named "UI/Icons/coin".
    return std::make_shared<const engine::Sprite>(a->name());
}

AtlasPtr AtlasOf(const std::string& name, engine::Object* asset) {
    const auto* a = dynamic_cast<const engine::Asset*>(asset);
    if (a == nullptr || a->kind() != kAtlasKind) return nullptr;
    // With exceptions off, bad JSON yields a discarded value, which is no array and so ends in the
    // error branch below.
    const nlohmann::json names = nlohmann::json::parse(a->text(), nullptr, false);
    if (!names.is_array()) {
        ZBDebug::LogError("UI atlas " + name + ": not a list of sprite names");
        return nullptr;
    }
    auto atlas = std::make_shared<engine::SpriteAtlas>(name);
    // Entries that are not strings are skipped without an error: ["coin", 3, "gem"] gives an atlas
    // of two sprites.
    for (const auto& n : names)
        if (n.is_string()) atlas->Add(std::make_shared<const engine::Sprite>(n.get<std::string>()));
    return atlas;
}

BundleAssetLoader::Callback PrefabCallback(PrefabDone done, std::shared_ptr<PackageRequest> held) {
    return [done = std::move(done), held](engine::Object* asset, const engine::AssetRequestPtr& r) {
        // Binding comes before the caller's callback, which may run while the load call has not
        // yet returned and must already find a result in the request.
        held->Bind(r);
        if (done) done(dynamic_cast<engine::GameObject*>(asset), held);
    };
}

}  // namespace

bool PackageUIAssets::IsKnownAsset(const std::string& path) { return BundleAssetLoader::IsAssetExist(path); }

LoadRequestPtr PackageUIAssets::LoadSpriteAsync(const std::string& path, SpriteDone done) {
    auto held = std::make_shared<PackageRequest>();
    held->Bind(BundleAssetLoader::LoadAssetAsync(path, kSpriteKind, [done, held](engine::Object* asset, const engine::AssetRequestPtr& r) {
        held->Bind(r);
        if (done) done(SpriteOf(asset), held);
    }));
    return held;
}

LoadRequestPtr PackageUIAssets::LoadSpriteSync(const std::string& path, SpriteDone done) {
    // Stays null if the load fails, and done is still called with that null. The lambda refers to
    // this local, so it depends on the callback running within the call.
    SpritePtr sprite;
    auto request = Wrap(BundleAssetLoader::LoadAssetSync(
        path, kSpriteKind, [&sprite](engine::Object* asset, const engine::AssetRequestPtr&) { sprite = SpriteOf(asset); }));
    if (done) done(sprite, request);
    return request;
}

LoadRequestPtr PackageUIAssets::LoadAtlasAsync(const std::string& atlasName, AtlasDone done) {
    AtlasPtr atlas;
    // The load is synchronous here: done has already run when this method returns, and no frame
    // has to pass.
    auto request = Wrap(BundleAssetLoader::LoadAssetSync(
        atlasName, kAtlasKind,
        [&atlas, atlasName](engine::Object* asset, const engine::AssetRequestPtr&) { atlas = AtlasOf(atlasName, asset); }));
    if (done) done(atlas, request);
    return request;
}

LoadRequestPtr PackageUIAssets::LoadAtlasSpriteAsync(const std::string& atlasName, const std::string& spriteName, SpriteDone done) {
    auto held = std::make_shared<PackageRequest>();
    held->Bind(BundleAssetLoader::LoadAssetAsync(
        atlasName, kAtlasKind, [done, held, atlasName, spriteName](engine::Object* asset, const engine::AssetRequestPtr& r) {
            held->Bind(r);
            // The atlas is built anew from its name list for this one lookup; an asset that is no
            // atlas gives a null sprite.
            const AtlasPtr atlas = AtlasOf(atlasName, asset);
            if (done) done(atlas ? atlas->GetSprite(spriteName) : nullptr, held);
        }));
    return held;
}

LoadRequestPtr PackageUIAssets::LoadPrefabAsync(const std::string& path, bool instantiate, PrefabDone done) {
    auto held = std::make_shared<PackageRequest>();
    held->Bind(BundleAssetLoader::LoadPrefabAsync(path, PrefabCallback(std::move(done), held), instantiate));
    return held;
}

LoadRequestPtr PackageUIAssets::LoadPrefabSync(const std::string& path, bool instantiate, PrefabDone done) {
    engine::GameObject* got = nullptr;
    auto request = Wrap(BundleAssetLoader::LoadPrefabSync(
        path, [&got](engine::Object* asset, const engine::AssetRequestPtr&) { got = dynamic_cast<engine::GameObject*>(asset); },
        instantiate));
    if (done) done(got, request);
    return request;
}

LoadRequestPtr PackageUIAssets::LoadRawFileSync(const std::string& path, std::vector<uint8_t>& bytes) {
    auto request = engine::AssetPackage::LoadRawFile(BundleAssetLoader::KeyToPath(path));
    // A load that could not start returns null here, not a wrapper that reports failure, so
    // callers must check the pointer.
    if (!request) return nullptr;
    // On failure the caller's bytes keep what they held. They are copied before the request is
    // moved into the wrapper.
    if (request->succeeded()) bytes = request->bytes();
    return Wrap(std::move(request));
}

LoadRequestPtr PackageUIAssets::LoadRawFileAsync(const std::string& path) {
    auto request = engine::AssetPackage::LoadRawFileAsync(BundleAssetLoader::KeyToPath(path));
    if (!request) return nullptr;
    return Wrap(std::move(request));
}

}  // namespace ui
