#pragma once
// The clip kinds of an item's view track that need the board around the item
// and so run on the logic thread, in logic time: lower items of the covered
// cells for a deal clip on the view, items of the covered cells for a
// hidden-board reveal, straight waves of force animations, refreshes by type,
// and the ring waves of force animations (installed by the effects).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "match3/core/action_clip_enum.h"

namespace Core {

class ActionClipTableCache;
class Item;
class ViewDatabases;

class ILogicExecClip {
public:
    virtual ~ILogicExecClip() = default;
    virtual void Run(Item* item, const ActionClipTableCache& clip, ViewDatabases& userData) = 0;
};

class LogicViewExecClipSystem {
public:
    // Built on first use with the built-in handlers.
    static LogicViewExecClipSystem& Instance();

    // The kinds that are logic clips (14, 17, 18, 32 and 50), whether or not
    // their handler is installed yet; the view has no executor for them.
    static bool IsLogicExecClip(const ActionClipTableCache& clip);
    static bool IsLogicExecClip(ActionClipEnum kind);
    // Runs the handler of the clip's kind; nothing for a kind without one. A
    // clip whose nodes or parameters do not parse is logged and skipped.
    static void ExecLogic(Item* item, const ActionClipTableCache& clip, ViewDatabases* userData);

    // Installs the handler of a logic kind before any level runs; a kind that
    // is not a logic kind, or already has a handler, is refused (false).
    bool Add(ActionClipEnum kind, std::unique_ptr<ILogicExecClip> handler);
    ILogicExecClip* Find(ActionClipEnum kind) const;

private:
    LogicViewExecClipSystem();
    std::unordered_map<int32_t, std::unique_ptr<ILogicExecClip>> typeLogicEventMap;
};

// The built-in handlers, each naming its kind.
class DealOtherViewInCellClipViewExecClip : public ILogicExecClip {
public:
    static constexpr ActionClipEnum viewType = ActionClipEnum::DealOtherViewInCellClip;
    void Run(Item* item, const ActionClipTableCache& clip, ViewDatabases& userData) override;
};

class HiddenBoardShowMapExecClip : public ILogicExecClip {
public:
    static constexpr ActionClipEnum viewType = ActionClipEnum::HiddenBoardShowMapClip;
    void Run(Item* item, const ActionClipTableCache& clip, ViewDatabases& userData) override;
};

class LineEffectForceAniClipViewExecClip : public ILogicExecClip {
public:
    static constexpr ActionClipEnum viewType = ActionClipEnum::LineEffectForceAniClip;
    void Run(Item* item, const ActionClipTableCache& clip, ViewDatabases& userData) override;
};

class TriggerRefreshWhereTypeClipViewExecClip : public ILogicExecClip {
public:
    static constexpr ActionClipEnum viewType = ActionClipEnum::TriggerRefreshWhereTypeClip;
    void Run(Item* item, const ActionClipTableCache& clip, ViewDatabases& userData) override;
};

// Strict number reading of clip strings: surrounding blanks and a sign are
// allowed, anything else left over is an error (std::invalid_argument).
int32_t ParseClipInt(const std::string& text);
float ParseClipFloat(const std::string& text);

}  // namespace Core
