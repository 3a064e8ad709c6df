/*
 * Keeps the three hooks in function-local statics, built on first use and so ready even for calls
 * made during static initialisation. The getters lend raw pointers owned by those statics, so a
 * pointer must not be kept across a later Set or Reset.
 */
#include "ui/framework/ui_hooks.h"

namespace ui {

namespace {
std::shared_ptr<IUIAssetLoader>& Loader() {
    static std::shared_ptr<IUIAssetLoader> l;
    return l;
}
std::function<void(int32_t)>& Sound() {
    static std::function<void(int32_t)> s;
    return s;
}
std::shared_ptr<IUIStoryWorld>& World() {
    static std::shared_ptr<IUIStoryWorld> w;
    return w;
}
}  // namespace

void UIHooks::SetAssetLoader(std::shared_ptr<IUIAssetLoader> loader) { Loader() = std::move(loader); }
IUIAssetLoader* UIHooks::assets() { return Loader().get(); }
void UIHooks::SetSoundPlayer(std::function<void(int32_t)> play) { Sound() = std::move(play); }
void UIHooks::PlaySoundEffect(int32_t audioId) {
    // Calling an empty std::function would throw, so an uninstalled player is skipped here.
    if (audioId != 0 && Sound()) Sound()(audioId);
}
void UIHooks::SetStoryWorld(std::shared_ptr<IUIStoryWorld> world) { World() = std::move(world); }
IUIStoryWorld* UIHooks::storyWorld() { return World().get(); }
void UIHooks::Reset() {
    Loader().reset();
    Sound() = nullptr;
    World().reset();
}

}  // namespace ui
