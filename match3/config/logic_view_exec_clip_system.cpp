/*
 * Sends a clip to the handler stored under its kind in one static table, which SetHandler fills
 * and ExecLogic reads.
 */
#include "match3/config/logic_view_exec_clip_system.h"

#include "match3/config/action_clip_table_cache.h"

namespace Core {

// Allocated on first use and never freed, so handlers can be installed during static
// initialization and still be called during shutdown.
std::array<LogicViewExecClipSystem::Handler, 62>& LogicViewExecClipSystem::handlers() {
    static auto* h = new std::array<Handler, 62>();
    return *h;
}

bool LogicViewExecClipSystem::IsLogicExecClip(const ActionClipTableCache& clip) {
    switch (static_cast<ActionClipEnum>(clip.ActionClipEnum())) {
        case ActionClipEnum::KeyFrameEffectClip:
        case ActionClipEnum::LineEffectForceAniClip:
        case ActionClipEnum::TriggerRefreshWhereTypeClip:
        case ActionClipEnum::DealOtherViewInCellClip:
        case ActionClipEnum::HiddenBoardShowMapClip: return true;
        default: return false;
    }
}

void LogicViewExecClipSystem::ExecLogic(Item* item, const ActionClipTableCache& clip, ViewDatabases* viewData) {
    const int32_t kind = clip.ActionClipEnum();
    // The range test protects the index below. A handler stored for a kind that IsLogicExecClip
    // rejects is never called.
    if (kind < 0 || kind >= 62 || !IsLogicExecClip(clip)) return;
    const Handler& h = handlers()[static_cast<std::size_t>(kind)];
    if (h) h(item, clip, viewData);
}

void LogicViewExecClipSystem::SetHandler(ActionClipEnum kind, Handler handler) {
    handlers()[static_cast<std::size_t>(kind)] = std::move(handler);
}

}  // namespace Core
