#pragma once
// The interface kit's content loaders over the asset package, as the game's
// boot installs them (UIHooks::SetAssetLoader): object templates, sprites
// (assets of kind "sprite"), atlases (assets of kind "atlas", whose text is a
// JSON list of the atlas's sprite names) and raw files, each by asset path
// through the load-by-key adapter that checks and logs every outcome.

#include <memory>
#include <string>
#include <vector>

#include "ui/framework/ui_hooks.h"

namespace ui {

class PackageUIAssets final : public IUIAssetLoader {
public:
    bool IsKnownAsset(const std::string& path) override;
    LoadRequestPtr LoadSpriteAsync(const std::string& path, SpriteDone done) override;
    LoadRequestPtr LoadSpriteSync(const std::string& path, SpriteDone done) override;
    LoadRequestPtr LoadAtlasAsync(const std::string& atlasName, AtlasDone done) override;
    LoadRequestPtr LoadAtlasSpriteAsync(const std::string& atlasName, const std::string& spriteName, SpriteDone done) override;
    LoadRequestPtr LoadPrefabAsync(const std::string& path, bool instantiate, PrefabDone done) override;
    LoadRequestPtr LoadPrefabSync(const std::string& path, bool instantiate, PrefabDone done) override;
    LoadRequestPtr LoadRawFileSync(const std::string& path, std::vector<uint8_t>& bytes) override;
    LoadRequestPtr LoadRawFileAsync(const std::string& path) override;
};

}  // namespace ui
