#pragma once
// The screen-space bubbles that follow a story character: a speech balloon
// with text, a thought balloon with a picture, an expression balloon and an
// ellipsis. The Lua side decides which to show; a balloon pops up on `talk`,
// keeps its body over the character and inside its allowed area every frame,
// points its stem at the character, and fades out on `quit`. Positions are in
// canvas units from the balloon rectangle's lower-left corner. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/vector.h"

namespace engine {
class Camera;
class GameObject;
class Image;
class RectTransform;
class Sprite;
class Text;
class Transform;
}  // namespace engine
namespace Core::Manager {
class ICancel;
}

namespace story {

class ExpressionBalloon;

// Where a stem goes and which way it faces.
struct BalloonStem {
    engine::Vector2 position;
    engine::Vector3 scale;
};

// What every Balloon kind shares, whatever its content.
class BalloonBase : public engine::Component {
public:
    BalloonBase();
    ~BalloonBase() override;

    // Authored parts: the body and the stem, anchored at the balloon's lower-left corner.
    engine::RectTransform* main = nullptr;
    engine::RectTransform* stem = nullptr;
    float duration = 0.3f;
    float balloonHeight = 1.5f;

    // Takes the character's balloon height (1.5 while it is not loaded).
    void init(int32_t npcId);
    virtual void quit(std::function<void()> onFinish) = 0;
    void LateUpdate() override;

    // The allowed area as `talk` adapts it, and as the body's centre may use it.
    const std::vector<engine::Vector2>& poly() const { return poly_; }

    // The authored polygon for a canvas of width `width` against the scaler's
    // reference width: points 0, 1, 6 and 7 scale, the others move outwards.
    static std::vector<engine::Vector2> AdaptPoly(std::span<const engine::Vector2> authored, float width,
                                                  float referenceWidth);
    // Each point pulled inwards by halfSize and moved by center.
    static std::vector<engine::Vector2> ShrinkPoly(std::span<const engine::Vector2> poly, engine::Vector2 halfSize,
                                                   engine::Vector2 center);
    // pos when inside the area, else where the line from center leaves it.
    static engine::Vector2 KeepInArea(std::span<const engine::Vector2> poly, engine::Vector2 center,
                                      engine::Vector2 pos);

protected:
    // Steps shared by `talk`: the rectangles, camera, target and offset, and
    // the allowed area adapted from the authored polygon.
    void prepare(engine::Transform* target, engine::Vector2 offset);
    void handlePoly(engine::Vector2 halfSize);
    virtual engine::Vector2 adjustOffset() const;
    // The head point in canvas units.
    virtual engine::Vector2 headPoint() const;
    virtual void setMainPos();
    virtual void setStemPos(engine::Vector2 pos, engine::Vector2 handle, engine::Vector2 head);
    engine::Vector2 ToCanvas(engine::Vector3 world) const;
    void fadeOut(std::vector<engine::Component*> graphics, std::function<void()> onFinish);
    void replaceSequence(engine::SequencePtr s);
    // The pop-in: the stem grows from nothing in 0.3 s, and 0.15 s later the
    // body does too, shown, with afterShown run then.
    void popStemAndBody(std::function<void()> afterShown = {});
    engine::Transform* target() const;

    int32_t npcId_ = 0;
    engine::ObjectRef<engine::GameObject> target_;
    engine::Camera* camera_ = nullptr;
    engine::RectTransform* thisRect_ = nullptr;
    engine::Vector2 offset_{};
    engine::Vector2 cameraSize_{};
    engine::Vector2 center_{};
    engine::Vector2 halfSize_{};
    bool _isRootNull = true;
    std::vector<engine::Vector2> authoredPoly_;
    bool authoredTaken_ = false;
    std::vector<engine::Vector2> poly_;
    engine::SequencePtr sequence_;
    std::shared_ptr<Core::Manager::ICancel> popTimer_;
};

// A balloon whose `talk` shows content of type T.
template <class T>
class Balloon : public BalloonBase {
public:
    virtual void talk(const T& content, engine::Transform* target, engine::Vector2 offset, float childDuration,
                      bool showLeft, bool isShock) = 0;
};

class BalloonText : public Balloon<std::string> {
public:
    static constexpr float kMaxWidth = 350;

