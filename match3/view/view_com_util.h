#pragma once
// Small helpers shared by the item view components: null-safe switches of
// template objects and sprites, the colour range, the usage hook and the
// bounds-checked read of a sprite list by an index from level data.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/game_object.h"
#include "engine/renderer.h"

namespace Core {

using SpritePtr = std::shared_ptr<const engine::Sprite>;
using SpriteList = std::vector<SpritePtr>;

// Told once per component call with the component's kind; null by default. A
// robot that plays sample levels can count which kinds a level used.
using ViewComUsageHook = void (*)(std::string_view kind);
struct ViewComUsage {
    static inline ViewComUsageHook hook = nullptr;
    static void Report(std::string_view kind) {
        if (hook != nullptr) hook(kind);
    }
};

inline void SetActive(engine::GameObject* go, bool active) {
    if (go != nullptr) go->SetActive(active);
}
inline bool IsActive(const engine::GameObject* go) { return go != nullptr && go->activeSelf(); }

inline void ShowSprite(engine::SpriteRenderer* r, SpritePtr sprite) {
    if (r != nullptr) r->sprite = std::move(sprite);
}
// The sprite renderer on an object, null without object or renderer.
inline engine::SpriteRenderer* SpriteRendererOf(const engine::GameObject* go) {
    return go != nullptr ? go->GetComponent<engine::SpriteRenderer>() : nullptr;
}

// The pieces a component shows after a call. Applying it sets every piece
// once to its final state, so a piece that stays shown is not switched off
// and on again (and a steady input switches nothing).
class ShownSet {
public:
    void add(engine::GameObject* go) {
        if (go != nullptr && n_ < kMax) items_[n_++] = go;
    }
    bool has(const engine::GameObject* go) const {
        for (int i = 0; i < n_; ++i)
            if (items_[i] == go) return true;
        return false;
    }
    template <class Objects>
    void apply(const Objects& all) const {
        for (engine::GameObject* go : all) SetActive(go, has(go));
    }
    void apply(std::initializer_list<engine::GameObject*> all) const {
        for (engine::GameObject* go : all) SetActive(go, has(go));
    }

private:
    static constexpr int kMax = 16;
    engine::GameObject* items_[kMax] = {};
    int n_ = 0;
};

// Colours from view data are kept within None..ColorButterFly.
inline int32_t ClampColor(int32_t color) { return color < 0 ? 0 : (color > 7 ? 7 : color); }

// The list entry at an index from level data; an index outside the list is
// logged under the component's name and gives false.
bool SpriteAt(const SpriteList& list, int32_t index, std::string_view who, SpritePtr& out);

}  // namespace Core
