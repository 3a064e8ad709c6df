#include "match3/view/view_exec_clip_system.h"

#include <exception>
#include <vector>

#include "engine/game_object.h"
#include "match3/board/logic_view_exec_clip_system.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/action_clip_table_cache.h"
#include "match3/core/view_databases.h"
#include "match3/view/dir_path_view_com.h"
#include "match3/view/fly_clip_view_exec_clips.h"
#include "match3/view/init_view_com.h"
#include "match3/view/view.h"
#include "match3/view/view_clip_action.h"
#include "runtime/motion/engine_utility.h"

namespace Core {

namespace {

using K = ViewDatabasesKey;

template <class T>
T* OnNode(View* view, const ActionClipTableCache& clip) {
    engine::Transform* node = ClipViewUtility::FirstNode(view, clip);
    return node != nullptr ? node->gameObject()->GetComponent<T>() : nullptr;
}

template <class T>
T* OnRoot(View* view) {
    engine::GameObject* go = view->getSceneObject();
    return go != nullptr ? go->GetComponent<T>() : nullptr;
}

// A step after the clip's start time, dropped with the view's clip actions.
template <class T, class F>
void Later(View* view, const ActionClipTableCache& clip, T* com, F step) {
    engine::ObjectRef<T> ref(com);
    ViewClipAction::GetAction(clip.StartTime(), view, [ref, step]() mutable {
        if (T* c = ref.get()) step(*c);
    });
}

bool ParamIsOne(const ActionClipTableCache& clip, int32_t i) { return i < clip.ParamLength() && clip.Param(i) == "1"; }

class AroundClipViewExecClip : public IViewExecClip {
public:
    void Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& data) override {
        AroundDir around = AroundDir::None, side = AroundDir::None;
        if (!data.TryGetValue(K::AroundUsedCells, around)) return;
        data.TryGetValue(K::BoardSideDir, side);
        if (auto* c = OnNode<AroundViewCom>(view, clip)) c->initView(around, side);
    }
};

class InitComClipViewExecClip : public IViewExecClip {
public:
    void Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& data) override {
        auto* c = OnNode<InitViewCom>(view, clip);
        if (c == nullptr) return;
        const float dx = ParseClipFloat(clip.Param(0));
        const float dy = ParseClipFloat(clip.Param(1));
        view->setX(view->x() + dx);
        view->setY(view->y() + dy);
        c->initView(data);
    }
};

class TriggerInitComClipViewExecClip : public IViewExecClip {
public:
    void Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& data) override {
        auto* c = OnNode<InitViewCom>(view, clip);
        if (c == nullptr) return;
        // The data goes with the message that brought it; the step keeps its own copy.
        std::shared_ptr<const ViewDatabases> copy = data.Clone();
        Later(view, clip, c, [copy](InitViewCom& com) { com.initView(*copy); });
    }
};

class ChangeColorClipViewExecClip : public IViewExecClip {
public:
    void Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& data) override {
        int32_t color = 0;
        if (!data.TryGetValue(K::Color, color)) return;
        auto* c = OnNode<ChangeColorCom>(view, clip);
        if (c == nullptr) return;
        const bool set = ParamIsOne(clip, 0), glow = ParamIsOne(clip, 1), tip = ParamIsOne(clip, 2);
        Later(view, clip, c, [color, set, glow, tip](ChangeColorCom& com) {
            if (set) com.setColor(color);
            if (glow)
                com.showGlow(color);
            else
                com.hideGlow();
            if (tip)
                com.showSwapTip(color);
            else
                com.hideSwapTip();
        });
    }
};

class ChangeColorTypeViewExecClip : public IViewExecClip {
public:
    void Run(View* view, const ActionClipTableCache&, const ViewDatabases& data) override {
        ColorType color = ColorType::None;
        if (!data.TryGetValue(K::Color, color)) color = ColorType::None;
        if (auto* c = OnRoot<ChangeColorTypeCom>(view)) c->SetColorType(color);
    }
};

class CustomValueComClipViewExecClip : public IViewExecClip {
public:
    void Run(View* view, const ActionClipTableCache& clip, const ViewDatabases&) override {
        auto* c = OnNode<CustomValueCom>(view, clip);
        if (c == nullptr) return;
        std::vector<std::string> values;
        for (int32_t i = 0; i < clip.ParamLength(); ++i) values.push_back(clip.Param(i));
        c->SetCustomValue(values);
    }
};

class ProgressClipViewExecClip : public IViewExecClip {
public:
    void Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& data) override {
        auto* c = OnNode<ProgressCom>(view, clip);
        if (c == nullptr) return;
        int32_t current = 0, total = 0, id = 0, num = 0;
        if (data.TryGetValue(K::ProgressCurrent, current) && data.TryGetValue(K::ProgressTotal, total))
            c->SetProgress(current, total);
        if (data.TryGetValue(K::ItemCollectTargetId, id) && data.TryGetValue(K::ItemCollectTargetNum, num))
            c->SetTarget(id, num);
    }
};

