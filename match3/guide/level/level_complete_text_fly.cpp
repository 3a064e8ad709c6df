/*
 * Animates coin images: Start lifts them out of their parent, PlayTransitionEffect fades them in
 * one after another, and PlayFlyAnimation sends each along a curve to a target and hides it there.
 * Both effects set one timer per image and keep it in timers, so that CancelTimers can stop those
 * still waiting. The controller passes each request on to the tools in its list.
 */
#include "match3/guide/level/level_complete_text_fly.h"

#include <string>

#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "engine/tween_shortcuts.h"
#include "engine/ui_graphics.h"
#include "runtime/core/time_manager.h"
#include "runtime/logging/debug.h"

namespace Core {

void LevelCompleteTextFlyTool::Start() {
    for (engine::Image* image : coinEffects) {
        if (image == nullptr) continue;
        engine::Transform* t = image->transform();
        engine::Transform* parent = t->parent();
        // The image moves up to its grandparent, with true keeping its world position. It becomes
        // a root object when there is no grandparent.
        t->SetParent(parent != nullptr ? parent->parent() : nullptr, true);
    }
}

void LevelCompleteTextFlyTool::PlayTransitionEffect() {
    for (size_t i = 0; i < coinEffects.size(); ++i) {
        // The image may be destroyed while the timer waits, so the callback holds an ObjectRef and
        // checks it on firing.
        engine::ObjectRef<engine::Image> image(coinEffects[i]);
        // Delays grow with the index: with an interval of 0.1 and a transitionDelay of 0.5, the
        // third image starts at 0.7. A null entry still uses up its turn.
        timers.push_back(Manager::TimeManager::Instance()->timer(
            interval * static_cast<float>(i) + transitionDelay, [image] {
                // Fully opaque at the end of the fade.
                if (engine::Image* img = image.get()) engine::DOFade(img, 1.0f, FadeSeconds);
            }));
    }
}

// The callback runs once for each finished flight, not once per call: three live images give three
// calls, and an empty list gives none.
void LevelCompleteTextFlyTool::PlayFlyAnimation(engine::Vector3 d, std::function<void()> callback) {
    Debug::Log("++++++++++++++++++++PlayFlyAnimation: " + std::to_string(coinEffects.size()));
    for (size_t i = 0; i < coinEffects.size(); ++i) {
        engine::ObjectRef<engine::Image> image(coinEffects[i]);
        timers.push_back(Manager::TimeManager::Instance()->timer(
            interval * static_cast<float>(i) + transitionDelay, [image, d, callback] {
                engine::Image* img = image.get();
                if (img == nullptr) return;
                engine::Transform* t = img->transform();
                t->SetLocalScale(engine::Vector3(0.85f, 0.85f, 0));
                // Read when the timer fires, so the flight starts from where the image is by then.
                const engine::Vector3 s = t->position();
                img->gameObject()->SetActive(true);
                // The control point has the target's x and lies 48% of the way up or down to it:
                // from y 100 to y 300 it sits at 196. The coin therefore arrives moving
                // vertically.
                const engine::Vector3 c(d.x, s.y + 0.48f * (d.y - s.y), 0);
                std::vector<engine::Vector3> path{s};
                for (const engine::Vector3& p : GetSecondBezierPath(s, c, d, 40)) path.push_back(p);
                engine::ObjectRef<engine::GameObject> go(img->gameObject());
                engine::DOPath(t, path, FlySeconds)->OnComplete([go, callback] {
                    // The object may be gone by the end of the flight; the callback still runs
                    // then.
                    if (engine::GameObject* g = go.get()) g->SetActive(false);
                    if (callback) callback();
                });
            }));
    }
}

// Tweens that have already started are not stopped here, and the timers stay in the list.
void LevelCompleteTextFlyTool::CancelTimers() {
    for (const auto& timer : timers) {
        if (timer) timer->cancel();
    }
}

engine::Vector3 LevelCompleteTextFlyTool::getSecondBezierPos(float t, engine::Vector3 p0, engine::Vector3 p1,
                                                             engine::Vector3 p2) {
    const float u = 1 - t;
    // At t = 0.5 the weights are 0.25, 0.5 and 0.25, so the values 0, 10 and 10 give 7.5.
    auto at = [&](float a, float b, float c) { return u * u * a + 2 * u * t * b + t * t * c; };
    return engine::Vector3(at(p0.x, p1.x, p2.x), at(p0.y, p1.y, p2.y), at(p0.z, p1.z, p2.z));
}

std::vector<engine::Vector3> LevelCompleteTextFlyTool::GetSecondBezierPath(engine::Vector3 p0, engine::Vector3 p1,
                                                                           engine::Vector3 p2, int segments) {
    std::vector<engine::Vector3> out;
    // t starts at 0 and stops one step before 1, so p0 is included and p2 is not; 40 segments end
    // at t = 0.975. Zero segments give an empty path.
    for (int i = 0; i < segments; ++i)
        out.push_back(getSecondBezierPos(static_cast<float>(i) / static_cast<float>(segments), p0, p1, p2));
    return out;
}

void LevelCompleteTextFlyController::PlayTransitionEffect() {
    for (LevelCompleteTextFlyTool* tool : levelCompleteTextFlyList) {
        if (tool != nullptr) tool->PlayTransitionEffect();
    }
}

void LevelCompleteTextFlyController::PlayFlyAnimation(engine::Vector3 destination, std::function<void()> callback) {
    for (LevelCompleteTextFlyTool* tool : levelCompleteTextFlyList) {
        if (tool != nullptr) tool->PlayFlyAnimation(destination, callback);
    }
}

// Only the first tool is counted, including its null images.
int LevelCompleteTextFlyController::GetCoinEffectsLength() const {
    if (levelCompleteTextFlyList.empty() || levelCompleteTextFlyList.front() == nullptr) return 0;
    return static_cast<int>(levelCompleteTextFlyList.front()->coinEffects.size());
}

// Keeps waiting flights from starting, and calling back, after the controller is gone.
void LevelCompleteTextFlyController::OnDestroy() {
    for (LevelCompleteTextFlyTool* tool : levelCompleteTextFlyList) {
        if (tool != nullptr) tool->CancelTimers();
    }
}

}  // namespace Core
