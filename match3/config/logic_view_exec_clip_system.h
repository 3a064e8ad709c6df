#pragma once
// The clip kinds whose handlers run on the logic side when an item's data
// changes (key-frame effects, line force animations, refreshes by type,
// clips on other views of the cell, hidden-board reveals).

#include <array>
#include <functional>

#include "match3/core/action_clip_enum.h"

namespace Core {

class ActionClipTableCache;
class Item;
class ViewDatabases;

class LogicViewExecClipSystem {
public:
    using Handler = std::function<void(Item* item, const ActionClipTableCache& clip, ViewDatabases* viewData)>;
    static bool IsLogicExecClip(const ActionClipTableCache& clip);
    // Runs the handler of the clip's kind; nothing for a kind without one.
    static void ExecLogic(Item* item, const ActionClipTableCache& clip, ViewDatabases* viewData);
    // The effect and view Parts install the handlers of their kinds.
    static void SetHandler(ActionClipEnum kind, Handler handler);

private:
    static std::array<Handler, 62>& handlers();
};

}  // namespace Core
