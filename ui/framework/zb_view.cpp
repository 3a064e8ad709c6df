/*
 * Implements the view side of a screen: named outlets are put into a Lua table, and opening and
 * closing drive sounds, animation and the hiding of NPCs. UIView finds the ZBView on its own
 * object and forwards to it; Init passes the outlets to ui::BindOutlets, which hands single
 * widgets to WidgetClasses for a Lua type and wraps button groups in a ZBButtonList. The pusher
 * list is shared by the whole process, so widget classes have to be registered before the first
 * binding that needs them.
 */
#include "ui/framework/zb_view.h"

#include <vector>

#include "engine/animator.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "runtime/core/time_manager.h"
#include "runtime/logging/zb_debug.h"
#include "ui/framework/ui_hooks.h"
#include "ui/framework/ui_view.h"
#include "ui/framework/zb_button.h"

std::unique_ptr<engine::Component> ZBUIComponentGroup::CloneComponent() const {
    auto c = std::make_unique<ZBUIComponentGroup>();
    CopyBaseTo(*c);
    c->zbUIType = zbUIType;
    return c;
}

void OutletInfo::ValueChange() {
    // A name that is already set stays, even if the object is renamed later.
    if (Name.empty() && Object) Name = Object->name();
}

void ZBUIViewBase::DescribeUI(nlohmann::json& node) const {
    nlohmann::json outlets = nlohmann::json::array();
    for (const auto& o : OutletInfos) outlets.push_back({{"name", o.Name}, {"bound", static_cast<bool>(o.Object)}});
    node["outlets"] = std::move(outlets);
}

// Looked up on first use and again whenever the cached reference is empty.
engine::Animator* ZBView::animator() {
    if (!animator_) animator_ = GetComponent<engine::Animator>();
    return animator_.get();
}

void ZBView::PlayOpenSound() { ui::UIHooks::PlaySoundEffect(openViewAudioID); }

void ZBView::PlayCloseSound() { ui::UIHooks::PlaySoundEffect(closeViewAudioID); }

// Without an animator the call returns at once and action is never run. The same holds if the
// animator disappears during playback, so action must not be the sole place where essential
// cleanup happens.
void ZBView::playAnim(const std::string& anim, std::function<void()> action) {
    engine::Animator* a = animator();
    if (!a) return;
    a->Play(anim);
    // The poll can outlast the view, so it captures a reference it can test instead of this or a
    // raw pointer.
    engine::ObjectRef<engine::Animator> ref(a);
    Core::Manager::TimeManager::Instance()->polling(0.5f, [ref, action = std::move(action)] {
        engine::Animator* an = ref.get();
        if (!an) return true;
        // normalizedTime counts play-throughs: 0.4 is still running and polls on, 1.0 or more has
        // finished once.
        if (an->GetCurrentAnimatorStateInfo(0).normalizedTime < 1.0f) return false;
        if (action) action();
        return true;
    });
}

namespace {

// Names from the view's child down to the object, joined by "/"; empty when
// the object is not below the view.
std::string PathBelow(const engine::Transform* view, const engine::Transform* obj) {
    // Names are gathered from the object upwards and joined in reverse: Title under Panel under
    // the view is collected as Title, Panel and returned as "Panel/Title". The view itself also
    // gives an empty path.
    std::vector<std::string> names;
    for (const engine::Transform* t = obj; t; t = t->parent()) {
        if (t == view) {
            std::string out;
            for (auto it = names.rbegin(); it != names.rend(); ++it) out += (out.empty() ? "" : "/") + *it;
            return out;
        }
        names.push_back(t->gameObject()->name());
    }
    return {};
}

}  // namespace

void ZBView::CopyAllNodePath() {
    std::string text;
    for (const auto& o : OutletInfos) {
        ZBUIComponentBase* obj = o.Object.get();
        if (!obj) {
            ZBDebug::LogError("有空节点 - " + o.Name);
            continue;
        }
        // An outlet Title at Panel/Title becomes self.Title = self.transform:Find("Panel/Title").
        text += "self." + o.Name + " = self.transform:Find(\"" + PathBelow(transform(), obj->transform()) + "\")\n";
    }
    engine::Application::SetSystemCopyBuffer(text);
    ZBDebug::Log("拷贝的代码是 - \n" + text);
}

