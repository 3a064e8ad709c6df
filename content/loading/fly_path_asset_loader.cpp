/*
 * Hands FlyPathControl a loader function that asks BundleAssetLoader for a key and answers through
 * the done callback. The answer may come inside the request call or later, so two shared values,
 * the held request and an answered flag, cover both cases. A result that cannot be read still
 * calls done, with an empty any.
 */
#include "content/loading/fly_path_asset_loader.h"

#include <any>
#include <functional>
#include <memory>

#include "content/loading/bundle_asset_loader.h"
#include "engine/asset_bundle.h"
#include "engine/asset_package.h"
#include "engine/log_console.h"
#include "runtime/motion/fly_path_asset.h"
#include "runtime/motion/fly_path_control.h"

namespace AssetBundleMgr {

void FlyPathAssetLoader::Install() {
    Core::FlyPathControl::SetAssetLoader([](const std::string& key, std::function<void(std::any)> done) {
        // The package completes only a request someone holds: this one is
        // held until it has answered.
        auto held = std::make_shared<engine::AssetRequestPtr>();
        auto answered = std::make_shared<bool>(false);
        engine::AssetRequestPtr request = BundleAssetLoader::LoadAssetAsync(
            key, kAssetKind, [key, done, held, answered](engine::Object* loaded, const engine::AssetRequestPtr& r) {
                Core::FlyPathAssetPtr curve;
                if (const auto* asset = dynamic_cast<const engine::Asset*>(loaded)) {
                    std::string why;
                    curve = Core::FlyPathAsset::FromJson(asset->text(), &why);
                    if (!curve)
                        engine::LogConsole::Write(engine::LogType::Error, "fly path " + key + " is not a curve: " + why);
                }
                // The curve is kept parsed; the package's copy goes back.
                if (r) r->Release();
                *answered = true;
                held->reset();
                done(curve ? std::any(curve) : std::any());
            });
        // Skipped when the callback already ran inside LoadAssetAsync: its reset is past, so
        // nothing would let go of a request stored now.
        if (!*answered) *held = std::move(request);
    });
}

}  // namespace AssetBundleMgr
