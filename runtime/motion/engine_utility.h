#pragma once
// Small operations over scene objects shared by the core and the scripts:
// finding objects and components by name or path, walking and clearing
// trees, 2D vector angles, layer changes, picking, particle and legacy
// animation shortcuts. Main thread only.

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/transform.h"
#include "engine/vector.h"

namespace engine {
class Animation;
struct AnimationState;
}  // namespace engine

namespace Engine {

template <class P>
concept PointLike = requires(const P& p) {
    { p.x } -> std::convertible_to<float>;
    { p.y } -> std::convertible_to<float>;
};

class Utility {
public:
    using GameObject = engine::GameObject;
    using Transform = engine::Transform;

    // Local time as 100 ns ticks since 1 January of year 1.
    static double TimeStamp();
    // "/root/child/.../node"; empty for none.
    static std::string GetNodeFullPath(const Transform* transform);

    static Transform* FindChild(const Transform* parent, std::string_view childName);
    static Transform* FindChild(const GameObject* parent, std::string_view childName);
    static Transform* FindChildByPath(const Transform* parent, std::string_view path);
    // First segment by the global find of active objects, the rest as children.
    static GameObject* FindByPath(std::string_view path);
    static Transform* FindChildRecursive(const Transform* parent, std::string_view childName);
    // Depth-first, pre-order below parent (parent itself excluded).
    static GameObject* DFSFindObject(const Transform* parent, std::string_view name);
    // DFSFindObject, logging an error when nothing is found.
    static GameObject* GetSceneObject(std::string_view name, const Transform* findTrans);

    template <class T>
    static T* GetComponent(const GameObject* obj) {
        return obj ? obj->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* AddComponent(GameObject* obj) {
        return obj ? obj->AddComponent<T>() : nullptr;
    }
    // On the object and its active descendants.
    template <class T>
    static std::vector<T*> GetComponents(const GameObject* obj) {
        return obj ? obj->GetComponentsInChildren<T>(false) : std::vector<T*>{};
    }
    template <class T>
    static std::vector<T*> GetComponentsWithInactive(const GameObject* obj) {
        return obj ? obj->GetComponentsInChildren<T>(true) : std::vector<T*>{};
    }
    // The component of the child at childPath below the object; logs and
    // returns null for a missing object or an empty path.
    template <class T>
    static T* GetComponentByPath(const GameObject* obj, std::string_view childPath) {
        Transform* child = ResolveChildPath(obj, childPath);
        return child ? child->gameObject()->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* GetComponentByPath(const engine::Component* comp, std::string_view childPath) {
        return GetComponentByPath<T>(comp ? comp->gameObject() : nullptr, childPath);
    }

    static std::vector<GameObject*> GetAllSceneObjectsInScene(bool includeInactive);
    template <class T>
    static std::vector<T*> GetComponentsInScene(bool includeInactive) {
        std::vector<T*> out;
        for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
            auto part = GetComponentsInScene<T>(includeInactive, engine::SceneManager::GetSceneAt(i));
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
    template <class T>
    static std::vector<T*> GetComponentsInScene(bool includeInactive, engine::Scene scene) {
        std::vector<T*> out;
        if (!scene.IsValid()) return out;
        for (GameObject* root : scene.GetRootGameObjects()) {
            if (!includeInactive && !root->activeInHierarchy()) continue;
            for (T* c : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
        }
        return out;
    }

    static bool isNullObject(const engine::Object* obj) { return !obj || obj->destroyRequested(); }
    template <class T>
    static bool isNullObject(const engine::ObjectRef<T>& ref) {
        return !ref || ref.get()->destroyRequested();
    }

    static void TravelNodeTree(Transform* root, const std::function<void(Transform*)>& callback);
    static void RemoveAllChild(GameObject* obj);
    static void SetParent(Transform* child, Transform* parent, bool worldPositionStays = false);

    static float Dot(float x1, float y1, float x2, float y2) { return x1 * x2 + y1 * y2; }
    static float pDistanceSQ(float fromX, float fromY, float toX, float toY);
    // Unsigned degrees; 0 when either vector has no length.
    static float Angle(float fromX, float fromY, float toX, float toY);
    static float SignedAngle(float fromX, float fromY, float toX, float toY);
    template <PointLike P>
    static float SignedAngle(const P& from, const P& to) {
        return SignedAngle(from.x, from.y, to.x, to.y);
    }
    // Dot product of the normalised vectors; a vector of length 0.00001 or
    // less counts as zero.
    static float NormalizeDot(float x1, float y1, float x2, float y2);
    template <PointLike P>
    static float NormalizeDot(const P& p1, const P& p2) {
        return NormalizeDot(p1.x, p1.y, p2.x, p2.y);
    }

    static bool IsNoCapUILayer(int layer);
    static void ChangeLayer(Transform* transform, std::string_view layerName, bool includeChildren = true);
    // False (nothing changed, children not visited) when it already has the layer.
    static bool ChangeLayer(Transform* transform, int layer, bool includeChildren = true);

    static void SetEnable2DCollider(bool enable);
    // Adds "ClickFurniture" and "Role" to the 2D pickable layers.
    static void SetPickableLayer();
    static GameObject* GetCurrentFirstPickedUIElement();
    static GameObject* GetCurrentPickedObject();

    static engine::AnimationState* GetAnimationState(engine::Animation* animation, std::string_view name);
    static engine::AnimationState* GetAnimationCurrentState(engine::Animation* animation);
    static void PlayParticleSystem(GameObject* obj);
    static void StopParticleSystem(GameObject* obj);

    static bool IsHomeEditor() { return false; }
    static void* EngineEditorLoadTextAtPath(std::string_view) { return nullptr; }
    static void* EngineEditorLoadAssetAtPath(std::string_view) { return nullptr; }
    static void* EngineEditorLoadAssetByGUID(std::string_view) { return nullptr; }
    static void* EngineEditorSetActiveSceneObject(GameObject*) { return nullptr; }
    static void* ShowWXPrivacyTips(int) { return nullptr; }

    // The child at childPath below the object (GetComponentByPath's walk):
    // logs and returns null for a missing object or an empty path.
    static Transform* ResolveChildPath(const GameObject* obj, std::string_view childPath);
};

}  // namespace Engine
