#pragma once
// A sprite atlas asset: a named set of sprites packed together.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/renderer.h"

namespace engine {

class SpriteAtlas {
public:
    explicit SpriteAtlas(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void Add(std::shared_ptr<const Sprite> sprite) {
        if (sprite) sprites_[sprite->name()] = std::move(sprite);
    }
    // Null for a name it does not hold.
    std::shared_ptr<const Sprite> GetSprite(const std::string& name) const {
        auto it = sprites_.find(name);
        return it == sprites_.end() ? nullptr : it->second;
    }
    int spriteCount() const { return static_cast<int>(sprites_.size()); }

private:
    std::string name_;
    std::map<std::string, std::shared_ptr<const Sprite>> sprites_;
};

class Object;

// Late binding of atlases: a sprite whose atlas is not loaded asks for it by
// tag, and whoever handles the requests delivers the atlas asset (or null).
class SpriteAtlasManager {
public:
    using Deliver = std::function<void(Object* atlas)>;
    using Handler = std::function<void(const std::string& tag, Deliver deliver)>;
    static void SetAtlasRequested(Handler handler) { Requested() = std::move(handler); }
    static bool HasAtlasRequestedHandler() { return static_cast<bool>(Requested()); }
    // False, delivering nothing, when no handler is registered.
    static bool RequestAtlas(const std::string& tag, Deliver deliver) {
        if (!Requested()) return false;
        Requested()(tag, std::move(deliver));
        return true;
    }

private:
    static Handler& Requested() {
        static Handler handler;
        return handler;
    }
};

}  // namespace engine
