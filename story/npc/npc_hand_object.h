#pragma once
// The props a character holds: a cache of prop instances by prop id, the
// four actions (fade in, fade out, shown and hidden by the prop's own
// script), the bones "Dummy001" (left hand), "Dummy002" (right hand) and
// "Dummy003" (spare), and the alpha fade of a prop's material.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/asset_package.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "tables/character_tables.h"

namespace AssetBundleMgr {
class AssetRequestPack;
}

namespace story {

enum class HandObjectActionType : int32_t { FadeIn = 0, FadeOut = 1, ScriptShow = 3, ScriptHide = 4 };

struct HandObjectParam {
    int32_t NpcName = 0;  // the character id
    int32_t HandObjId = 0;
    int32_t ActionType = 0;  // a HandObjectActionType, as the scripts send it
    bool IsImmediately = false;
};

// On every prop model; kinds that play a closing animation override
// showEndHandle and call its callback once it ends. A kind with no closing
// of its own is done at once: the holder lets the prop go only in that
// callback.
class HandObjectBase : public engine::Component {
public:
    virtual void showStart() {}
    virtual void showEnd() {}
    virtual void showEndHandle(std::function<void()> finishCallBack) {
        if (finishCallBack) finishCallBack();
    }
    void callFunction(const std::string& name);
    void effectStart() { SetEffect(effect, true); }
    void effectEnd() { SetEffect(effect, false); }
    void effect2Start() { SetEffect(effect2, true); }
    void effect2End() { SetEffect(effect2, false); }
    // The trigger of the prop's animator, in lower case.
    void triggerAction(const std::string& name);

    engine::ObjectRef<engine::GameObject> effect;
    engine::ObjectRef<engine::GameObject> effect2;

protected:
    // Switches a scene object of the prop on or off; nothing when it is gone.
    static void SetEffect(const engine::ObjectRef<engine::GameObject>& e, bool on);
};

// Registers "HandObjectBase" and the prop kinds for the stored prop templates.
void RegisterNpcComponentKinds();

namespace ModelAnimationFunction {
inline constexpr const char* AlphaValue = "_AlphaValue";
// Fades the first renderer's material alpha; finishCallBack runs when the
// fade ends, at once when immediately or when there is nothing to fade.
void Fade(engine::GameObject* go, float duration, bool isImmediately, bool fadeIn, std::function<void()> finishCallBack);
}  // namespace ModelAnimationFunction

class NpcHandObject {
public:
    class NpcHandCache {
    public:
        bool InitCache(const std::string& location, AssetBundleMgr::AssetRequestPack* assetRequestPack);
        void Dispose();
        engine::GameObject* Instance() const { return _instance.get(); }
        const std::string& Err() const { return _error; }
        bool IsValid() const { return _assetRequest && _assetRequest->isDone() && _assetRequest->succeeded(); }

    private:
        engine::ObjectRef<engine::GameObject> _instance;
        engine::AssetRequestPtr _assetRequest;
        std::string _error;
    };

    NpcHandObject(engine::Transform* root, const tables::HandObjectIndex* rows);
    virtual ~NpcHandObject();
    NpcHandObject(const NpcHandObject&) = delete;
    NpcHandObject& operator=(const NpcHandObject&) = delete;

    // One request; false (logged with the prop id) for an action outside the
    // enumeration, which changes nothing.
    bool SetupHandObject4Cache(const HandObjectParam& param, AssetBundleMgr::AssetRequestPack* assetRequestPack);
    HandObjectBase* HomeNpcGetHandObject(int32_t handId) const;
    engine::GameObject* HeldObject(int32_t handId) const;
    bool Contains(int32_t handId) const { return _handId2CacheMap.count(handId) != 0; }
    virtual engine::Transform* HomeNpcGetBoneByType(int32_t type);
    void Show() { SetAlpha(1); }
    void Hide() { SetAlpha(0); }
    void ClearHandObjectHandle();
    virtual void Dispose();
    // Instances still in the scene, held or fading out.
    int32_t LiveInstances() const;

private:
    using CachePtr = std::shared_ptr<NpcHandCache>;
    void InitializeHand();
    void SetAlpha(float alpha);
    CachePtr Take(int32_t handId);
    // Keeps a cache that is no longer held until its fade or closing ends.
    std::function<void()> DisposeLater(const CachePtr& cache);

    // Bones by their objects: a transform carries no lifetime of its own.
    static engine::Transform* Of(const engine::ObjectRef<engine::GameObject>& go) {
        return go ? go.get()->transform() : nullptr;
    }
    engine::ObjectRef<engine::GameObject> _root;
    engine::ObjectRef<engine::GameObject> _rightHand, _leftHand, _TmpHand;
    bool _handInitialized = false;
    std::unordered_map<int32_t, size_t> _handId2CacheMap;
    std::vector<CachePtr> _handCaches;
    std::vector<CachePtr> _leaving;
    const tables::HandObjectIndex* _rows;
};

}  // namespace story
