#pragma once
// A placed object's playable attachment for tests: counts its plays and the
// times it was destroyed (destroying its object at once).

#include "engine/game_object.h"
#include "storyworld/attachments/playable_render_attachment.h"

namespace storyworld::testing {

class CountingPlayable : public engine::Component, public IPlayableRenderAttachment {
public:
    void Play(ActionType) override { Play(); }
    void Play() override { ++plays; }
    bool PlayComplete() const override { return false; }
    engine::GameObject* GetObject() const override { return gameObject(); }
    const void* GetParam() const override { return nullptr; }
    void DestroySelf() override {
        ++destroyed;
        engine::Object::DestroyImmediate(gameObject());
    }
    float GetDuration() const override { return 1; }
    static inline int plays = 0, destroyed = 0;
};

}  // namespace storyworld::testing