class TriggerInitDirClipViewExecClip : public IViewExecClip {
public:
    void Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& data) override {
        Dir dir = Dir::None;
        if (!data.TryGetValue(K::Dir, dir)) return;
        if (auto* c = OnNode<DirPathViewCom>(view, clip)) Later(view, clip, c, [dir](DirPathViewCom& com) { com.Set(dir); });
    }
};

class TriggerInitConveyorDirClipViewExecClip : public IViewExecClip {
public:
    void Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& data) override {
        Dir dir = Dir::None;
        int32_t corner = 0, startOrEnd = 0;
        if (!data.TryGetValue(K::Dir, dir) || !data.TryGetValue(K::isSmallCorner, corner) ||
            !data.TryGetValue(K::IsStartOrEnd, startOrEnd))
            return;
        if (auto* c = OnNode<ConveyorDirBaseViewCom>(view, clip))
            Later(view, clip, c, [dir, startOrEnd](ConveyorDirBaseViewCom& com) { com.Set(dir, startOrEnd); });
    }
};

class TriggerSetSubItemViewClipViewExecClip : public IViewExecClip {
public:
    void Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& data) override {
        int32_t sub = -1;
        if (!data.TryGetValue(K::SubItemType, sub)) sub = -1;
        const auto type = static_cast<ItemType>(sub);
        if (auto* c = OnNode<SetSubItemViewCom>(view, clip))
            Later(view, clip, c, [type](SetSubItemViewCom& com) { com.SetSubItem(type); });
    }
};

template <class T>
void Put(std::unordered_map<int32_t, std::unique_ptr<IViewExecClip>>& map, ActionClipEnum kind) {
    map[static_cast<int32_t>(kind)] = std::make_unique<T>();
}

}  // namespace

std::unordered_map<int32_t, std::unique_ptr<IViewExecClip>>& ViewExecClipSystem::executors() {
    static auto* map = [] {
        auto* m = new std::unordered_map<int32_t, std::unique_ptr<IViewExecClip>>();
        Put<AroundClipViewExecClip>(*m, ActionClipEnum::AroundClip);
        Put<InitComClipViewExecClip>(*m, ActionClipEnum::InitComClip);
        Put<TriggerInitComClipViewExecClip>(*m, ActionClipEnum::TriggerInitComClip);
        Put<ChangeColorClipViewExecClip>(*m, ActionClipEnum::ChangeColorClip);
        Put<ChangeColorTypeViewExecClip>(*m, ActionClipEnum::ChangeColorTypeClip);
        Put<CustomValueComClipViewExecClip>(*m, ActionClipEnum::CustomValueComClip);
        Put<ProgressClipViewExecClip>(*m, ActionClipEnum::ProgressClip);
        Put<TriggerInitDirClipViewExecClip>(*m, ActionClipEnum::TriggerInitDirClip);
        Put<TriggerInitConveyorDirClipViewExecClip>(*m, ActionClipEnum::TriggerInitConveyorDirClip);
        Put<TriggerSetSubItemViewClipViewExecClip>(*m, ActionClipEnum::TriggerSetSubItemViewClip);
        Put<ButterFlyActionClipViewExecClip>(*m, ActionClipEnum::ButterFlyActionClip);
        Put<FireworkRocketFlyClipViewExecClip>(*m, ActionClipEnum::FireworkRocketFlyClip);
        return m;
    }();
    return *map;
}

void ViewExecClipSystem::Exec(View* view, const ActionClipTableCache& clip, const ViewDatabases& data) {
    if (view == nullptr || view->getSceneObject() == nullptr) return;
    if (view->StopPlayLineOrNoFirstTimeClip && (clip.LastTime() > 0 || clip.StartTime() > 0)) return;
    const int32_t kind = clip.ActionClipEnum();
    if (LogicViewExecClipSystem::IsLogicExecClip(static_cast<ActionClipEnum>(kind))) return;
    auto it = executors().find(kind);
    if (it == executors().end()) return;
    try {
        it->second->Run(view, clip, data);
    } catch (const std::exception& e) {
        Match3LogBridge::LogError("view clip " + std::to_string(kind) + " skipped: " + e.what());
    }
}

void ViewExecClipSystem::Add(ActionClipEnum kind, std::unique_ptr<IViewExecClip> executor) {
    if (executor == nullptr || LogicViewExecClipSystem::IsLogicExecClip(kind)) return;
    executors()[static_cast<int32_t>(kind)] = std::move(executor);
}

bool ViewExecClipSystem::Has(ActionClipEnum kind) { return executors().count(static_cast<int32_t>(kind)) != 0; }

engine::Transform* ClipViewUtility::FindNode(engine::GameObject* go, const std::string& nodeName) {
    if (go == nullptr) return nullptr;
    if (!nodeName.empty())
        if (engine::Transform* t = Engine::Utility::FindChildByPath(go->transform(), nodeName)) return t;
    return go->transform();
}

engine::Transform* ClipViewUtility::FirstNode(View* view, const ActionClipTableCache& clip) {
    engine::GameObject* go = view != nullptr ? view->getSceneObject() : nullptr;
    if (go == nullptr) return nullptr;
    return FindNode(go, clip.NodesLength() > 0 ? clip.Nodes(0) : std::string());
}

}  // namespace Core
