/*
 * Runs the selection of a building from tap to removal. Reload first disposes of the previous
 * selection, then regroups the building's children under a temporary animated root, clones one
 * renderer as the outline and announces the selection by event. Dispose undoes this in reverse:
 * the clone goes first, then the children return to the building. The remembered last object is
 * what tells a second tap on the same building from a tap on another.
 */
#include "ui/effects/building_out_line.h"

#include <string_view>

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/renderer.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"

namespace {
constexpr uint32_t kShowBuildingProsperity = 12700;
constexpr uint32_t kHideBuildingProsperity = 12701;

// The clone shares the original's parent. By the time Reload calls this, a former direct child of
// the building sits under AniRoot, so its clone bounces along with it.
engine::GameObject* CloneBeside(engine::GameObject* original) {
    engine::Transform* parent = original->transform()->parent();
    engine::GameObject* clone = engine::Instantiate(original, parent);
    clone->transform()->SetPosition(original->transform()->position());
    clone->transform()->SetRotation(original->transform()->rotation());
    return clone;
}
}  // namespace

void BuildingOutLine::Init(AnimationClip clip) {
    _spriteMat = std::make_shared<engine::Material>(engine::Shader::Find("Custom/BlinkOutLine"));
    _spriteMat->renderQueue = 5000;
    _spriteMat->SetFloat("_BlinkSpeed", 5);
    _furnitureScale = std::move(clip);
    _furnitureScale.legacy = true;
}

void BuildingOutLine::Reload(home::InstanceObject& instance) {
    // Passing true keeps _lastObject, which the comparison below needs to recognise a second tap.
    Dispose(true);
    engine::GameObject* building = instance.Instance();
    if (building == nullptr) return;
    if (_lastObject.get() == building) {
        // Forgetting the building makes a third tap select it again.
        _lastObject = nullptr;
        return;
    }
    _lastObject = building;

    engine::GameObject* root = engine::GameObject::Create("AniRoot");
    root->transform()->SetParent(building->transform(), false);
    _aniRoot = root;
    auto* anim = root->AddComponent<engine::Animation>();
    anim->AddClip(_furnitureScale.name, _furnitureScale.length);
    anim->playAutomatically = false;
    _animation = anim;
    // The list is taken before any child moves, and it includes the new root, which must not
    // become its own parent.
    std::vector<engine::Transform*> children = building->transform()->children();
    for (engine::Transform* c : children)
        if (c != root->transform()) c->SetParent(root->transform(), false);
    anim->Play(_furnitureScale.name);

    // Only the first qualifying renderer gets an outline. A mesh whose name starts with "eff" is
    // passed over and the search goes on.
    for (engine::Renderer* r : building->GetComponentsInChildren<engine::Renderer>(false)) {
        if (!r->isActiveAndEnabled()) continue;
        if (dynamic_cast<engine::MeshRenderer*>(r) != nullptr) {
            if (std::string_view(r->gameObject()->name()).starts_with("eff")) continue;
            engine::GameObject* clone = CloneBeside(r->gameObject());
            _cloneSprite = clone;
            engine::Material* m = clone->GetComponent<engine::MeshRenderer>()->material();
            m->shader = engine::Shader::Find("Custom/BlinkOutLine");
            m->renderQueue = 5000;
            m->SetFloat("_StartTime", engine::Time::time());
            _isMesh = _active = true;
            break;
        }
        if (dynamic_cast<engine::SpriteRenderer*>(r) != nullptr) {
            _mat = _spriteMat;
            engine::GameObject* clone = CloneBeside(r->gameObject());
            _cloneSprite = clone;
            auto* sr = clone->GetComponent<engine::SpriteRenderer>();
            sr->SetSharedMaterial(_spriteMat);
            // The start time goes to the clone's own material, so the shared _spriteMat stays free
            // of per-selection values.
            sr->material()->SetFloat("_StartTime", engine::Time::time());
            _isSprite = _active = true;
            break;
        }
    }

    // This is sent even when no renderer qualified for an outline; only the one excluded config id
    // suppresses it.
    if (home::Utility::UnpackObjectIdToConfigObjectId(instance.Data().data.objectId) != kNoProsperityConfigId)
        Core::Event::EventManager::Instance()->DispatchEvent(kShowBuildingProsperity, &instance);
}

void BuildingOutLine::RestoreChildren() {
    engine::GameObject* root = _aniRoot.get();
    if (root == nullptr) return;
    engine::Transform* parent = root->transform()->parent();
    std::vector<engine::Transform*> children = root->transform()->children();
    // Passing false keeps local transforms, so a scale the clip has left on the root is not baked
    // into the children. They must leave before the root is destroyed, or they would go with it.
    for (engine::Transform* c : children) c->SetParent(parent, false);
    engine::Object::DestroyImmediate(root);
    _aniRoot = nullptr;
    _animation = nullptr;
}

void BuildingOutLine::Dispose(bool doubleClick) {
    // Remembered because _active is cleared before the later check that decides on the hide event.
    const bool wasActive = _active;
    if (wasActive) {
        _mat = nullptr;
        _active = _isMesh = _isSprite = false;
        // Destroyed before RestoreChildren runs; otherwise the clone would be handed back to the
        // building as an extra child.
        if (engine::GameObject* clone = _cloneSprite.get()) engine::Object::DestroyImmediate(clone);
        _cloneSprite = nullptr;
    }
    // A selection without an outline still gives its children back.
    RestoreChildren();
    if (!wasActive) return;
    if (!doubleClick) _lastObject = nullptr;
    Core::Event::EventManager::Instance()->DispatchEvent(kHideBuildingProsperity);
}
