/*
 * Hands an item's data to the components on a view's nodes: directions, colours, progress, levels
 * and custom values. An executor reads the values it needs from the ViewDatabases, finds its
 * component, mostly on the clip's first node, and either calls it at once or gives the call to
 * Schedule for the clip's start time. Scheduled work keeps its own copies of the data and, where
 * it may run later, an ObjectRef that yields null once the component is destroyed. Missing data
 * usually leaves the component as it is, but some executors fall back to a default instead.
 */
#include "match3/scene/clips/view_com_init_clip_view_exec_clips.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/scene/clips/clip_exec_util.h"
#include "match3/view/colors_view_manager_com.h"
#include "match3/view/dir_path_view_com.h"
#include "match3/view/init_view_com.h"
#include "match3/view/iron_chain_view_com.h"
#include "match3/view/view.h"

namespace Core {

using K = ViewDatabasesKey;
using namespace clips;

namespace {
// FirstName returns a reference, so the case without nodes needs a string that outlives the call.
const std::string kNoNode;

inline const std::string& FirstName(const ActionClipTableCache& clip) {
    return clip.NodesLength() > 0 ? clip.Nodes(0) : kNoNode;
}

// Gives null when the node lacks the component, so callers have to check the result before use.
template <class T>
T* OnFirstNode(View* view, const ActionClipTableCache& clip) {
    return ComponentOn<T>(Node(view, FirstName(clip)));
}

// For a clip that has just read the view's object: the same node, without
// reading it again.
template <class T>
T* OnFirstNode(engine::GameObject* go, const ActionClipTableCache::Values& values) {
    const std::string& name = *values.firstNodeName;
    // No name is the object itself: no search to ask.
    return ComponentOn<T>(name.empty() ? go->transform() : ClipViewUtility::FindNode(go, name));
}
template <class T>
T* OnFirstNode(engine::GameObject* go, const ActionClipTableCache& clip) {
    return OnFirstNode<T>(go, clip.Read());
}
}  // namespace

void AroundClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    engine::GameObject* go = SceneObject(view);
    if (go == nullptr) return;
    AroundDir around = AroundDir::None, side = AroundDir::None;
    // Without the used cells the component is left untouched, while a missing board side just
    // counts as None.
    if (!userData.TryGetValue(K::AroundUsedCells, around)) return;
    if (!userData.TryGetValue(K::BoardSideDir, side)) side = AroundDir::None;
    if (auto* c = OnFirstNode<AroundViewCom>(go, clip)) c->initView(around, side);
}

void CustomValueComClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases&) {
    // Comes before the lookup so that a view without an object is skipped quietly and does not
    // reach the throw below.
    if (SceneObject(view) == nullptr) return;
    std::vector<std::string> values;
    values.reserve(static_cast<std::size_t>(clip.ParamLength()));
    for (int32_t i = 0; i < clip.ParamLength(); ++i) values.push_back(clip.Param(i));
    auto* c = OnFirstNode<CustomValueCom>(view, clip);
    // Unlike the other executors here, a missing component is an error that reaches the caller,
    // with the node's name in the message.
    if (c == nullptr) throw std::invalid_argument("no CustomValueCom on node \"" + FirstName(clip) + "\"");
    c->SetCustomValue(values);
}

void ProgressClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    if (SceneObject(view) == nullptr) return;
    auto* c = OnFirstNode<ProgressCom>(view, clip);
    if (c == nullptr) return;
    int32_t current = 0, total = 0, id = 0, num = 0;
    // Progress and target are separate pairs, and a pair is applied when both its values are
    // present. Data with a current value but no total leaves the progress alone and can still set
    // the target.
    if (userData.TryGetValue(K::ProgressCurrent, current) && userData.TryGetValue(K::ProgressTotal, total))
        c->SetProgress(current, total);
    if (userData.TryGetValue(K::ItemCollectTargetId, id) && userData.TryGetValue(K::ItemCollectTargetNum, num))
        c->SetTarget(id, num);
}

