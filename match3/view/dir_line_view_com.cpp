/*
 * Turns a direction into a look by switching objects, swapping a texture, sprite, animation or
 * skin, or rotating the object. DirPathViewCom::Set calls SetDir once the component has started,
 * and the field-based variants pick their value through DirFields::of. They differ when a
 * direction has no field: the line objects are hidden, the texture, sprite and skin stay as they
 * were, the animation track is left empty, and the rotation returns to zero.
 */
#include "match3/view/dir_line_view_com.h"

namespace Core {

// Returns the field's address, so a null result means there is no such field, while a field left
// unset still yields a pointer to its empty value.
template <class T>
const T* DirFields<T>::of(Dir dir) const {
    switch (dir) {
        case Dir::Left: return &left;
        case Dir::Right: return &right;
        case Dir::Top: return &top;
        case Dir::Bottom: return &bottom;
        case Dir::Left_Top: return &left_top;
        case Dir::Left_Bottom: return &left_bottom;
        case Dir::Right_Top: return &right_top;
        case Dir::Right_Bottom: return &right_bottom;
        case Dir::Top_Left: return &top_left;
        case Dir::Top_Right: return &top_right;
        case Dir::Bottom_Left: return &bottom_left;
        case Dir::Bottom_Right: return &bottom_right;
        default: return nullptr;
    }
}

// The body of of() is visible in this source alone, so a DirFields with a new value type needs its
// own line here or it will not link.
template struct DirFields<engine::GameObject*>;
template struct DirFields<std::shared_ptr<const engine::Texture>>;
template struct DirFields<SpritePtr>;
template struct DirFields<std::string>;

// A corner direction shows the line of the side named first, so Top_Left shows top. A direction
// outside the twelve leaves no line chosen and the assigned ones are hidden.
void DirFourLineViewCom::SetDir(Dir dir) {
    ViewComUsage::Report("DirFourLineViewCom");
    engine::GameObject* shown = nullptr;
    switch (dir) {
        case Dir::Top:
        case Dir::Top_Left:
        case Dir::Top_Right: shown = top; break;
        case Dir::Bottom:
        case Dir::Bottom_Left:
        case Dir::Bottom_Right: shown = bottom; break;
        case Dir::Left:
        case Dir::Left_Top:
        case Dir::Left_Bottom: shown = left; break;
        case Dir::Right:
        case Dir::Right_Top:
        case Dir::Right_Bottom: shown = right; break;
        default: break;
    }
    for (engine::GameObject* go : {left, right, top, bottom}) SetActive(go, go == shown);
}

void DirLineViewCom::SetDir(Dir dir) {
    ViewComUsage::Report("DirLineViewCom");
    // Opposite directions are paired because one object may serve both, such as a horizontal line
    // for Left and Right.
    const struct {
        engine::GameObject* first;
        Dir firstDir;
        engine::GameObject* second;
        Dir secondDir;
    } pairs[] = {{left, Dir::Left, right, Dir::Right},
                 {top, Dir::Top, bottom, Dir::Bottom},
                 {left_top, Dir::Left_Top, bottom_right, Dir::Bottom_Right},
                 {left_bottom, Dir::Left_Bottom, top_right, Dir::Top_Right},
                 {right_top, Dir::Right_Top, bottom_left, Dir::Bottom_Left},
                 {right_bottom, Dir::Right_Bottom, top_left, Dir::Top_Left}};
    for (const auto& p : pairs) {
        // For a shared object and Dir::Right this hides it first, and the second half of the pair
        // shows it again.
        if (p.first != nullptr) p.first->SetActive(dir == p.firstDir);
        if (p.second == nullptr) continue;
        // An object shared by both directions of a pair stays shown for either.
        if (p.second == p.first && p.first->activeSelf()) continue;
        p.second->SetActive(dir == p.secondDir);
    }
}

void DirMaterialLineViewCom::SetDir(Dir dir) {
    ViewComUsage::Report("DirMaterialLineViewCom");
    const auto* texture = of(dir);
    // A field left unset is assigned too and takes the texture away.
    if (texture != nullptr && target != nullptr) target->material()->mainTexture = *texture;
}

void DirSpriteLineViewCom::SetDir(Dir dir) {
    ViewComUsage::Report("DirSpriteLineViewCom");
    const SpritePtr* sprite = of(dir);
    if (sprite != nullptr) ShowSprite(target, *sprite);
}

void DirSpineLineViewCom::SetDir(Dir dir) {
    ViewComUsage::Report("DirSpineLineViewCom");
    if (target == nullptr) return;
    target->SetEnabled(true);
    // Clears track 0 without a blend, so a direction without a field does not keep playing the
    // former animation.
    target->SetEmptyAnimation(0, 0);
    if (const std::string* name = of(dir)) target->SetAnimation(0, *name, true);
    // A mix time of 0 makes the new animation cut in at once instead of blending from the one
    // before.
    if (auto* entry = target->AnimationState().GetCurrent(0)) entry->mixDuration = 0;
    target->AnimationState().timeScale = 1;
}

std::vector<std::string> DirSpineLineViewCom::GetAniName() const {
    // Without a skeleton the list holds one empty name, so it is not empty.
    return target != nullptr ? target->animationNames() : std::vector<std::string>{std::string()};
}

void DirSpineSkinLineViewCom::SetDir(Dir dir) {
    ViewComUsage::Report("DirSpineSkinLineViewCom");
    if (target == nullptr) return;
    if (const std::string* skin = of(dir)) target->SetSkin(*skin);
    // Slots keep their old attachments after a skin change until the setup pose is applied; this
    // also runs when the skin stays the same.
    target->SetToSetupPose();
}

std::vector<std::string> DirSpineSkinLineViewCom::GetAniName() const {
    return target != nullptr ? target->skinNames() : std::vector<std::string>{std::string()};
}

void DirRotationViewCom::SetDir(Dir dir) {
    ViewComUsage::Report("DirRotationViewCom");
    engine::Vector3 e{};
    switch (dir) {
        case Dir::Top: e = toUpVector3; break;
        case Dir::Bottom: e = toDownVector3; break;
        case Dir::Left: e = toLeftVector3; break;
        case Dir::Right: e = toRightVector3; break;
        // Corner directions have no angle of their own and end at zero rotation, not at the
        // previous one.
        default: break;
    }
    transform()->SetLocalEulerAngles(e);
}

}  // namespace Core
