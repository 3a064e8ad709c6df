#pragma once
// What the UI framework needs of the layers that install it: the content
// loaders (templates, sprites, atlases and raw files by asset path), the
// sound effects, and the story world's characters. Each is an interface the
// owning layer installs; until then loads fail (their completions get none)
// and sounds and character fades do nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Sprite;
class SpriteAtlas;
}  // namespace engine

namespace ui {

// A request of the content loaders; Release lets the loader drop what only
// the request held. Results follow the asset package: 1 is success.
class ILoadRequest {
public:
    virtual ~ILoadRequest() = default;
    virtual void Release() = 0;
    virtual bool isDone() const = 0;
    virtual int32_t status() const = 0;
    virtual int32_t result() const = 0;
    virtual std::string error() const = 0;
};
using LoadRequestPtr = std::shared_ptr<ILoadRequest>;

using SpritePtr = std::shared_ptr<const engine::Sprite>;
using AtlasPtr = std::shared_ptr<const engine::SpriteAtlas>;
using SpriteDone = std::function<void(SpritePtr, LoadRequestPtr)>;
using AtlasDone = std::function<void(AtlasPtr, LoadRequestPtr)>;
// Instance (none when the load failed) and request.
using PrefabDone = std::function<void(engine::GameObject*, LoadRequestPtr)>;

class IUIAssetLoader {
public:
    virtual ~IUIAssetLoader() = default;
    // Whether the asset package lists the path among its assets.
    virtual bool IsKnownAsset(const std::string& path) = 0;
    // A typed sprite load, completed later on the main thread.
    virtual LoadRequestPtr LoadSpriteAsync(const std::string& path, SpriteDone done) = 0;
    // Completed (done called) before it returns.
    virtual LoadRequestPtr LoadSpriteSync(const std::string& path, SpriteDone done) = 0;
    virtual LoadRequestPtr LoadAtlasAsync(const std::string& atlasName, AtlasDone done) = 0;
    // The atlas's sprite of that name (none when the atlas did not load).
    virtual LoadRequestPtr LoadAtlasSpriteAsync(const std::string& atlasName, const std::string& spriteName,
                                                SpriteDone done) = 0;
    // Object templates; with instantiate the completion gets a new instance
    // named like the template.
    virtual LoadRequestPtr LoadPrefabAsync(const std::string& path, bool instantiate, PrefabDone done) = 0;
    virtual LoadRequestPtr LoadPrefabSync(const std::string& path, bool instantiate, PrefabDone done) = 0;
    // A raw file of the asset package; the bytes are the request's when it
    // succeeded. Null when the loader cannot start the request.
    virtual LoadRequestPtr LoadRawFileSync(const std::string& path, std::vector<uint8_t>& bytes) = 0;
    virtual LoadRequestPtr LoadRawFileAsync(const std::string& path) = 0;
};

// The story world's character manager, as screens hide and show characters.
class INpcControllerManager {
public:
    virtual ~INpcControllerManager() = default;
    virtual void DisappearAllNpc(float seconds) = 0;
    virtual void AppearAllNpc(float seconds) = 0;
};

// The running story world; none when no story world is loaded.
class IUIStoryWorld {
public:
    virtual ~IUIStoryWorld() = default;
    // The current world's character manager, or null (no world, or none).
    virtual INpcControllerManager* NpcControllerManager() = 0;
};

struct UIHooks {
    static void SetAssetLoader(std::shared_ptr<IUIAssetLoader> loader);
    // Null when none is installed.
    static IUIAssetLoader* assets();
    // Plays a sound effect id (AudioManager.playSoundEffect); 0 is never passed.
    static void SetSoundPlayer(std::function<void(int32_t)> play);
    static void PlaySoundEffect(int32_t audioId);
    static void SetStoryWorld(std::shared_ptr<IUIStoryWorld> world);
    static IUIStoryWorld* storyWorld();
    // Every hook back to none.
    static void Reset();
};

}  // namespace ui