std::unique_ptr<engine::Component> ZBView::CloneComponent() const {
    auto c = std::make_unique<ZBView>();
    CopyBaseTo(*c);
    c->openViewAudioID = openViewAudioID;
    c->closeViewAudioID = closeViewAudioID;
    // Outlets pointing into the template cannot follow the copy; the
    // instantiating code rebinds them by name.
    for (const auto& o : OutletInfos) c->OutletInfos.push_back({o.Name, nullptr});
    return c;
}

ZBButton* ZBButtonList::Get(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items[static_cast<size_t>(index)].get();
}

namespace ui {

namespace {
// A function-local static is built on first use, so registrations made by static initialisers
// elsewhere work whatever order they run in.
std::vector<WidgetClasses::Pusher>& Pushers() {
    static std::vector<WidgetClasses::Pusher> p;
    return p;
}
}  // namespace

// Inserted at the front, so the latest registration is tried first. Register base classes before
// derived ones: the dynamic_cast in Register also accepts subclasses, and a base added later would
// claim their widgets.
void WidgetClasses::Add(Pusher p) { Pushers().insert(Pushers().begin(), std::move(p)); }

void WidgetClasses::Push(lua_State* L, ZBUIComponentBase* w) {
    if (!w) {
        lua_pushnil(L);
        return;
    }
    for (const auto& p : Pushers())
        if (p(L, w)) return;
    Lua::Stack<ZBUIComponentBase*>::Push(L, w);
}

void BindOutlets(const ZBUIViewBase& view, const Lua::LuaTable& table) {
    for (const OutletInfo& o : view.OutletInfos) {
        ZBUIComponentBase* obj = o.Object.get();
        // The cast of a null object gives null as well, so an empty outlet takes the first branch
        // and becomes nil.
        auto* group = dynamic_cast<ZBUIComponentGroup*>(obj);
        if (!group) {
            table.Set(o.Name, WidgetRef{obj});
        } else if (group->zbUIType == ZBUIType::ZBButton) {
            auto list = std::make_shared<ZBButtonList>();
            // A child without a button still adds an entry, which keeps list indexes equal to
            // child indexes.
            for (engine::Transform* c : group->transform()->children())
                list->items.push_back(c->gameObject()->GetComponent<ZBButton>());
            table.Set(o.Name, list);
        }
    }
}

}  // namespace ui

// --- UIView ---

void UIView::Awake() { _view = GetComponent<ZBView>(); }

void UIView::Init(const Lua::LuaTable& screen) {
    // Covers an Init that runs before Awake has set the view.
    if (!_view) _view = GetComponent<ZBView>();
    if (ZBView* v = _view.get()) ui::BindOutlets(*v, screen);
}

void UIView::ReleaseOutletInfos() {
    // Names stay and objects are dropped, so a later Init would set these names to nil.
    if (ZBView* v = _view.get())
        for (auto& o : v->OutletInfos) o.Object = nullptr;
}

void UIView::PlayOpenSound() {
    if (ZBView* v = _view.get()) v->PlayOpenSound();
}

void UIView::PlayCloseSound() {
    if (ZBView* v = _view.get()) v->PlayCloseSound();
}

void UIView::Open(bool mute, bool isHideNpc) {
    if (!mute) PlayOpenSound();
    // The flag makes repeated Opens hide the NPCs once. It is set even when there is no story
    // world or NPC manager.
    if (isHideNpc && !_isNpcHide) {
        if (ui::IUIStoryWorld* w = ui::UIHooks::storyWorld())
            if (ui::INpcControllerManager* npcs = w->NpcControllerManager()) npcs->DisappearAllNpc(0.2f);
        _isNpcHide = true;
    }
}

void UIView::Close(bool mute, bool isHideNpc, bool killed) {
    if (!mute && !killed) PlayCloseSound();
    // Shows the NPCs again if this view hid them. The caller has to pass isHideNpc as it did to
    // Open, or the flag stays set and the NPCs stay hidden.
    if (isHideNpc && _isNpcHide) {
        if (ui::IUIStoryWorld* w = ui::UIHooks::storyWorld())
            if (ui::INpcControllerManager* npcs = w->NpcControllerManager()) npcs->AppearAllNpc(0.2f);
        _isNpcHide = false;
    }
}
