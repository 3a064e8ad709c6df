#pragma once
// The user interface's event system: finds what lies under a screen point by
// asking every active raycaster component, and (with a TouchInputModule on
// an active object) turns each frame's touches into pointer and drag events
// on the handler interfaces below. RectRaycaster stands in for drawn widgets
// as screen rectangles; GraphicRaycaster finds the graphics of a canvas.

#include <functional>
#include <map>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/vector.h"

namespace engine {

class Camera;

struct PointerEventData {
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    Vector2 position{};
    Vector2 pressPosition{};
    Vector2 delta{};
    int pointerId = 0;
    InputButton button = InputButton::Left;
    GameObject* pointerEnter = nullptr;
    GameObject* pointerPress = nullptr;
    GameObject* rawPointerPress = nullptr;
    GameObject* pointerDrag = nullptr;
    GameObject* pointerCurrentRaycast = nullptr;
    const Camera* pressEventCamera = nullptr;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    float clickTime = 0;
    int clickCount = 0;
};

struct RaycastResult {
    GameObject* gameObject = nullptr;
};

// --- handlers: components that take pointer events ---
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

// Delivery of one event kind to an object or up its hierarchy.
struct ExecuteEvents {
    // Calls f on every enabled component of go implementing H; whether any did.
    template <class H>
    static bool Execute(GameObject* go, const std::function<void(H&)>& f);
    // The first object from go up through its parents with a handler of H.
    template <class H>
    static GameObject* GetEventHandler(GameObject* go);
    // Execute on GetEventHandler(go); returns that object or null.
    template <class H>
    static GameObject* ExecuteHierarchy(GameObject* go, const std::function<void(H&)>& f);
};

class BaseRaycaster : public Component {
public:
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) = 0;
    // Raycasters of higher priority are asked first.
    virtual int sortOrderPriority() const { return 0; }
};

class EventSystem : public Component {
public:
    // The first enabled event system on an active object, or null.
    static EventSystem* current();
    // Clears the list, then asks every active raycaster in search order
    // (higher sortOrderPriority first).
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& raycastResults) const;
    // Whether the touch with that finger id (or, for -1, the mouse pointer)
    // is over a UI object: what the raycasters find at its place this frame.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // Pixels a pointer moves before a drag begins.
    int pixelDragThreshold = 10;
};

// Screen rectangles (pixels, half-open) that catch pointers.
class RectRaycaster : public BaseRaycaster {
public:
    std::vector<Rect> rects;
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;
};

// On a canvas: its active graphics that catch touches and contain the point,
// topmost (drawn last: later in the hierarchy) first. A CanvasGroup with
// blocksRaycasts off hides its subtree.
class GraphicRaycaster : public BaseRaycaster {
public:
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;
    int sortOrderPriority() const override;
};

// Turns the frame's touches (engine::Input) into pointer events, one pointer
// per finger: enter/exit as the finger moves over objects, down, up, click
// (released over the object pressed), potential drag, begin drag past the
// event system's threshold, drag and end drag. Needs an EventSystem.
class TouchInputModule : public Component {
public:
    // After the behaviours' Update: what a touch does is seen by them in the
    // next frame, a whole frame after the previous one.
    int executionOrder() const override { return 1000; }
    // Processes the current touches (Update does this every frame).
    void Process();

protected:
    void Update() override { Process(); }
    void OnDisable() override;

private:
    void Press(PointerEventData& p);
    void Release(PointerEventData& p);
    void Move(PointerEventData& p);
    void HandleEnterExit(PointerEventData& p, GameObject* target);
    std::map<int, PointerEventData> pointers_;
    // Every object the pointers point at, so that objects removed since the
    // last frame are dropped instead of read.
    std::vector<ObjectRef<GameObject>> tracked_;
};

}  // namespace engine

#include "engine/game_object.h"

namespace engine {

template <class H>
bool ExecuteEvents::Execute(GameObject* go, const std::function<void(H&)>& f) {
    if (!go || !go->activeInHierarchy()) return false;
    bool any = false;
    for (Component* c : go->GetAllComponents()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(c)) {
            f(*h);
            any = true;
        }
    }
    return any;
}

template <class H>
GameObject* ExecuteEvents::GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (Component* c : t->gameObject()->GetAllComponents())
            if (c->isActiveAndEnabled() && dynamic_cast<H*>(c)) return t->gameObject();
    }
    return nullptr;
}

template <class H>
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* go, const std::function<void(H&)>& f) {
    GameObject* h = GetEventHandler<H>(go);
    if (h) Execute<H>(h, f);
    return h;
}

}  // namespace engine
