#pragma once
// The view's clip executors, one per view clip kind: each finds the clip's
// node below the view's object and calls the item view component there with
// values of the item's view data, at once or after the clip's start time (as
// a clip action bound to the view). The logic clip kinds have no executor.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "match3/core/action_clip_enum.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Core {

class ActionClipTableCache;
class View;
class ViewDatabases;

class IViewExecClip {
public:
    virtual ~IViewExecClip() = default;
    virtual void Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& data) = 0;
};

class ViewExecClipSystem {
public:
    // Nothing when the view skips timed clips (StopPlayLineOrNoFirstTimeClip)
    // and this one has a start or a length, or when the kind has no executor.
    static void Exec(View* view, const ActionClipTableCache& clip, const ViewDatabases& data);
    // Installs an executor (the clip kinds of other components); replaces one of the same kind.
    static void Add(ActionClipEnum kind, std::unique_ptr<IViewExecClip> executor);
    static bool Has(ActionClipEnum kind);

private:
    static std::unordered_map<int32_t, std::unique_ptr<IViewExecClip>>& executors();
};

class ClipViewUtility {
public:
    // The node below the object by name or "/"-separated path, else the object's own transform.
    static engine::Transform* FindNode(engine::GameObject* go, const std::string& nodeName);
    // The clip's first node (the root when the clip names none).
    static engine::Transform* FirstNode(View* view, const ActionClipTableCache& clip);
};

}  // namespace Core
