#include "match3/scene/clips/clip_exec_util.h"

#include "engine/game_object.h"
#include "engine/log_console.h"
#include "match3/view/view.h"
#include "match3/view/view_clip_action.h"

namespace Core::clips {

ViewClipAction* Schedule(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData, Bind bind,
                         Record record, std::function<void()> work) {
    ViewClipAction* a = bind == Bind::View ? ViewClipAction::GetAction(clip.StartTime(), view, std::move(work))
                                           : ViewClipAction::GetAction(clip.StartTime(), std::move(work));
    if (a != nullptr && record == Record::Yes)
        ViewExecClipSystem::Instance().AddViewClipActionCache(userData.itemHashCode, a->guid);
    return a;
}

void LogViewNull(int32_t itemHashCode) {
    engine::LogConsole::Write(engine::LogType::Error, "view is null hashcode " + std::to_string(itemHashCode));
}

engine::GameObject* SceneObject(View* view) { return view != nullptr ? view->getSceneObject() : nullptr; }

engine::Transform* Node(View* view, const std::string& name) {
    return ClipViewUtility::FindNode(SceneObject(view), name);
}

}  // namespace Core::clips
