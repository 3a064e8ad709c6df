/*
 * Turns an item's level, size and direction into child objects, sprite sizes, positions and
 * angles. The initView methods read their values from ViewDatabases by key and stop early when one
 * they need is missing. MagnetViewCom is driven by direct calls instead: SetRotation picks a
 * sprite, and the click and move-end animations are later chosen by the sprite then shown, so the
 * facing has to be set before they play.
 */
#include "match3/view/machine_tool_view_com.h"

#include <vector>

#include "engine/instantiate.h"
#include "match3/core/view_databases.h"

namespace Core {

// Rebuilds the track from nothing on each call. The old pieces go before the values are read, so a
// missing level or direction leaves the track empty. Level 3 gives two copies of track1Go and then
// one of track2Go; level 0 gives none.
void MachineToolViewCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("MachineToolViewCom");
    if (trackRootGo == nullptr) return;
    engine::Transform* root = trackRootGo->transform();
    // Runs from the last child down because detaching a child shortens the list being walked.
    for (int32_t i = root->childCount() - 1; i >= 0; --i) {
        engine::GameObject* child = root->GetChild(i)->gameObject();
        child->transform()->SetParent(nullptr);  // gone from the track at once
        engine::Object::Destroy(child);
    }
    int32_t level = 0;
    Dir dir = Dir::None;
    if (!data.TryGetValue(ViewDatabasesKey::Level, level) || !data.TryGetValue(ViewDatabasesKey::Dir, dir)) return;
    for (int32_t i = 1; i <= level; ++i) {
        const bool last = i == level;
        engine::GameObject* piece = engine::Instantiate(last ? track2Go : track1Go, root);
        if (piece == nullptr) continue;
        SetGoTransform(last ? 2 : 1, piece->transform(), dir, i);
        // A copy of an inactive template starts inactive, so it is switched on once it is in
        // place.
        piece->SetActive(true);
    }
}

// Puts a piece index cells away from the root: Dir::Left with index 3 gives x = -2.4. The
// templates' child order matters: a middle piece has its vertical part at 0 and its horizontal
// part at 1, an end piece has top, bottom, left and right at 0 to 3.
void MachineToolViewCom::SetGoTransform(int32_t type, engine::Transform* t, Dir dir, int32_t index) {
    if (t == nullptr) return;
    const float d = CellSize * static_cast<float>(index);
    int32_t child = -1;  // of the end piece
    switch (dir) {
        case Dir::Top: t->SetLocalPosition({0, d, 0}), child = 0; break;
        case Dir::Bottom: t->SetLocalPosition({0, -d, 0}), child = 1; break;
        case Dir::Left: t->SetLocalPosition({-d, 0, 0}), child = 2; break;
        case Dir::Right: t->SetLocalPosition({d, 0, 0}), child = 3; break;
        default: return;
    }
    auto show = [t](int32_t i, bool on) {
        if (engine::Transform* c = t->GetChild(i)) c->gameObject()->SetActive(on);
    };
    if (type == 1) {
        const bool vertical = dir == Dir::Top || dir == Dir::Bottom;
        show(0, vertical);
        show(1, !vertical);
    } else if (type == 2) {
        for (int32_t i = 0; i < 4; ++i) show(i, i == child);
    }
}

// Hides the leading children so that the last level ones remain: 5 children at level 2 hide 0, 1
// and 2. Nothing is switched back on here, so a later, higher level does not bring hidden children
// back. A level above the child count makes off negative and hides nothing.
void MachineToolChangeLevelViewCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("MachineToolChangeLevelViewCom");
    int32_t level = 0;
    if (!data.TryGetValue(ViewDatabasesKey::Level, level)) return;
    engine::Transform* t = transform();
    const int32_t off = t->childCount() - level;
    for (int32_t i = 0; i < off && i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(false);
}

