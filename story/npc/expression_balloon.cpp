/*
 * Loads an expression effect by name, wraps the instantiated copy in an ExpressionBalloon and
 * places it under a UI holder. The manager's Show functions do both steps and hand the balloon to
 * the caller as a unique_ptr. Which components the copy contains decides its type, and the type
 * then steers scaling, playback and duration. The 2D path takes its position from the expression
 * configuration and replays the effect on a timer, while the 3D path uses fixed positions and
 * starts no timer. Asset handle, copy and timer are given up together in Dispose.
 */
#include "story/npc/expression_balloon.h"

#include "content/requests/asset_request_handle.h"
#include "engine/animation.h"
#include "engine/asset_package.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/log_console.h"
#include "engine/particle_system.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "runtime/core/time_manager.h"

namespace story {

// Takes over the asset handle and the object; the animation and particle system are found on that
// object or its children, so they last no longer than it does.
ExpressionBalloon::ExpressionBalloon(std::string name, AssetBundleMgr::AssetRequestHandle* handle, ExpressionType type,
                                     engine::GameObject* object, engine::Animation* animation,
                                     engine::ParticleSystem* particleSystem)
    : Name(std::move(name)),
      _type(type),
      _object(object),
      _animation(animation),
      _particleSystem(particleSystem),
      _assetRequestHandle(handle) {}

ExpressionBalloon::~ExpressionBalloon() { Dispose(); }

// Both configuration records are looked up before the early return, so they are filled even when
// there is nothing to place.
void ExpressionBalloon::ShowExpression(engine::RectTransform* parent, const std::string& speakerPath,
                                       engine::Vector2 bubblePosition) {
    ExpressionConfigManager& config = ExpressionConfigManager::Shared();
    _expressionPosition = config.GetExpressionPosition(speakerPath);
    _expressionBubbleData = config.GetExpressionBubbleData(Name);
    engine::GameObject* object = _object.get();
    if (_type == ExpressionType::Unknown || object == nullptr || parent == nullptr) return;
    engine::Transform* holder = parent->transform();
    object->transform()->SetParent(holder, true);
    _intervalTime = _expressionBubbleData.Interval;
    // A zero position means "use the default"; the comparison allows for rounding, so lengths
    // below 0.00001 count as zero.
    if ((bubblePosition - engine::Vector2::zero()).sqrMagnitude() < 1e-10f) bubblePosition = {120, 100};
    // It is the holder, not the effect, that changes its place among its siblings.
    if (_expressionBubbleData.Level != 0)
        holder->SetAsFirstSibling();
    else
        holder->SetAsLastSibling();
    float x;
    // The holder's current x tells the side, so it must be read before SetAnchoredPosition
    // replaces it. With the default 120 and a configured x of 10, the right side gives 120 + 10 +
    // 160 = 290 and the left -170 - 10 - 120 = -300. Only the left side can be turned round.
    if (parent->anchoredPosition.x < 0) {
        if (_expressionBubbleData.Flip == 1)
            holder->SetLocalRotation(holder->localRotation() * engine::Quaternion::Euler(0, 180, 0));
        x = -170 - _expressionPosition.x - bubblePosition.x;
    } else {
        x = bubblePosition.x + _expressionPosition.x + 160;
    }
    parent->SetAnchoredPosition({x, bubblePosition.y + _expressionPosition.y});
    if (auto* rect = object->GetComponent<engine::RectTransform>()) {
        rect->SetAnchoredPosition({0, 0});
        rect->SetLocalPosition({rect->localPosition().x, rect->localPosition().y, 0});
    } else {
        object->transform()->SetLocalPosition({0, 0, 0});
    }
    // An effect made of particles alone keeps the scale it has.
    if (_type != ExpressionType::OnlyParticle) object->transform()->SetLocalScale({1, 1, 1});
    // The timer holds a reference to the object rather than to this balloon, and checks it each
    // time, so a destroyed object is simply skipped. Switching off and on again restarts the
    // effect; a length of 1.5 with an interval of 2 gives a period of 3.5.
    engine::ObjectRef<engine::GameObject> copy = _object;
    _timeRepeater = Core::Manager::TimeManager::Instance()->repeater(GetDuration() + _intervalTime, [copy] {
        if (engine::GameObject* o = copy.get()) {
            o->SetActive(false);
            o->SetActive(true);
        }
    });
}

void ExpressionBalloon::Show3DExpression(engine::RectTransform* parent, engine::RectTransform* stem, bool hasBalloon) {
    engine::GameObject* object = _object.get();
    if (object == nullptr || parent == nullptr) return;
    engine::Transform* holder = parent->transform();
    // Old children go before the new object is attached, or it would be destroyed along with them.
    // Counting down keeps the remaining indices valid whether or not a child leaves the list at
    // once.
    for (int i = holder->childCount() - 1; i >= 0; --i) engine::Object::Destroy(holder->GetChild(i)->gameObject());
    object->transform()->SetParent(holder, true);
    if (_type == ExpressionType::ParticleAndAnimation || _type == ExpressionType::OnlyAnimation)
        object->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    auto* rect = object->GetComponent<engine::RectTransform>();
    if (hasBalloon) {
        if (rect) rect->SetAnchoredPosition({0, 0});
        object->transform()->SetLocalPosition(rect ? engine::Vector3{rect->localPosition().x, rect->localPosition().y, 0}
                                                   : engine::Vector3{0, 0, 0});
    } else {
        if (rect)
            rect->SetAnchoredPosition({-75, 0});
        else
            object->transform()->SetLocalPosition({-75, 0, object->transform()->localPosition().z});
        // Without a balloon just the holder's image is disabled, not its object, because the
        // effect is now a child of it and would vanish too.
        if (auto* image = parent->gameObject()->GetComponent<engine::Image>()) image->SetEnabled(false);
        if (stem) stem->gameObject()->SetActive(false);
    }
    if (_type == ExpressionType::OnlyParticle && _particleSystem) _particleSystem->Play();
}

// With both components present the animation decides, and only its first state counts: states of
// 1.2 and 3 give 1.2. A missing component or an empty state list gives 0, which leaves the
// interval alone as the replay period.
float ExpressionBalloon::GetDuration() const {
    switch (_type) {
        case ExpressionType::ParticleAndAnimation:
        case ExpressionType::OnlyAnimation:
            return _animation && !_animation->states().empty() ? _animation->states().front().length : 0;
        case ExpressionType::OnlyParticle: return _particleSystem ? _particleSystem->main.duration : 0;
        case ExpressionType::Unknown: break;
    }
    return 0;
}

void ExpressionBalloon::Dispose() {
    if (_assetRequestHandle) AssetBundleMgr::AssetRequestHandle::Release(_assetRequestHandle);
    if (engine::GameObject* o = _object.get()) engine::Object::Destroy(o);
    // With the reference cleared, a later Show call finds no object and returns early.
    _object = {};
    if (_timeRepeater) _timeRepeater->cancel();
    _timeRepeater.reset();
}

// Returns null when loading failed. Otherwise the caller has to keep the result for as long as the
// expression should be seen, because dropping it runs the destructor, which destroys the object.
std::unique_ptr<ExpressionBalloon> ExpressionBalloonManager::ShowExpression(const std::string& name,
                                                                            engine::RectTransform* parent,
                                                                            const std::string& speakerPath,
                                                                            engine::Vector2 bubblePosition) {
    auto made = Create2DExpression(name);
    if (made) made->ShowExpression(parent, speakerPath, bubblePosition);
    return made;
}

std::unique_ptr<ExpressionBalloon> ExpressionBalloonManager::Show3DExpression(const std::string& name,
                                                                              engine::RectTransform* parent,
                                                                              engine::RectTransform* stem,
                                                                              bool hasBalloon) {
    auto made = Create3DExpression(name);
    if (made) made->Show3DExpression(parent, stem, hasBalloon);
    return made;
}

std::unique_ptr<ExpressionBalloon> ExpressionBalloonManager::Create2DExpression(const std::string& name) {
    return CreateExpression(name, Expression2DPath + name);
}

std::unique_ptr<ExpressionBalloon> ExpressionBalloonManager::Create3DExpression(const std::string& name) {
    return CreateExpression(name, Expression3DPath + name);
}

// Expects the request to be finished as soon as Load returns; one still pending is treated like a
// failure, with the handle released and a warning written.
std::unique_ptr<ExpressionBalloon> ExpressionBalloonManager::CreateExpression(const std::string& name,
                                                                             const std::string& key) {
    AssetBundleMgr::AssetRequestHandle* handle = AssetBundleMgr::AssetRequestHandle::Load(key);
    const engine::AssetRequestPtr request = handle ? handle->Request() : nullptr;
    if (!request || !request->isDone() || !request->succeeded()) {
        if (handle) AssetBundleMgr::AssetRequestHandle::Release(handle);
        engine::LogConsole::Write(engine::LogType::Warning, "当前气泡资源加载失败! 请检查: " + name);
        return nullptr;
    }
    // An asset that is not a game object leaves the copy null and the type Unknown. The result is
    // still a balloon that holds the handle, not null, and showing it places nothing.
    auto* prefab = dynamic_cast<engine::GameObject*>(request->asset());
    engine::GameObject* copy = prefab ? engine::Instantiate(prefab, nullptr) : nullptr;
    engine::Animation* animation = copy ? copy->GetComponentInChildren<engine::Animation>(true) : nullptr;
    engine::ParticleSystem* particles = copy ? copy->GetComponentInChildren<engine::ParticleSystem>(true) : nullptr;
    ExpressionType type = animation && particles ? ExpressionType::ParticleAndAnimation
                          : particles            ? ExpressionType::OnlyParticle
                          : animation            ? ExpressionType::OnlyAnimation
                                                 : ExpressionType::Unknown;
    return std::make_unique<ExpressionBalloon>(name, handle, type, copy, animation, particles);
}

}  // namespace story
