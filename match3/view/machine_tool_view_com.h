#pragma once
// Views shaped by the item's direction and size: the machine tool's track,
// the mat stretched over a rectangle of cells, the magnet facing its next cell.

#include <cstdint>

#include "engine/animator.h"
#include "engine/vector.h"
#include "match3/core/row_col.h"
#include "match3/view/init_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

class MachineToolViewCom : public InitViewCom {
public:
    static constexpr float CellSize = 0.8f;

    void initView(const ViewDatabases& data) override;
    // type 1 a middle piece, 2 the end piece.
    void SetGoTransform(int32_t type, engine::Transform* t, Dir dir, int32_t index);

    engine::GameObject* trackRootGo = nullptr;
    engine::GameObject* track1Go = nullptr;
    engine::GameObject* track2Go = nullptr;
};

class MachineToolChangeLevelViewCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;
};

class MatViewCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;

    engine::SpriteRenderer* matMain = nullptr;
    engine::Vector2 sizeFinetuning{}, positionOffset{}, matRing01Offset{}, sizeStep{};
};

class MagnetViewCom : public engine::Component {
public:
    void SetRotation(RowCol current, RowCol next);
    void PlayClick();
    void PlayShake();
    void PlayMove();
    void PlayMoveEndShake();

    SpritePtr up, down, left, right;
    engine::SpriteRenderer* currentRender = nullptr;
    engine::Animator* ani = nullptr;
    engine::GameObject* effect = nullptr;
    engine::GameObject* front = nullptr;

private:
    // One of four names by the sprite shown (down, up, right, left); null for another sprite.
    const char* byFacing(const char* down, const char* up, const char* right, const char* left) const;
};

}  // namespace Core
