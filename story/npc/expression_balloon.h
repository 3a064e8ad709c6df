#pragma once
// An animated expression (a legacy animation, a particle effect or both) shown
// beside a dialog portrait (2-D, replayed after each play and a pause) or in a
// character's balloon (3-D). Its owner disposes it when the expression goes.
// Main thread.

#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/vector.h"
#include "story/npc/expression_config_manager.h"

namespace engine {
class Animation;
class GameObject;
class ParticleSystem;
class RectTransform;
class Transform;
}  // namespace engine
namespace AssetBundleMgr {
class AssetRequestHandle;
}
namespace Core::Manager {
class ICancel;
}

namespace story {

enum class ExpressionType : int32_t { Unknown = 0, ParticleAndAnimation = 1, OnlyParticle = 2, OnlyAnimation = 3 };

class ExpressionBalloon {
public:
    ExpressionBalloon(std::string name, AssetBundleMgr::AssetRequestHandle* handle, ExpressionType type,
                      engine::GameObject* object, engine::Animation* animation, engine::ParticleSystem* particleSystem);
    ~ExpressionBalloon();
    ExpressionBalloon(const ExpressionBalloon&) = delete;
    ExpressionBalloon& operator=(const ExpressionBalloon&) = delete;

    // Beside a portrait: parent is the bubble's holder on the dialog stage.
    void ShowExpression(engine::RectTransform* parent, const std::string& speakerPath, engine::Vector2 bubblePosition);
    // In a balloon (or, without one, beside it; the balloon's image and stem hidden).
    void Show3DExpression(engine::RectTransform* parent, engine::RectTransform* stem, bool hasBalloon);
    float GetDuration() const;
    void Dispose();

    std::string Name;
    ExpressionType type() const { return _type; }
    engine::GameObject* object() const { return _object.get(); }
    float intervalTime() const { return _intervalTime; }
    const ExpressionBubbleData& bubbleData() const { return _expressionBubbleData; }

private:
    ExpressionType _type;
    engine::ObjectRef<engine::GameObject> _object;
    engine::Animation* _animation;
    engine::ParticleSystem* _particleSystem;
    float _intervalTime = 1.8f;
    engine::Vector2 _expressionPosition{};
    ExpressionBubbleData _expressionBubbleData;
    std::shared_ptr<Core::Manager::ICancel> _timeRepeater;
    AssetBundleMgr::AssetRequestHandle* _assetRequestHandle;
};

class ExpressionBalloonManager {
public:
    static constexpr const char* Expression2DPath = "Assets/ArtAssetBuild/Bubble2D/";
    static constexpr const char* Expression3DPath = "Assets/ArtAssetBuild/Bubble3D/";

    static std::unique_ptr<ExpressionBalloon> ShowExpression(const std::string& name, engine::RectTransform* parent,
                                                             const std::string& speakerPath,
                                                             engine::Vector2 bubblePosition);
    static std::unique_ptr<ExpressionBalloon> Show3DExpression(const std::string& name, engine::RectTransform* parent,
                                                               engine::RectTransform* stem, bool hasBalloon);
    static std::unique_ptr<ExpressionBalloon> Create2DExpression(const std::string& name);
    static std::unique_ptr<ExpressionBalloon> Create3DExpression(const std::string& name);

private:
    static std::unique_ptr<ExpressionBalloon> CreateExpression(const std::string& name, const std::string& key);
};

}  // namespace story