// All five values must be present before anything changes. Sizes are set first, in the unturned
// frame; an unknown direction then leaves the position and angle as they were.
void MatViewCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("MatViewCom");
    int32_t w = 0, h = 0;
    Dir dir = Dir::None;
    float x = 0, y = 0;
    if (!data.TryGetValue(ViewDatabasesKey::MatWidth, w) || !data.TryGetValue(ViewDatabasesKey::MatHeight, h) ||
        !data.TryGetValue(ViewDatabasesKey::MatDir, dir) || !data.TryGetValue(ViewDatabasesKey::MatX, x) ||
        !data.TryGetValue(ViewDatabasesKey::MatY, y))
        return;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    if (engine::Transform* ring = transform()->Find("Mat_Ring_01")) {
        // The ring's height follows the mat's: with sizeStep.y 0.8 and height 2 it is 1.6 - 0.6 =
        // 1.0.
        ring->SetLocalPosition({matRing01Offset.x + sizeStep.y * fw, matRing01Offset.y, 0});
        if (auto* r = ring->gameObject()->GetComponent<engine::SpriteRenderer>())
            r->size = {0.15f, sizeStep.y * fh - 0.4f - 0.2f};
    }
    if (matMain != nullptr) matMain->size = {sizeStep.x * (sizeFinetuning.x + fw), sizeStep.y * (sizeFinetuning.y + fh)};
    float angle = 0;
    engine::Vector3 at{};
    // Left and Right turn the mat a quarter, so its width runs along y and the position shifts by
    // sizeStep.y * width to make up for it. Width 3 at step 0.8 shifts by 2.4.
    switch (dir) {
        case Dir::Top: angle = 180, at = {x + positionOffset.x + 0.8f, y - positionOffset.y, 0}; break;
        case Dir::Bottom: angle = 0, at = {x + positionOffset.x, y + positionOffset.y, 0}; break;
        case Dir::Left: angle = -90, at = {x - positionOffset.x, y - positionOffset.y + sizeStep.y * fw, 0}; break;
        case Dir::Right: angle = 90, at = {x + positionOffset.x, y + positionOffset.y - sizeStep.y * fw, 0}; break;
        default: return;
    }
    transform()->SetLocalEulerAngles({0, 0, angle});
    transform()->SetLocalPosition(at);
}

// Compares the two cells: from (4,5), the next cell (4,4) shows right at -90, (3,5) shows down at
// 180 and (4,6) shows left at 90. A higher row or a diagonal falls through to up at 0, and the
// same cell counts as left.
void MagnetViewCom::SetRotation(RowCol current, RowCol next) {
    ViewComUsage::Report("MagnetViewCom");
    if (currentRender == nullptr) return;
    currentRender->sprite = up;
    float angle = 0;
    if (next.row == current.row) {
        if (next.col < current.col)
            currentRender->sprite = right, angle = -90;
        else
            currentRender->sprite = left, angle = 90;
    } else if (next.row < current.row && next.col == current.col) {
        currentRender->sprite = down, angle = 180;
    }
    transform()->SetEulerAngles({0, 0, angle});
}

// The shown sprite is the only record of the facing. Comparison runs down, up, right, left, so if
// two fields share a sprite the earlier one wins.
const char* MagnetViewCom::byFacing(const char* d, const char* u, const char* r, const char* l) const {
    if (currentRender == nullptr) return nullptr;
    const SpritePtr& s = currentRender->sprite;
    if (s == down) return d;
    if (s == up) return u;
    if (s == right) return r;
    if (s == left) return l;
    return nullptr;
}

void MagnetViewCom::PlayClick() {
    const char* state = byFacing("MagnetClickDown", "MagnetClickUp", "MagnetClickRight", "MagnetClickLeft");
    if (state != nullptr && ani != nullptr) ani->Play(state, -1, 0);
}

void MagnetViewCom::PlayShake() {
    if (ani != nullptr) ani->Play("MagnetShake", -1, 0);
}

// Swaps front for effect while the magnet moves; PlayMoveEndShake swaps them back, even when it
// has no animation to play.
void MagnetViewCom::PlayMove() {
    SetActive(effect, true);
    SetActive(front, false);
}

void MagnetViewCom::PlayMoveEndShake() {
    const char* state = byFacing("MagnetMoveDown", "MagnetMoveUp", "MagnetMoveRight", "MagnetMoveLeft");
    if (state != nullptr && ani != nullptr) ani->Play(state, -1, 0);
    SetActive(effect, false);
    SetActive(front, true);
}

}  // namespace Core
