#pragma once
// A horizontal scroll view that shows one page at a time: pages from a
// callback, a snap after each drag (by flick speed or by distance), an
// endless loop with wrap-around copies and automatic advance, and a row of
// page dots whose selected dot follows the page.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/scroll_rect.h"
#include "engine/ui_tree_dump.h"
#include "engine/vector.h"

namespace engine {
class Animation;
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

struct PageCell {
    int dataIndex = 0;  // 1-based
    engine::ObjectRef<engine::GameObject> gameObject;
    engine::ObjectRef<engine::RectTransform> rect;
};

struct ViewPoint {
    engine::ObjectRef<engine::GameObject> point;
    engine::ObjectRef<engine::GameObject> selectPoint;
    engine::ObjectRef<engine::GameObject> unSelectPoint;
    engine::ObjectRef<engine::Animation> pointani;
    bool isaniplaying = false;
};

enum class LoopState : int { Straight = 0, Reverse = 1 };

class PageScrollView : public engine::ScrollRect, public engine::IUITreeDescribed {
public:
    static constexpr float PRECISION = 0.00001f;

    std::function<engine::GameObject*(int)> getCellViewDelegate;
    std::function<void(int)> pageIndexChangedDelegate;
    bool loop = true;
    int pageCount = 0;
    int pageIndex = 0;
    float gap = 0.5f;
    float lastPos = 0;
    int lastIndex = 0;
    bool isDraging = false;
    std::vector<PageCell> cells;
    float scrollSize = 0;
    float curTime = 0;
    std::vector<ViewPoint> pointList;
    bool onePageMode = false;
    LoopState loopSate = LoopState::Straight;
    float velocityTh = 50;
    float duration = 0.5f;
    float cellHeight = 0;
    float cellWidth = 0;
    float padding = 10;
    float animTime = 3;
    // The object whose transform parents the dots.
    engine::ObjectRef<engine::GameObject> pointParent;
    engine::ObjectRef<engine::GameObject> pointImage;
    bool isCanReverseLoop = false;
    Bounds viewBoundsAtStart{};
    engine::Vector2 pointerStartLocalCursor{}, m_localCursor{};

    void Reload();
    void Clear();
    void GotoIndex(int index, float time);
    void TweenPosition(float pos, float time);
    void LightPoint(int index, const std::string& animation);
    void OnValueChange(engine::Vector2 p);
    void GetCellViewIndexAtPosition(float x);
    void ChangePageIndex(int num);
    void ResetPos(int first, int second);
    void CorrectPosition();
    void MoveComplete() {}
    bool CanAutoMove() const;
    bool tweenPlaying() const { return tween_.exists && tween_.playing; }

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void Step(float unscaledDeltaTime) override;

    std::string UIKind() const override { return "PageScrollView"; }
    void DescribeUI(nlohmann::json& node) const override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int L() const { return loop ? 1 : 0; }
    void PlaceInSlot(PageCell& cell, int slot);
    void SetPageActive(PageCell& cell, bool active);
    void CreatePoints(int n);
    void SelectPoint(int j);
    void SetPointState(ViewPoint& p, bool s);
    void StepTween(float dt);

    // The one reusable snap tween of the horizontal normalized position.
    struct PositionTween {
        bool exists = false;
        bool playing = false;
        float from = 0, to = 0, time = 0, elapsed = 0;
    } tween_;
};