    engine::Text* text = nullptr;
    engine::Image* commonImage = nullptr;
    engine::Image* shockImage = nullptr;

    void talk(const std::string& sentence, engine::Transform* target, engine::Vector2 offset, float childDuration,
              bool showLeft, bool isShock) override;
    void quit(std::function<void()> onFinish) override;
    void LateUpdate() override;

    // The stem for a body wanted at pos and placed at handle.
    static BalloonStem StemFor(engine::Vector2 pos, engine::Vector2 handle, engine::Vector2 bodySize,
                               float stemYOffset, bool showLeft);
    // The body centre's offset from the head point.
    static engine::Vector2 TextOffset(engine::Vector2 base, engine::Vector2 bodySize, bool showLeft);
    bool waitingForWidth() const { return waitingForWidth_; }

protected:
    engine::Vector2 adjustOffset() const override;
    void setStemPos(engine::Vector2 pos, engine::Vector2 handle, engine::Vector2 head) override;

private:
    void finishRect();
    bool showLeft_ = false;
    float stemYOffset_ = 0;
    bool waitingForWidth_ = false;
    int waitFrame_ = 0;
};

class BalloonSprite : public Balloon<std::shared_ptr<const engine::Sprite>> {
public:
    engine::Image* image = nullptr;

    void talk(const std::shared_ptr<const engine::Sprite>& sprite, engine::Transform* target, engine::Vector2 offset,
              float childDuration, bool showLeft, bool isShock) override;
    void quit(std::function<void()> onFinish) override;
    // A fifth of the way from 130 units above the head point to the body.
    static engine::Vector2 StemFor(engine::Vector2 handle, engine::Vector2 head);

protected:
    void setStemPos(engine::Vector2 pos, engine::Vector2 handle, engine::Vector2 head) override;
};

class BalloonExpression : public Balloon<std::string> {
public:
    static constexpr const char* kLuanma = "Eff_head_luanma";
    // The expression's parent inside the body.
    engine::RectTransform* showTransform = nullptr;

    BalloonExpression();
    ~BalloonExpression() override;
    void talk(const std::string& name, engine::Transform* target, engine::Vector2 offset, float childDuration,
              bool showLeft, bool isShock) override;
    void quit(std::function<void()> onFinish) override;
    void SetShowBalloon(bool show) { isShowBalloon = show; }
    // Whether the expression shows inside the balloon's body (set in the template).
    bool isShowBalloon = true;
    ExpressionBalloon* expression() const { return _expression.get(); }

    // The body's offset from the head point, and the stem between them.
    static engine::Vector2 OffsetFor(const std::string& name);
    static engine::Vector2 StemFor(const std::string& name, engine::Vector2 handle, engine::Vector2 head);

protected:
    engine::Vector2 headPoint() const override;
    void setMainPos() override;
    void setStemPos(engine::Vector2 pos, engine::Vector2 handle, engine::Vector2 head) override;

private:
    void popAni();
    std::string name_;
    engine::Vector3 _expressionOffset{0, 1.3f, 0};
    std::unique_ptr<ExpressionBalloon> _expression;
    mutable engine::ObjectRef<engine::GameObject> pelvis_;
};

// Not a Balloon: no allowed area and no stem.
class BalloonEllipsis : public engine::Component {
public:
    ~BalloonEllipsis() override;
    engine::RectTransform* main = nullptr;
    float duration = 0.3f;

    void talk(engine::Transform* target, engine::Vector2 offset, float childDuration);
    void quit(std::function<void()> onFinish);
    void LateUpdate() override;

private:
    engine::ObjectRef<engine::GameObject> target_;
    engine::Camera* camera_ = nullptr;
    engine::Vector2 _cameraSize{};
    engine::Vector3 _ellipsisOffset{0, 0.5f, 0};
    float _balloonHeight = 1.5f;
    engine::SequencePtr sequence_;
    mutable engine::ObjectRef<engine::GameObject> pelvis_;
};

// The pelvis bone under the target's child "root", or null.
engine::Transform* FindBalloonPelvis(engine::Transform* target);

}  // namespace story
