#pragma once
// Flights of collected goal items: when the view replays a goal change, a
// pooled goal-icon object flies from the item's board position to its goal
// icon in the goal panel (or to the move counter), with scale and rotation
// tweens on it and on its inner icon, a sound on arrival and the caller's
// callback at the end. Each goal kind has a built-in style; a replayed level
// skips the flights and only runs the callbacks. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/object.h"
#include "engine/tween.h"
#include "engine/vector.h"

namespace engine {
class GameObject;
}

namespace Core {

enum class CollectType : int32_t { None = 0, Obstacle = 1, Move = 2, Curve = 3 };

struct CollectObstacleStruct;

class TargetCollectData {
public:
    using Vector3 = engine::Vector3;
    using PathFn = std::function<std::vector<Vector3>(Vector3 start, Vector3 end)>;
    // Returns the inner icon.
    using InitFn = std::function<engine::GameObject*(engine::GameObject* itemGo, CollectObstacleStruct& data)>;
    using AniFn = std::function<void(engine::GameObject* itemGo, engine::GameObject* targetGo,
                                     const std::vector<Vector3>& path, const CollectObstacleStruct& data,
                                     std::function<void()> done)>;

    CollectType collectType = CollectType::None;
    bool endPosType = false;
    Vector3 itemGoStartScale{1, 1, 1};
    Vector3 targetGoStartScale{1, 1, 1};
    Vector3 itemGoDoTweenEndScale{1, 1, 1};
    float itemGoScaleTime = 0;
    Vector3 targetGoDoTweenFirstScale{1.25f, 1.25f, 1};
    Vector3 targetGoDoTweenSecondScale{1, 1, 1};
    Vector3 targetGoDoTweenFirstRotate{0, 0, 2};
    Vector3 targetGoDoTweenSecondRotate{0, 0, 0};
    Vector3 offsetStartPos{0, 0, 0};
    float offsetTime = 0;
    float moveAddTime = 0.2f;
    int32_t midType = 1;
    int32_t audioResID = 0;
    PathFn GetPathPos;
    InitFn InitCallBack;
    AniFn AniCallBack;
};

struct CollectObstacleStruct {
    int32_t id = 0;     // the goal kind (TargetDataId)
    int32_t index = 0;  // the goal's slot in the goal panel
    int32_t level = 0;  // kind-specific: windmill level, balloon colour, pocket-watch number
    engine::Vector3 startPos{};
    engine::Vector3 endPos{};
    float moveTime = 0;
    const TargetCollectData* data = nullptr;
};

class AllCollectData {
public:
    static const std::map<int32_t, TargetCollectData>& config();
    static const TargetCollectData* GetTargetCollectData(int32_t id);
    static bool IsNeedLoad() { return false; }
    static void Init() {}
};

class CollectTargetManager {
public:
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;
    static constexpr float LimitValueX = 3.0f;
    static constexpr float LimitValueY = 1.6f;

    // The goal panel as the scripts hand it over ("targetsGoInfo"[i]["targetGo"], "stepTextGo").
    struct LeftView {
        std::vector<engine::GameObject*> targetsGo;
        engine::GameObject* stepTextGo = nullptr;
    };

    static CollectTargetManager& Instance();
    static void ResetForTests();

    void initData(const LeftView& leftView);
    void destroy();
    bool IsOnCollect() const { return onCollectTag != 0; }
    bool IsInited() const { return inited; }
    void collectTarget(bool isInRecovery, CollectObstacleStruct data, std::function<void()> callback);

    std::vector<Vector3> getBazierPath(Vector3 start, Vector3 end, int32_t midType) const;
    Vector3 getMidPos(Vector3 s, Vector3 e) const;
    Vector3 getColletionMidPos(Vector3 s, Vector3 e) const;
    static void GetSecondBezierPath(Vector3 start, Vector3 control, Vector3 end, int32_t segNum,
                                    std::vector<Vector3>& out);
    static Vector3 getSecondBezierPos(float t, Vector3 p0, Vector3 p1, Vector3 p2);

    static void CollectObstacleDoTween(engine::GameObject* itemGo, engine::GameObject* targetGo,
                                       const std::vector<Vector3>& path, const CollectObstacleStruct& data,
                                       std::function<void()> done);
    static void CollectCommonPathDoTween(engine::GameObject* itemGo, engine::GameObject* targetGo,
                                         const std::vector<Vector3>& path, const CollectObstacleStruct& data,
                                         std::function<void()> done);
    static void CollectMoveDoTween(engine::GameObject* itemGo, engine::GameObject* targetGo,
                                   const std::vector<Vector3>& path, const CollectObstacleStruct& data,
                                   std::function<void()> done);

    // Files a tween under the flight of the object, so that destroy can stop it.
    void track(engine::GameObject* itemGo, const engine::TweenPtr& tween);
    // The number of objects flying for a goal id.
    size_t flyingCount(int32_t id) const;
    // Flights that reached their goal icon (or the move counter) since the
    // panel was bound; refused and dropped flights are not among them.
    int32_t landedCount() const { return landed_; }

    // Plays a sound on arrival (the audio service installs it); none: silent.
    static inline std::function<void(int32_t audioId)> playSoundEffect;

    Vector2 limit{LimitValueX, LimitValueY};
    engine::ObjectRef<engine::GameObject> effectRoot;
    std::vector<engine::ObjectRef<engine::GameObject>> targetGos;
    engine::ObjectRef<engine::GameObject> stepTextGo;
    int32_t onCollectTag = 0;
    bool inited = false;

private:
    struct Flight {
        engine::ObjectRef<engine::GameObject> obj;
        std::vector<engine::TweenPtr> tweens;
    };
    Flight* find(int32_t id, const engine::GameObject* obj);
    bool unregister(int32_t id, const engine::GameObject* obj);

    int32_t landed_ = 0;
    // goal id -> objects under way (by address; the flight keeps a checked reference)
    std::map<int32_t, std::map<const engine::GameObject*, Flight>> inCollectTargets;
};

}  // namespace Core