void TriggerColorsInitClipViewExecClip::Run(View* view, const ActionClipTableCache& clip,
                                            const ViewDatabases& userData) {
    if (view == nullptr) {
        LogViewNull(userData.itemHashCode);
        return;
    }
    const std::vector<ColorType>* colors = nullptr;
    if (!userData.TryGetValue(K::Colors, colors) || colors == nullptr || SceneObject(view) == nullptr) return;
    engine::ObjectRef<ColorsViewManagerCom> com(OnFirstNode<ColorsViewManagerCom>(view, clip));
    if (!com) return;
    // The data holds a pointer to the colours, and the list may be gone or changed by the clip's
    // start time, so the work takes the colours themselves.
    std::vector<ColorType> copy = *colors;
    Schedule(view, clip, userData, Bind::View, Record::No, [com, copy] {
        if (ColorsViewManagerCom* c = com.get()) {
            // The slots are sized before they are coloured: three colours make three slots, then
            // fill them.
            c->InitSlotsCount(static_cast<int32_t>(copy.size()));
            c->SetColors(copy);
        }
    });
}

void TriggerInitDirClipViewExecClip::Run(View* view, const ActionClipTableCache& clip,
                                         const ViewDatabases& userData) {
    if (view == nullptr) {
        LogViewNull(userData.itemHashCode);
        return;
    }
    Dir dir = Dir::None;
    if (!userData.TryGetValue(K::Dir, dir) || SceneObject(view) == nullptr) return;
    engine::ObjectRef<DirPathViewCom> com(OnFirstNode<DirPathViewCom>(view, clip));
    // Scheduled even if no component was found; the check inside then makes it do nothing.
    Schedule(view, clip, userData, Bind::View, Record::Yes, [com, dir] {
        if (DirPathViewCom* c = com.get()) c->Set(dir);
    });
}

void ChangeColorClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    int32_t color = 0;
    if (!userData.TryGetValue(K::Color, color) || view == nullptr) return;
    engine::GameObject* go = SceneObject(view);
    if (go == nullptr) return;
    const ActionClipTableCache::Values& values = clip.Read();
    ChangeColorCom* found = OnFirstNode<ChangeColorCom>(go, values);
    if (found == nullptr) return;
    // Bit 0 sets the colour, bit 1 shows the glow and bit 2 the swap tip. Flags of 5, binary 101,
    // set the colour, hide the glow and show the tip.
    const uint32_t flags = LeadingFlags(clip, values, 3);
    const bool set = (flags & 1u) != 0, glow = (flags & 2u) != 0, tip = (flags & 4u) != 0;
    auto paint = [color, set, glow, tip](ChangeColorCom* c) {
        if (c == nullptr) return;
        // Off means leave the colour alone, whereas glow and tip are actively hidden when their
        // flags are off.
        if (set) c->setColor(color);
        if (glow)
            c->showGlow(color);
        else
            c->hideGlow();
        if (tip)
            c->showSwapTip(color);
        else
            c->hideSwapTip();
    };
    // Work due now meets the component alive: only a later start needs the
    // reference that sees it destroyed (most colour changes start at once).
    if (RunsAtOnce(values)) {
        Schedule(view, clip, userData, Bind::View, Record::Yes, [found, paint] { paint(found); });
        return;
    }
    engine::ObjectRef<ChangeColorCom> com(found);
    Schedule(view, clip, userData, Bind::View, Record::Yes, [com, paint] { paint(com.get()); });
}

void InitComClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    if (SceneObject(view) == nullptr) return;
    // The params are added to the current position, so a view at x 2 with a first param of 0.5
    // moves to 2.5, and a second run moves it again. The shift happens even if the node has no
    // InitViewCom.
    const float dx = ParseClipFloat(clip.Param(0));
    const float dy = ParseClipFloat(clip.Param(1));
    view->setX(view->x() + dx);
    view->setY(view->y() + dy);
    // Called at once, so the data can be passed on without the copy that the scheduled variant
    // makes.
    if (auto* c = OnFirstNode<InitViewCom>(view, clip)) c->initView(userData);
}

void TriggerSetSubItemViewClipViewExecClip::Run(View* view, const ActionClipTableCache& clip,
                                                const ViewDatabases& userData) {
    if (view == nullptr) {
        LogViewNull(userData.itemHashCode);
        return;
    }
    int32_t sub = -1;
    // A missing sub item type does not stop the clip: -1 is passed to the component as the type.
    if (!userData.TryGetValue(K::SubItemType, sub)) sub = -1;
    if (SceneObject(view) == nullptr) return;
    engine::ObjectRef<SetSubItemViewCom> com(OnFirstNode<SetSubItemViewCom>(view, clip));
    if (!com) return;
    const auto type = static_cast<ItemType>(sub);
    Schedule(view, clip, userData, Bind::View, Record::No, [com, type] {
        if (SetSubItemViewCom* c = com.get()) c->SetSubItem(type);
    });
}

void FourAxleComClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    if (view == nullptr) return;
    // A copy and not a reference, because the scheduled work still needs the name for its error
    // message.
    const std::string name = FirstName(clip);
    const bool setLevel = IsFlag(clip.Param(0)), playClick = IsFlag(clip.Param(1)), showPre = IsFlag(clip.Param(2));
    int32_t level = 0, preLevel = 0, dir = 0, preDir = 0;
    if (!userData.TryGetValue(K::Level, level)) level = 0;
    if (!userData.TryGetValue(K::PreLevel, preLevel)) preLevel = 0;
    if (!userData.TryGetValue(K::Dir, dir)) dir = 0;
    if (!userData.TryGetValue(K::PreDir, preDir)) preDir = 0;
    if (SceneObject(view) == nullptr) return;
    engine::Transform* node = Node(view, name);
    // Refers to the node's object and not to the component, which is looked up when the work runs.
    // A destroyed object and a missing component therefore end in the same logged error.
    engine::ObjectRef<engine::GameObject> target(node->gameObject());
    // The third param picks the state before the change. With Level 3 and PreLevel 2 it shows
    // level 2 together with PreDir; without it, level 3 together with Dir.
    const int32_t useLevel = showPre ? preLevel : level, useDir = showPre ? preDir : dir;
    const int32_t hash = userData.itemHashCode;
    // Not bound: the axle's state is shown even when the view went first.
    Schedule(view, clip, userData, Bind::None, Record::Yes, [target, name, setLevel, playClick, useLevel, useDir, hash] {
        engine::GameObject* go = target.get();
        FourAxleCom* c = go != nullptr ? go->GetComponent<FourAxleCom>() : nullptr;
        if (c == nullptr) {
            Match3LogBridge::LogError("view clip 40 of item " + std::to_string(hash) + ": no FourAxleCom on node \"" +
                                      name + "\"");
            return;
        }
        // The level is set before the click plays, and both get the same level and direction. With
        // both flags off nothing is shown.
        if (setLevel) c->SetLevel(useLevel, useDir);
        if (playClick) c->PlayClick(useLevel, useDir);
    });
}

void TriggerInitComClipViewExecClip::Run(View* view, const ActionClipTableCache& clip,
                                         const ViewDatabases& userData) {
    if (SceneObject(view) == nullptr) return;
    engine::ObjectRef<InitViewCom> com(OnFirstNode<InitViewCom>(view, clip));
    // The data goes with the message that brought it; the work keeps its own copy.
    std::shared_ptr<const ViewDatabases> copy = userData.Clone();
    Schedule(view, clip, userData, Bind::View, Record::Yes, [com, copy] {
        if (InitViewCom* c = com.get()) c->initView(*copy);
    });
}

void TriggerInitConveyorDirClipViewExecClip::Run(View* view, const ActionClipTableCache& clip,
                                                 const ViewDatabases& userData) {
    if (view == nullptr) {
        LogViewNull(userData.itemHashCode);
        return;
    }
    Dir dir = Dir::None;
    int32_t corner = 0, startOrEnd = 0;
    // All three keys must be present; if one is missing, the conveyor keeps the direction it has.
    if (!userData.TryGetValue(K::Dir, dir) || !userData.TryGetValue(K::isSmallCorner, corner) ||
        !userData.TryGetValue(K::IsStartOrEnd, startOrEnd))
        return;
    if (SceneObject(view) == nullptr) return;
    engine::ObjectRef<ConveyorDirBaseViewCom> com(OnFirstNode<ConveyorDirBaseViewCom>(view, clip));
    Schedule(view, clip, userData, Bind::View, Record::Yes, [com, dir, startOrEnd] {
        if (ConveyorDirBaseViewCom* c = com.get()) c->Set(dir, startOrEnd);
    });
}

// Takes no settings from the clip: it runs at once and looks for the component on the view's own
// object, not on a named node.
void ChangeColorTypeViewExecClip::Run(View* view, const ActionClipTableCache&, const ViewDatabases& userData) {
    engine::GameObject* go = SceneObject(view);
    if (go == nullptr) return;
    ColorType color = ColorType::None;
    // Data without a colour resets the component to None, while ChangeColorClipViewExecClip leaves
    // its component alone in that case.
    if (!userData.TryGetValue(K::Color, color)) color = ColorType::None;
    if (auto* c = go->GetComponent<ChangeColorTypeCom>()) c->SetColorType(color);
}

}  // namespace Core
