#pragma once
// The board's small scene components: squares and their texts, the chance
// and free-parking squares, building marks, mesh orders, friends' pieces
// and the shield.

#include <string>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/ui_graphics.h"
#include "engine/vector.h"
#include "home/features/ui/monopoly_piece_cat_com.h"

namespace home {

class MonopolyGridTextCom : public engine::Component {
public:
    engine::Text* placeText = nullptr;
    engine::Text* cashText = nullptr;
};

class MonopolyGridCom : public engine::Component {
public:
    GridDir gridDir = GridDir::Top;
    MonopolyGridTextCom* TextCom = nullptr;
    engine::Vector3 customSize{0, 0, 0};
    engine::GameObject* effect = nullptr;

    GridDir GetDir() const { return gridDir; }

protected:
    void Start() override;
};

class MonopolyChanceCom : public engine::Component {
public:
    // Shows or hides every particle system below, and switches its animations.
    void ShowAni(bool on);
};

class MonopolyFreeParkCom : public engine::Component {};

class MonopolyBuildCom : public engine::Component {
public:
    int32_t roomId = 0;
    int32_t buildId = 0;
};

class ChangeMeshOrder : public engine::Component {
public:
    int32_t meshOrder = 0;
    void SetMeshOrder() { Apply(); }

protected:
    void Start() override { Apply(); }

private:
    void Apply();
};

// A friend's piece: nearer pieces (smaller z) draw over farther ones.
class MonopolyFriendPieceCom : public engine::Component {
public:
    engine::SpriteMask* spriteMask = nullptr;
    engine::SpriteRenderer* headRender = nullptr;
    engine::SpriteRenderer* bgRender = nullptr;
    float lastRecordZ = -1;

protected:
    void Update() override;
};

class MonopolyShieldCom : public engine::Component {
public:
    static constexpr float kShieldAppearTime = 0.317f, kVfxTime = 0.67f;
    engine::GameObject* shield = nullptr;
    engine::Animation* shieldAni = nullptr;
    std::string shieldAppear = "shieldAppear", shieldDisappear = "shieldDisappear";

    void PlayAppear() { PlayMonopolyClip(shieldAni, shieldAppear); }
    void PlayerDisappear() { PlayMonopolyClip(shieldAni, shieldDisappear); }
    float ShieldAppearTime() const { return kShieldAppearTime; }
    float VfxTime() const { return kVfxTime; }
};

}  // namespace home
