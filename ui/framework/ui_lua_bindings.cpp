/*
 * Makes the native UI layer scriptable by describing its engine types, widgets, views, loaders and
 * services to a Lua environment. RegisterUIBindingInstaller hands the Lua manager a callback, and
 * that callback runs InstallUIBindings on the environment it is given. Small adapters carry what
 * Lua cannot take directly: vectors, rectangles and colours cross as float lists, enums as ints,
 * and sprite loads as holder objects. Component classes are registered a second time outside the
 * environment, so that AddComponent and GetComponent can hand scripts the concrete class. Lists
 * and path objects built in the getters are copies, so a script changes native state through a
 * setter or a method, not by editing what it has read.
 */
#include "ui/framework/ui_lua_bindings.h"

#include <map>
#include <vector>

#include <unicode/unistr.h>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/button.h"
#include "engine/camera.h"
#include "engine/color.h"
#include "engine/component_registry.h"
#include "engine/event_trigger.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/sprite_atlas.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "runtime/core/async_upload_controller.h"
#include "runtime/core/progress_simulator.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "runtime/core/ui_layer_behaviour.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/lua_manager.h"
#include "startup/boot/startup_lua_bindings.h"
#include "ui/effects/check_click_in_gameobject.h"
#include "ui/effects/effect_lua_bindings.h"
#include "ui/effects/mail_template_controller_lua.h"
#include "ui/effects/pad_check.h"
#include "ui/effects/page_scroll_view.h"
#include "ui/framework/atlas_manager.h"
#include "ui/framework/component_classes.h"
#include "ui/framework/reuse_scroll_rect.h"
#include "ui/framework/screen_safe_area.h"
#include "ui/framework/ui_manager.h"
#include "ui/framework/ui_view.h"
#include "ui/framework/zb_button.h"
#include "ui/framework/zb_input_field.h"
#include "ui/framework/zb_scroll_view.h"
#include "ui/framework/zb_text.h"
#include "ui/framework/zb_ui_custom_component.h"
#include "ui/framework/zb_view.h"
#include "ui/localisation/language_manager_lua.h"
#include "ui/localisation/words_filter_tool.h"

namespace ui {

namespace {

using engine::Vector2;
using engine::Vector3;
using Fn = std::function<void()>;

// Vectors cross to Lua as plain lists in x, y, z order; ToV3 is the inverse. The list is a fresh
// copy, so editing it in a script does not move anything until it is assigned back.
std::vector<float> V3(Vector3 v) { return {v.x, v.y, v.z}; }
// Tolerates lists of the wrong length: missing entries become 0 and extra ones are ignored. {1, 2}
// gives (1, 2, 0), and an empty list gives the zero vector.
Vector3 ToV3(const std::vector<float>& v) {
    return {v.size() > 0 ? v[0] : 0, v.size() > 1 ? v[1] : 0, v.size() > 2 ? v[2] : 0};
}
// Two-entry counterpart of V3, used for sizes, positions, paddings and pointer cursors.
std::vector<float> V2(Vector2 v) { return {v.x, v.y}; }
// Same leniency as ToV3: {120} becomes (120, 0), so a script that sets one axis also resets the
// other to zero.
Vector2 ToV2(const std::vector<float>& v) { return {v.size() > 0 ? v[0] : 0, v.size() > 1 ? v[1] : 0}; }
// The last two entries are the size and not the far corner: a 300 by 200 rectangle at (10, 20)
// reads as {10, 20, 300, 200}. The viewBounds property of PageScrollView uses corners instead.
std::vector<float> R4(engine::Rect r) { return {r.x, r.y, r.width, r.height}; }
// Channels go out in r, g, b, a order, which is the order ToC4 reads them back in.
std::vector<float> C4(engine::Color c) { return {c.r, c.g, c.b, c.a}; }
// Alpha is the one channel that defaults to 1, so a script may pass just three values and still
// get an opaque colour: {1, 0, 0} becomes (1, 0, 0, 1). An empty list gives opaque black.
engine::Color ToC4(const std::vector<float>& v) {
    return {v.size() > 0 ? v[0] : 0, v.size() > 1 ? v[1] : 0, v.size() > 2 ? v[2] : 0, v.size() > 3 ? v[3] : 1};
}

// Looks the singleton up at the time of the call and returns a shared pointer, so the binding
// keeps no pointer of its own.
std::shared_ptr<UIManager> Manager() { return Global::Singleton::GetInstance<UIManager>(); }

// Turns a task without a result into one that yields true, the form BootTask is given for
// preloadLib below. The true is produced after the awaited step has finished, so a script waiting
// on the outer task also waits for the inner one. The step is taken by value, which keeps it in
// the coroutine frame while the coroutine is suspended.
Framework::Tasks::Task<bool> Succeeded(Framework::Tasks::Task<void> step) {
    co_await step;
    co_return true;
}

// The result of UIManager.LoadSpriteSync for Lua: the sprite and the request
// the caller owns.
struct SpriteLoad {
    // Handed to Lua through a const_pointer_cast, because the Lua class is bound for the non-const
    // engine::Sprite.
    SpritePtr sprite;
    // Filled in by the load call itself, which takes this member as an out argument. The holder
    // therefore has to exist before the load starts.
    LoadRequestPtr request;
};

// An asynchronous sprite load for Lua: whether it is done, its sprite (none
// while loading or when it failed) and a callback for when it completes.
class SpriteTask {
public:
    // Takes the task by value and moves it in; the wrapper starts nothing itself and just observes
    // a load that was begun elsewhere.
    explicit SpriteTask(Framework::Tasks::Task<SpritePtr> task) : task_(std::move(task)) {}
    // True says that the load has ended, not that there is a sprite: after a failure Result still
    // gives null. Scripts that poll should test both.
    bool IsCompleted() const { return task_.IsCompleted(); }
    std::shared_ptr<engine::Sprite> Result() const {
        // The order matters: completion is tested first, then failure, and the task's own Result
        // is read when both tests have passed. A script can therefore call this at any moment and
        // gets nil instead of an error or a wait.
        if (!task_.IsCompleted() || task_.IsFaulted()) return nullptr;
        return std::const_pointer_cast<engine::Sprite>(task_.Result());
    }
    // Calls back on the main thread once the load has completed.
    void ContinueWith(std::function<void(std::shared_ptr<engine::Sprite>)> callback) const {
        // A nil callback from Lua arrives as an empty function. Leaving here avoids calling it
        // later, which would throw on the main thread, far from the script that passed it.
        if (!callback) return;
        // The continuation holds its own SpriteTask, made from a copy of the task, and does not
        // capture this. The Lua object may be collected while the load is still running, and the
        // callback can still read the result from the copy.
        auto self = std::make_shared<SpriteTask>(task_);
        // Two hops: completion may be signalled on another thread, so the first lambda does no
        // more than post the second to the main thread, where the Lua callback runs. The result is
        // read in the second lambda, after completion, so the callback receives the sprite, or
        // null if the load failed.
        task_.OnCompleted([self, callback] {
            Framework::Tasks::MainThreadContext::Instance().Post([self, callback] { callback(self->Result()); });
        });
    }

private:
    // Copied for the continuation in ContinueWith, which relies on the copy reporting the same
    // load as the original.
    Framework::Tasks::Task<SpritePtr> task_;
};

// Binds the members that the widgets have in common. It is applied once, to ZBUIComponentBase, and
// the widget classes reach these members by naming that class as their Lua base. The dotweenAnims
// getter returns a copy of the list whose entries are shared: editing an animation in it affects
// the widget, while adding or removing an entry needs the list to be assigned back.
template <class T>
void WidgetBase(Lua::Class<T>& c) {
    // Wrapped in a lambda instead of passing a member pointer, so the call is resolved on T and
    // the Lua signature stays fixed by the lambda's own parameters.
    c.Method("show", [](T* w) { w->show(); })
        .Method("hide", [](T* w) { w->hide(); })
        .Method("setPos", [](T* w, float x, float y, float z) { w->setPos(x, y, z); })
        .Method("setScale", [](T* w, float x, float y, float z) { w->setScale(x, y, z); })
        .Method("setRotation", [](T* w, float x, float y, float z) { w->setRotation(x, y, z); })
        .Method("setSize", [](T* w, float x, float y) { w->setSize(x, y); })
        .Method("ClearAllListener", [](T* w) { w->ClearAllListener(); })
        .Property("gameObject", [](T* w) { return w->gameObject(); })
        .Property("transform", [](T* w) { return w->transform(); })
        .Property(
            "dotweenAnims", [](T* w) { return w->dotweenAnims; },
            [](T* w, std::vector<std::shared_ptr<dotweenAnim>> v) { w->dotweenAnims = std::move(v); });
}

}  // namespace

// Populates one Lua environment. The calls that take env describe classes inside it, while those
// without it, such as RegisterUIInterfaces and the ComponentClasses and WidgetClasses
// registrations, act on state outside it. Those run again whenever another environment is
// installed, so anything added here in that style has to tolerate being repeated.
void InstallUIBindings(Lua::Env& env) {
    InstallWidgetComponentClasses();
    InstallMailTemplateBindings(env);
    Localisation::InstallLanguageBindings(env);
    InstallEffectBindings(env);
    RegisterUIInterfaces();
    RegisterAtlasInterface();

    // --- engine types the UI hands over ---
    Lua::Class<engine::Component>(env, "Component")
        .Property("gameObject", [](engine::Component* c) { return c->gameObject(); })
        .Property("enabled", [](engine::Component* c) { return c->enabled(); },
                  [](engine::Component* c, bool on) { c->SetEnabled(on); });
    // Components by their registered kind names, as the templates name them.
    Lua::Class<engine::GameObject>(env, "GameObject")
        .Property("name", [](engine::GameObject* g) { return g->name(); })
        .Property("transform", [](engine::GameObject* g) { return g->transform(); })
        .Method("SetActive", [](engine::GameObject* g, bool a) { g->SetActive(a); })
        .Method("AddComponent",
                [](engine::GameObject* g, std::string kind) {
                    // A name that is not registered raises a Lua error carrying the name, so a
                    // misspelt kind shows up at the call. GetComponent treats the same mistake
                    // differently and returns an empty reference.
                    if (!engine::ComponentRegistry::Has(kind)) throw Lua::LuaException("unknown component kind " + kind);
                    // The new component is wrapped in a ComponentRef and not returned as a bare
                    // engine::Component, so that the script gets the class registered for its
                    // kind, with that class's own members.
                    return ComponentRef{engine::ComponentRegistry::Add(g, kind)};
                })
        .Method("GetComponent", [](engine::GameObject* g, std::string kind) {
            // Walks the object's components and returns the first whose registered kind equals the
            // requested name. With two components of one kind, the later one cannot be reached
            // this way. Children are not searched by this loop.
            for (engine::Component* c : g->GetComponents<engine::Component>())
                if (engine::ComponentRegistry::KindOf(*c) == kind) return ComponentRef{c};
            // Nothing matched, either because the object lacks such a component or because the
            // kind is unknown. The two cases look the same to the script, which has to test the
            // result before using it.
            return ComponentRef{};
        });
    // Find passes the path straight to the engine transform. Position and scale are not bound
    // here; widgets offer setPos and setScale for moving things from a script.
    Lua::Class<engine::Transform>(env, "Transform")
        .Property("gameObject", [](engine::Transform* t) { return t->gameObject(); })
        .Method("Find", [](engine::Transform* t, std::string p) { return t->Find(p); });
    // Read-only for scripts: both vectors are returned as {x, y} copies and have no setter. A
    // widget is resized through its own setSize.
    Lua::Class<engine::RectTransform>(env, "RectTransform")
        .Property("gameObject", [](engine::RectTransform* r) { return r->gameObject(); })
        .Property("sizeDelta", [](engine::RectTransform* r) { return V2(r->sizeDelta); })
        .Property("anchoredPosition", [](engine::RectTransform* r) { return V2(r->anchoredPosition); });
    // The text can be read but not assigned. Writing goes through the ZBText widget, which has its
    // own setter.
    Lua::Class<engine::Text>(env, "Text").Property("text", [](engine::Text* t) { return t->text; });
    // This and the three classes that follow are bound without members. They are opaque handles: a
    // script can receive one, for instance from the animator or trigger property of a button, and
    // pass it on, but has nothing to call on it.
    Lua::Class<engine::Camera>(env, "Camera");
    Lua::Class<engine::Animator>(env, "Animator");
    Lua::Class<engine::Animation>(env, "Animation");
    Lua::Class<engine::EventTrigger>(env, "EventTrigger");
    // Just the name is exposed, which is enough to tell materials apart when one is read from or
    // assigned to a button's grayMaterial.
    Lua::Class<engine::Material>(env, "Material").Property("name", [](engine::Material* m) { return m->name; });
    // Sprites reach Lua as shared pointers, so a script that holds one keeps the sprite object
    // itself alive. The load request that produced it is a separate object, released separately.
    Lua::Class<engine::Sprite>(env, "Sprite").Property("name", [](engine::Sprite* s) { return s->name(); });
    Lua::Class<engine::SpriteAtlas>(env, "SpriteAtlas")
        .Property("name", [](engine::SpriteAtlas* a) { return a->name(); })
        .Method("GetSprite", [](engine::SpriteAtlas* a, std::string n) {
            // The atlas hands out a pointer to const, while the Lua class is bound for the
            // non-const type. The cast changes the type alone: ownership stays shared, and a null
            // sprite stays null.
            return std::const_pointer_cast<engine::Sprite>(a->GetSprite(n));
        });
    // The script's end of a load. Release is an explicit call with no counterpart here that takes
    // the request again, so a script should call it when it has finished with the loaded sprite.
    Lua::Class<ILoadRequest>(env, "LoadRequest")
        .Method("Release", [](ILoadRequest* r) { r->Release(); })
        .Property("isDone", [](ILoadRequest* r) { return r->isDone(); });

    // --- UI manager ---
    Lua::Class<SpriteLoad>(env, "UISpriteLoad")
        .Property("sprite", [](SpriteLoad* s) { return std::const_pointer_cast<engine::Sprite>(s->sprite); })
        .Property("request", [](SpriteLoad* s) { return s->request; });
    // Instance is a getter that looks the manager up, so scripts reach it as UIManager.Instance.
    // Most methods are bound by member pointer; the sprite loads and the outline colour need
    // lambdas, since their C++ signatures use const sprite pointers, an out argument or a colour
    // object.
    Lua::Class<UIManager>(env, "UIManager")
        .StaticProperty("Instance", [] { return Manager(); })
        .Method("Init", &UIManager::Init)
        .Method("IsInitialized", &UIManager::IsInitialized)
        .Method("GetLayer", &UIManager::GetLayer)
        .Method("GetUiCamera", &UIManager::GetUiCamera)
        .Method("IsViewCreate", &UIManager::IsViewCreate)
        .Method("IsViewOpen", &UIManager::IsViewOpen)
        .Method("IsViewClose", &UIManager::IsViewClose)
        .Method("IsMaskOn", &UIManager::IsMaskOn)
        .Method("IsCurrentWindowDirty", &UIManager::IsCurrentWindowDirty)
        .Method("GetComponentID", &UIManager::GetComponentID)
        .Method("BindComponent", &UIManager::BindComponent)
        .Method("UnbindComponent", &UIManager::UnbindComponent)
        .Method("GetComponentLuaClass", &UIManager::GetComponentLuaClass)
        .Method("GetSpriteResPath", &UIManager::GetSpriteResPath)
        .Method("LoadSpriteAsync",
                [](UIManager* m, int32_t type, std::string name, std::function<void(std::shared_ptr<engine::Sprite>)> cb) {
                    // The script's callback is wrapped to convert the const sprite pointer to the
                    // type Lua knows. The wrapper is what the manager sees, so the manager is
                    // given a callable even when the script passed nil. The return value of the
                    // load goes back to the script unchanged.
                    return m->LoadSpriteAsync(type, name, [cb](SpritePtr s) {
                        // Tested here because the manager cannot tell that the inner function is
                        // empty; invoking an empty std::function throws std::bad_function_call.
                        if (cb) cb(std::const_pointer_cast<engine::Sprite>(s));
                    });
                })
        .Method("LoadSpriteSync",
                [](UIManager* m, int32_t type, std::string name) {
                    // Lua has no out arguments, so the sprite and its request travel back together
                    // in one object. A script reads load.sprite and keeps load.request for as long
                    // as it needs the sprite.
                    auto out = std::make_shared<SpriteLoad>();
                    // The call writes out->request while its return value goes to out->sprite, so
                    // one call fills both members.
                    out->sprite = m->LoadSpriteSync(type, name, out->request);
                    return out;
                })
        .Method("SetMyOutlineColor", [](UIManager* m, engine::GameObject* go, float r, float g, float b, float a) {
            // The colour comes as four separate numbers here, not as a list, so ToC4 and its
            // default alpha play no part: the script supplies the alpha itself.
            m->SetMyOutlineColor(go, engine::Color(r, g, b, a));
        });
    // The id map's early asynchronous read; the task completes with true once the file is in.
    Lua::Class<UIManagerPreload>(env, "UIManagerPreload")
        .Static("Preload", [] { return std::make_shared<BootTask>(UIManagerPreload::Preload()); })
        .Static("Dispose", [] { UIManagerPreload::Dispose(); });

    // --- widgets ---
    Lua::Class<dotweenAnim>(env, "dotweenAnim")
        .Static("new", [] { return std::make_shared<dotweenAnim>(); })
        .Field("isClose", &dotweenAnim::isClose)
        .Field("playEvent", &dotweenAnim::playEvent)
        .Field("animType", &dotweenAnim::animType)
        .Field("ease", &dotweenAnim::ease)
        .Field("time", &dotweenAnim::time)
        .Property("btn", [](dotweenAnim* a) { return a->btn.get(); }, [](dotweenAnim* a, ZBButton* b) { a->btn = b; })
        .Property("btnLoop", [](dotweenAnim* a) { return a->btnLoop.get(); },
                  [](dotweenAnim* a, ZBButton* b) { a->btnLoop = b; })
#define UI_V3(f) .Property(#f, [](dotweenAnim* a) { return V3(a->f); }, [](dotweenAnim* a, std::vector<float> v) { a->f = ToV3(v); })
        UI_V3(vector3Now) UI_V3(vector3Next) UI_V3(vector3ScaleNow) UI_V3(vector3ScaleNext) UI_V3(vector3RotationNow)
            UI_V3(vector3RotationNext);
#undef UI_V3
    // Both members are bound as plain fields, so scripts read and write them directly with no
    // setter running in between.
    Lua::Class<viewAnim>(env, "viewAnim").Field("playEvent", &viewAnim::playEvent).Field("anim", &viewAnim::anim);

    // Kept in a named variable because WidgetBase goes on adding members to it. It is bound before
    // the widgets below, which name it as their base.
    Lua::Class<ZBUIComponentBase> base(env, "ZBUIComponentBase");
    WidgetBase(base);
    // One helper for the widgets, so that none misses the three steps they share: the Lua class,
    // its base and the registration. The type cannot be deduced from a name, hence the explicit
    // operator()<T> calls. The class object is returned so that the caller can go on chaining its
    // own members.
    auto widget = [&env]<class T>(const char* name) {
        Lua::Class<T> c(env, name);
        // The base is ZBUIComponentBase for each widget bound through this helper, whatever the
        // C++ hierarchy looks like. Members bound on one widget are therefore not passed on to
        // another through this call, and a widget needing them lists them itself.
        c.template Base<ZBUIComponentBase>();
        // Takes the place of the ComponentClasses registration that the non-widget components get
        // further down. A widget bound without this helper would need its own registration.
        WidgetClasses::Register<T>();
        return c;
    };
    // This widget and the scrollbar and slider after it add nothing of their own: from a script
    // they offer the shared members of ZBUIComponentBase.
    widget.operator()<ZBCommonComponent>("ZBCommonComponent");
    widget.operator()<ZBScrollbar>("ZBScrollbar");
    widget.operator()<ZBSlider>("ZBSlider");
    // The Lua name differs from the C++ one: scripts use ZBUIType for the member zbUIType.
    widget.operator()<ZBUIComponentGroup>("ZBUIComponentGroup")
        .Field("ZBUIType", &ZBUIComponentGroup::zbUIType);
    widget.operator()<ZBUIViewBase>("ZBUIViewBase");
    // playAnim takes the name of an animation and an action, and both are passed on to the view;
    // the action is moved, as the lambda owns its copy. The two audio ids are plain fields, so a
    // script can change them before it calls PlayOpenSound or PlayCloseSound.
    widget.operator()<ZBView>("ZBView")
        .Field("openViewAudioID", &ZBView::openViewAudioID)
        .Field("closeViewAudioID", &ZBView::closeViewAudioID)
        .Method("PlayOpenSound", &ZBView::PlayOpenSound)
        .Method("PlayCloseSound", &ZBView::PlayCloseSound)
        .Method("playAnim", [](ZBView* v, std::string anim, Fn action) { v->playAnim(anim, std::move(action)); })
        .Method("CopyAllNodePath", &ZBView::CopyAllNodePath)
        .Property("animator", [](ZBView* v) { return v->animator(); });
    // UpdateFont is bound twice, as a method for one widget and as a static that takes a game
    // object. Assigning textFromID selects a text by id, but reading it gives 0, because the id is
    // not read back there; the textID field is the readable one. Colours cross as lists, so
    // t.color = {1, 0, 0} sets opaque red, and the text attribute crosses as the int behind its
    // enum.
    widget.operator()<ZBText>("ZBText")
        .Method("SetText", [](ZBText* t) { t->SetText(); })
        .Method("UpdateFont", [](ZBText* t) { t->UpdateFont(); })
        // Every text widget of an object and its children.
        .Static("UpdateFont", [](engine::GameObject* go) { ZBText::UpdateFont(go); })
        .Method("SetTextFromID", [](ZBText* t, int id, std::vector<std::string> args) { t->SetTextFromID(id, args); })
        .Method("SetTextWithEllipsis", [](ZBText* t, std::string s, float w) { t->SetTextWithEllipsis(s, w); })
        .Property("text", [](ZBText* t) { return t->text(); }, [](ZBText* t, std::string s) { t->text(s); })
        .Property("textFromID", [](ZBText*) { return 0; }, [](ZBText* t, int id) { t->textFromID(id); })
        .Property("tableText", [](ZBText*) { return std::string(); }, [](ZBText*, std::string) {})
        .Property("fontSize", [](ZBText* t) { return t->fontSize(); }, [](ZBText* t, int v) { t->fontSize(v); })
        .Property("useFontSizeLevel", [](ZBText* t) { return t->useFontSizeLevel(); },
                  [](ZBText* t, bool v) { t->useFontSizeLevel(v); })
        .Property("fontSizeLevel", [](ZBText* t) { return t->fontSizeLevel(); }, [](ZBText* t, int v) { t->fontSizeLevel(v); })
        .Property("GetZBTextAtt", [](ZBText* t) { return static_cast<int>(t->GetZBTextAtt()); })
        .Property("color", [](ZBText* t) { return C4(t->color()); },
                  [](ZBText* t, std::vector<float> c) { t->color(ToC4(c)); })
        .Property("_text", [](ZBText* t) { return t->_text(); })
        .Field("index", &ZBText::index)
        .Field("value", &ZBText::value)
        .Field("textID", &ZBText::textID)
        .Property("curZBTextAtt", [](ZBText* t) { return static_cast<int>(t->curZBTextAtt); },
                  [](ZBText* t, int v) { t->curZBTextAtt = static_cast<ZBTextAtt>(v); })
        .Field("str", &ZBText::str);
    using TextFn = std::function<void(std::string)>;
    // The engine's own field beneath a ZBInputField. Its text is read-only here, so scripts write
    // through the widget's text property; the character limit can be set directly.
    Lua::Class<engine::InputField>(env, "InputField")
        .Property("text", [](engine::InputField* f) { return f->text(); })
        .Property("isRightToLeftText", [](engine::InputField* f) { return f->isRightToLeftText; })
        .Property("characterLimit", [](engine::InputField* f) { return f->characterLimit; },
                  [](engine::InputField* f, int n) { f->characterLimit = n; });
    // The event properties are for assigning handlers: reading one gives an empty function, not
    // the handler set earlier, so scripts cannot chain on to an existing handler by reading it
    // first. ClearAllListener is bound again although the base has it, so that the call is made on
    // the ZBInputField type. The onValidate and onEnter members are real fields and do read back
    // what was stored.
    widget.operator()<ZBInputField>("ZBInputField")
        .Property("inputField", [](ZBInputField* f) { return f->inputField(); })
        .Property("text", [](ZBInputField* f) { return f->text(); }, [](ZBInputField* f, std::string s) { f->text(s); })
        .Property("onEndEdit", [](ZBInputField*) { return TextFn(); },
                  [](ZBInputField* f, TextFn h) { f->onEndEdit([h](const std::string& s) { h(s); }); })
        .Property("onValueChanged", [](ZBInputField*) { return TextFn(); },
                  [](ZBInputField* f, TextFn h) { f->onValueChanged([h](const std::string& s) { h(s); }); })
        .Property("onSubmit", [](ZBInputField*) { return TextFn(); }, [](ZBInputField*, TextFn) {})
        .Method("ClearAllListener", [](ZBInputField* f) { f->ClearAllListener(); })
        .Method("OnPointerClick", [](ZBInputField* f) { f->OnPointerClick(); })
        .Field("onValidate", &ZBInputField::onValidate)
        .Field("onEnter", &ZBInputField::onEnter);
    // Its onEndEdit is bound separately because the helper links it to ZBUIComponentBase and not
    // to ZBInputField. As there, the handler can be set but reads back empty.
    widget.operator()<ZBInputFieldMeshPro>("ZBInputFieldMeshPro")
        .Property("onEndEdit", [](ZBInputFieldMeshPro*) { return TextFn(); },
                  [](ZBInputFieldMeshPro* f, TextFn h) { f->onEndEdit([h](const std::string& s) { h(s); }); });
    // Sets its text by id through a property that also reads the id back, unlike textFromID on
    // ZBText.
    widget.operator()<ZBTextMeshPro>("ZBTextMeshPro")
        .Property("TextId", [](ZBTextMeshPro* t) { return t->TextId(); }, [](ZBTextMeshPro* t, int id) { t->TextId(id); });
    // Options are added one at a time or as a Lua table, and value is an int, the same type that
    // the onValueChanged handler receives. Reading onValueChanged gives an empty function.
    widget.operator()<ZBDropDown>("ZBDropDown")
        .Method("addOptionData", &ZBDropDown::addOptionData)
        .Method("addOptionDataList", [](ZBDropDown* d, Lua::LuaTable t) { d->addOptionDataList(t); })
        .Method("clear", &ZBDropDown::clear)
        .Property("value", [](ZBDropDown* d) { return d->value(); }, [](ZBDropDown* d, int v) { d->value(v); })
        .Property("itemText", [](ZBDropDown* d) { return d->itemText(); })
        .Property("captionText", [](ZBDropDown* d) { return d->captionText(); })
        .Property("onValueChanged", [](ZBDropDown*) { return std::function<void(int)>(); },
                  [](ZBDropDown* d, std::function<void(int)> h) { d->onValueChanged(std::move(h)); })
        .Method("ClearAllListener", [](ZBDropDown* d) { d->ClearAllListener(); });
    // The handler receives the new state as a bool. Assigning isOn goes through the widget's
    // setter and not straight to a field, so whatever that setter does also happens for a script's
    // change.
    widget.operator()<ZBToggle>("ZBToggle")
        .Property("isOn", [](ZBToggle* t) { return t->isOn(); }, [](ZBToggle* t, bool v) { t->isOn(v); })
        .Property("onValueChanged", [](ZBToggle*) { return std::function<void(bool)>(); },
                  [](ZBToggle* t, std::function<void(bool)> h) { t->onValueChanged(std::move(h)); })
        .Method("ClearAllListener", [](ZBToggle* t) { t->ClearAllListener(); });
    // enabledGray can be set but reads as false whatever was assigned, so a script that needs the
    // state must remember it. The sizes, the fill amount and the sprite go through the widget's
    // setters, while spritePath is a bare field: writing it stores the string and does nothing
    // more by itself.
    widget.operator()<ZBImage>("ZBImage")
        .Property("fillAmount", [](ZBImage* i) { return i->fillAmountValue(); }, [](ZBImage* i, float v) { i->fillAmount(v); })
        .Property("width", [](ZBImage* i) { return i->width(); }, [](ZBImage* i, float v) { i->width(v); })
        .Property("height", [](ZBImage* i) { return i->height(); }, [](ZBImage* i, float v) { i->height(v); })
        .Property("enabled", [](ZBImage* i) { return i->enabled(); }, [](ZBImage* i, bool v) { i->enabled(v); })
        .Property("enabledGray", [](ZBImage*) { return false; }, [](ZBImage* i, bool v) { i->enabledGray(v); })
        .Property("spriteImage", [](ZBImage* i) { return std::const_pointer_cast<engine::Sprite>(i->spriteImage()); },
                  [](ZBImage* i, std::shared_ptr<engine::Sprite> s) { i->spriteImage(std::move(s)); })
        .Field("spritePath", &ZBImage::spritePath)
        .Property("InEditMode", [](ZBImage* i) { return UIPrefabUtility::InEditMode(i->transform()); })
        // The authoring picker's sprite paths, by label.
        .Property("SpritePaths", [](ZBImage*) {
            // Copies the labels and leaves out the index stored with each one. With no sprite
            // paths recorded the script gets an empty list.
            std::vector<std::string> out;
            for (const auto& [label, index] : UIPrefabUtility::currentPrefabData.spritePaths) out.push_back(label);
            return out;
        });
    // The three drag handlers are plain fields, so a script can read a handler, replace it and put
    // it back. OnPointerDown is called with default event data, because a script has none to give;
    // code behind it sees a default position and not that of a real touch.
    widget.operator()<ZBDrag>("ZBDrag")
        .Field("smooth", &ZBDrag::smooth)
        .Field("onBeginDrag", &ZBDrag::onBeginDrag)
        .Field("onDrag", &ZBDrag::onDrag)
        .Field("onEndDrag", &ZBDrag::onEndDrag)
        .Method("OnPointerDown", [](ZBDrag* d) { d->OnPointerDown(engine::PointerEventData{}); })
        .Method("OnPointerUp", &ZBDrag::OnPointerUp);
    // callLua passes a Lua table to the native item, which is how a script connects its own object
    // with an item. The same call exists on ZBPanel.
    widget.operator()<ZBItem>("ZBItem")
        .Property("rect", [](ZBItem* i) { return i->rect(); })
        .Method("destroy", &ZBItem::destroy)
        .Method("callLua", [](ZBItem* i, Lua::LuaTable t) { i->callLua(t); })
        .Method("setOutlet", &ZBItem::setOutlet);
    // Just callLua is added; showing, hiding and placing a panel come from the shared base.
    widget.operator()<ZBPanel>("ZBPanel").Method("callLua", [](ZBPanel* p, Lua::LuaTable t) { p->callLua(t); });
    // Layout values such as height, widthPad and cellSize are stored directly, with no rebuild
    // triggered by the assignment itself; UpdateContentRect is a separate call. The cellSize
    // property takes a list, so {120} means 120 wide and 0 high. Scroll direction crosses as the
    // int behind its enum and is cast back unchecked, so a script must pass one of the enum's
    // values.
    widget.operator()<ZBScrollView>("ZBScrollView")
        .Method("clear", &ZBScrollView::clear)
        .Method("generateItem", [](ZBScrollView* v, Lua::LuaTable t, int i, int n) { v->generateItem(t, i, n); })
        .Method("UpdateContentRect", &ZBScrollView::UpdateContentRect)
        .Method("removeItem", &ZBScrollView::removeItem)
        .Property("count", [](ZBScrollView* v) { return v->count(); })
        .Property("onValueChanged", [](ZBScrollView*) { return std::function<void(std::vector<float>)>(); },
                  [](ZBScrollView* v, std::function<void(std::vector<float>)> h) {
                      // The position is turned into an {x, y} list before the script sees it.
                      // Assigning nil registers nothing, and it does not remove a listener set
                      // earlier either.
                      if (h) v->onValueChanged([h](engine::Vector2 pos) { h(V2(pos)); });
                  })
        .Field("itemLua", &ZBScrollView::itemLua)
        .Property("item", [](ZBScrollView* v) { return v->item; }, [](ZBScrollView* v, engine::GameObject* g) { v->item = g; })
        .Property("scrollDirection", [](ZBScrollView* v) { return static_cast<int>(v->scrollDirection); },
                  [](ZBScrollView* v, int d) { v->scrollDirection = static_cast<ScrollDirection>(d); })
        .Field("height", &ZBScrollView::height)
        .Field("width", &ZBScrollView::width)
        .Field("heightPad", &ZBScrollView::heightPad)
        .Field("widthPad", &ZBScrollView::widthPad)
        .Property("contentRect", [](ZBScrollView* v) { return v->contentRect; },
                  [](ZBScrollView* v, engine::RectTransform* r) { v->contentRect = r; })
        .Property("cellSize", [](ZBScrollView* v) { return V2(v->cellSize); },
                  [](ZBScrollView* v, std::vector<float> s) { v->cellSize = ToV2(s); })
        .Property("content", [](ZBScrollView* v) { return v->content; },
                  [](ZBScrollView* v, engine::Transform* t) { v->content = t; })
        .Property("ggItems", [](ZBScrollView* v) {
            // A snapshot of the items as plain pointers. Changing the returned list leaves the
            // view's items alone; they are added and removed with generateItem, removeItem and
            // clear. The pointers carry no ownership, so a script should read the list again after
            // items have been removed.
            std::vector<ZBItem*> out;
            for (const auto& i : v->ggItems) out.push_back(i.get());
            return out;
        });
    // Reads and writes take different routes: enabled and interactable are read from the engine
    // button, but written through the widget's setters so that the widget can react. The two gray
    // switches and the three event properties are for writing; they read back as false or as an
    // empty function. The pointer methods let a script imitate a press, using default event data,
    // and the long-press members are fields that share their state with the native code.
    widget.operator()<ZBButton>("ZBButton")
        .Property("text", [](ZBButton* b) { return b->text(); }, [](ZBButton* b, std::string t) { b->setText(t); })
        .Property("enabled", [](ZBButton* b) { return b->button()->enabled(); },
                  [](ZBButton* b, bool v) { b->setEnabled(v); })
        .Property("interactable", [](ZBButton* b) { return b->button()->interactable; },
                  [](ZBButton* b, bool v) { b->setInteractable(v); })
        .Property("enabledGray", [](ZBButton*) -> bool { return false; }, [](ZBButton* b, bool v) { b->setEnabledGray(v); })
        .Property("onlyEnabledGray", [](ZBButton*) -> bool { return false; },
                  [](ZBButton* b, bool v) { b->setOnlyEnabledGray(v); })
        .Property("onClick", [](ZBButton*) -> Fn { return Fn(); }, [](ZBButton* b, Fn f) { b->onClick(std::move(f)); })
        .Property("onPointerDown", [](ZBButton*) -> Fn { return Fn(); },
                  [](ZBButton* b, Fn f) { b->onPointerDown(std::move(f)); })
        .Property("onPointerUp", [](ZBButton*) -> Fn { return Fn(); }, [](ZBButton* b, Fn f) { b->onPointerUp(std::move(f)); })
        .Method("removeAllClickListener", &ZBButton::removeAllClickListener)
        .Method("removeAllTriggerListener", &ZBButton::removeAllTriggerListener)
        .Method("OnPointerDown", [](ZBButton* b) { engine::PointerEventData e; b->OnPointerDown(e); })
        .Method("OnPointerUp", [](ZBButton* b) { engine::PointerEventData e; b->OnPointerUp(e); })
        .Method("OnPointerExit", [](ZBButton* b) { engine::PointerEventData e; b->OnPointerExit(e); })
        .Method("OnPointerEnter", [](ZBButton* b) { engine::PointerEventData e; b->OnPointerEnter(e); })
        .Method("RestLongPressState", &ZBButton::RestLongPressState)
        .Property("trigger", [](ZBButton* b) { return b->trigger(); })
        .Property("animator", [](ZBButton* b) { return b->animator(); })
        .Property("animation", [](ZBButton* b) { return b->animation(); })
        .Field("grayMaterial", &ZBButton::grayMaterial)
        .Field("isPress", &ZBButton::isPress)
        .Field("isNeedEventTrigger", &ZBButton::isNeedEventTrigger)
        .Field("clickButtonAudioID", &ZBButton::clickButtonAudioID)
        .Field("onPlayDotweenCallBack", &ZBButton::onPlayDotweenCallBack)
        .Field("pressedAnimation", &ZBButton::pressedAnimation)
        .Field("normalAnimation", &ZBButton::normalAnimation)
        .Field("MonopolyLongState", &ZBButton::MonopolyLongState)
        .Field("MonopolyReleaseLongState", &ZBButton::MonopolyReleaseLongState)
        .Field("isTriggeredMPLongPress", &ZBButton::isTriggeredMPLongPress)
        .Field("isMPButton", &ZBButton::isMPButton)
        .Field("LongPressClick", &ZBButton::LongPressClick)
        .Field("PointerUp", &ZBButton::PointerUp)
        .Field("LongPressClickTimer", &ZBButton::LongPressClickTimer)
        .Field("LongPressGap", &ZBButton::LongPressGap);
    // The names Count and get_Item give scripts a list-like interface. The index goes to Get
    // unchanged, with no shift between Lua's usual counting from 1 and the native one.
    Lua::Class<ZBButtonList>(env, "ZBButtonList")
        .Property("Count", [](ZBButtonList* l) { return l->Count(); })
        .Method("get_Item", [](ZBButtonList* l, int i) { return l->Get(i); });

    // --- views ---
    Lua::Class<UIView>(env, "UIView")
        .Method("Init", &UIView::Init)
        .Method("ReleaseOutletInfos", &UIView::ReleaseOutletInfos)
        .Method("Open", &UIView::Open)
        .Method("Close", &UIView::Close)
        .Method("PlayOpenSound", &UIView::PlayOpenSound)
        .Method("PlayCloseSound", &UIView::PlayCloseSound);

    // --- composites ---
    Lua::Class<ZBUIComponentPath>(env, "ZBUIComponentPath")
        .Static("new", [] { return std::make_shared<ZBUIComponentPath>(); })
        .Field("comGUID", &ZBUIComponentPath::comGUID)
        .Field("comVarGUID", &ZBUIComponentPath::comVarGUID)
        .Field("comResPath", &ZBUIComponentPath::comResPath);
    // comPath is a new copy at each read, so changing a field of it does not alter the stored
    // info. The count field is bound directly and can be written.
    Lua::Class<SubComponentInfo>(env, "SubComponentInfo")
        .Property("comPath", [](SubComponentInfo* s) { return std::make_shared<ZBUIComponentPath>(s->comPath); })
        .Field("count", &SubComponentInfo::count);
    // Both loads deliver the game object through the callback, so a script can use one style for
    // either; what the call itself returns is passed on as well. comPath is a copy here too, and
    // editing it does not redirect the loader.
    Lua::Class<ZBUIComponentPathLoader>(env, "ZBUIComponentPathLoader")
        .Method("LoadAsync", [](ZBUIComponentPathLoader* l, std::function<void(engine::GameObject*)> cb) {
            return l->LoadAsync(std::move(cb));
        })
        .Method("LoadSync", [](ZBUIComponentPathLoader* l, std::function<void(engine::GameObject*)> cb) {
            return l->LoadSync(std::move(cb));
        })
        .Method("Dispose", &ZBUIComponentPathLoader::Dispose)
        .Property("comPath", [](ZBUIComponentPathLoader* l) { return std::make_shared<ZBUIComponentPath>(l->comPath()); });
    Lua::Class<ZBUIComponentPathLoaderInfo>(env, "ZBUIComponentPathLoaderInfo")
        .Field("comLuaClass", &ZBUIComponentPathLoaderInfo::comLuaClass)
        .Field("resLoader", &ZBUIComponentPathLoaderInfo::resLoader)
        .Field("count", &ZBUIComponentPathLoaderInfo::count)
        .Property("comGO", [](ZBUIComponentPathLoaderInfo* i) {
            // Builds a list of plain pointers from the stored references. The script gains no
            // ownership of the objects, and changes to the list do not reach the loader info.
            std::vector<engine::GameObject*> out;
            for (const auto& g : i->comGO) out.push_back(g.get());
            return out;
        });
    // Placeholders and sub-component paths meet here: a script adds paths with AddComponentPath,
    // reads them back with GetSubComponentInfo and hands over loaders with AddLoaderCache. The
    // list of sub-component infos is a plain field, whereas the placeholder list is read-only and
    // rebuilt at each read.
    Lua::Class<ZBUICustomComponent>(env, "ZBUICustomComponent")
        .Method("Init", &ZBUICustomComponent::Init)
        .Method("BindSubComs", &ZBUICustomComponent::BindSubComs)
        .Method("GetPlaceholderCountByName", &ZBUICustomComponent::GetPlaceholderCountByName)
        .Method("AddComponentPath",
                [](ZBUICustomComponent* c, std::shared_ptr<ZBUIComponentPath> p, int32_t n) {
                    // A nil path is ignored instead of being dereferenced, so nothing is added and
                    // the script gets no error. A valid one is passed as the object itself, not as
                    // the shared pointer.
                    if (p) c->AddComponentPath(*p, n);
                })
        .Method("GetSubComponentInfo", &ZBUICustomComponent::GetSubComponentInfo)
        .Method("AddLoaderCache", &ZBUICustomComponent::AddLoaderCache)
        .Method("GetLuaClass", &ZBUICustomComponent::GetLuaClass)
        .Method("RequestRecovery", &ZBUICustomComponent::RequestRecovery)
        .Method("RequestInstanceRecovery", &ZBUICustomComponent::RequestInstanceRecovery)
        .Method("Combine", &ZBUICustomComponent::Combine)
        .Field("comGUID", &ZBUICustomComponent::comGUID)
        .Field("comModuleName", &ZBUICustomComponent::comModuleName)
        .Field("comName", &ZBUICustomComponent::comName)
        .Field("bindedLuaCom", &ZBUICustomComponent::bindedLuaCom)
        .Field("allSubComInfoList", &ZBUICustomComponent::allSubComInfoList)
        .Property("comPlaceholderList", [](ZBUICustomComponent* c) {
            // As with comGO above, the script gets a list of plain pointers and the component
            // keeps its own references.
            std::vector<ZBUIComponentPlaceholder*> out;
            for (const auto& p : c->comPlaceholderList) out.push_back(p.get());
            return out;
        });
    // nodeName can be written, but comPath is handed out as a copy, so a script cannot redirect a
    // placeholder by editing the path it has read.
    Lua::Class<ZBUIComponentPlaceholder>(env, "ZBUIComponentPlaceholder")
        .Field("nodeName", &ZBUIComponentPlaceholder::nodeName)
        .Property("comPath", [](ZBUIComponentPlaceholder* p) { return std::make_shared<ZBUIComponentPath>(p->comPath); });
    // Loading and visibility are separate calls: Load and Unload deal with the content, Show and
    // Hide with display, and IsVisible reports the latter.
    Lua::Class<ZBUIDisplayPlaceholder>(env, "ZBUIDisplayPlaceholder")
        .Method("Show", &ZBUIDisplayPlaceholder::Show)
        .Method("Hide", &ZBUIDisplayPlaceholder::Hide)
        .Method("IsVisible", &ZBUIDisplayPlaceholder::IsVisible)
        .Method("Load", &ZBUIDisplayPlaceholder::Load)
        .Method("Combine", &ZBUIDisplayPlaceholder::Combine)
        .Method("Unload", &ZBUIDisplayPlaceholder::Unload)
        .Method("AddLoaderCache", &ZBUIDisplayPlaceholder::AddLoaderCache);

    // --- sprites and atlases ---
    Lua::Class<SpriteTask>(env, "UISpriteTask")
        .Property("IsCompleted", [](SpriteTask* t) { return t->IsCompleted(); })
        .Property("Result", [](SpriteTask* t) { return t->Result(); })
        .Method("ContinueWith", &SpriteTask::ContinueWith);
    using RequestFn = std::function<void(std::shared_ptr<ILoadRequest>)>;
    // Sprites are fetched by atlas id plus sprite name. The asynchronous form returns a
    // UISpriteTask to poll or continue from, while its callback receives the load request, which
    // the script needs for a later Release.
    Lua::Class<AtlasManager>(env, "AtlasManager")
        .StaticProperty("Instance", [] { return Global::Singleton::GetInstance<AtlasManager>(); })
        .Method("Init", &AtlasManager::Init)
        .Method("IsInitialized", &AtlasManager::IsInitialized)
        .Method("LoadSpriteByIDAsync",
                [](AtlasManager* m, int32_t id, std::string sprite, RequestFn cb) {
                    // The wrapper gives Lua the null-on-failure Result and the main-thread
                    // callback of SpriteTask in place of the raw task.
                    return std::make_shared<SpriteTask>(m->LoadSpriteByIDAsync(id, std::move(sprite), std::move(cb)));
                })
        // With a callback taking the request, or handing out the request beside the sprite.
        .Method("LoadSpriteByID",
                [](AtlasManager* m, int32_t id, std::string sprite, RequestFn cb) {
                    // Three arguments: the sprite is the return value and the request goes to the
                    // callback. For example, LoadSpriteByID(7, "icon", cb) returns the sprite
                    // itself.
                    return std::const_pointer_cast<engine::Sprite>(m->LoadSpriteByID(id, sprite, std::move(cb)));
                },
                [](AtlasManager* m, int32_t id, std::string sprite) {
                    // Two arguments: there is no callback to take the request, so the result is a
                    // UISpriteLoad. LoadSpriteByID(7, "icon") therefore returns a holder, and the
                    // sprite is its sprite property. Dropping the callback from an existing call
                    // changes the type that the script gets back.
                    auto out = std::make_shared<SpriteLoad>();
                    out->sprite = m->LoadSpriteByID(id, sprite, out->request);
                    return out;
                })
        .Method("IsCached", &AtlasManager::IsCached);
    // Gives direct access to atlases referenced by a component. GetSprite takes the atlas name
    // first and the sprite name second; both are strings, so swapped arguments are not caught by
    // their type.
    Lua::Class<UIAtlasReference>(env, "UIAtlasReference")
        .Property("spriteAtlasList", [](UIAtlasReference* r) {
            // Each atlas is shared with the script, unlike the pointer lists of the widgets, so an
            // atlas taken from this list stays alive while the script holds it.
            std::vector<std::shared_ptr<engine::SpriteAtlas>> out;
            for (const auto& a : r->spriteAtlasList) out.push_back(std::const_pointer_cast<engine::SpriteAtlas>(a));
            return out;
        })
        .Method("GetSpriteAtlas",
                [](UIAtlasReference* r, std::string n) { return std::const_pointer_cast<engine::SpriteAtlas>(r->GetSpriteAtlas(n)); })
        .Method("GetSprite", [](UIAtlasReference* r, std::string a, std::string s) {
            return std::const_pointer_cast<engine::Sprite>(r->GetSprite(a, s));
        });

    // --- safe area and adaptation ---
    Lua::Class<IScreenSafeArea>(env, "IScreenSafeArea")
        .Method("Init", &IScreenSafeArea::Init)
        .Method("GetSafeArea", [](IScreenSafeArea* s) { return R4(s->GetSafeArea()); })
        .Method("Dispose", &IScreenSafeArea::Dispose);
    // Adds nothing but access to the instance. Init, GetSafeArea and Dispose are bound on
    // IScreenSafeArea.
    Lua::Class<ScreenSafeArea>(env, "ScreenSafeArea").StaticProperty("sInstance", [] { return ScreenSafeArea::sInstance(); });
    // Orientations cross as the ints behind engine::ScreenOrientation in both directions. Width
    // and height are read-only; the change is requested through ChangeOrientation.
    Lua::Class<UIScreenOrientation>(env, "UIScreenOrientation")
        .StaticProperty("sInstance", [] { return UIScreenOrientation::sInstance(); })
        .Property("CurrentOrientation", [](UIScreenOrientation* o) { return static_cast<int>(o->CurrentOrientation()); })
        .Property("width", [](UIScreenOrientation* o) { return o->width(); })
        .Property("height", [](UIScreenOrientation* o) { return o->height(); })
        .Method("ChangeOrientation",
                [](UIScreenOrientation* o, int next, std::function<void(int, int)> done) {
                    // A nil callback adds no listener.
                    UIScreenOrientation::OrientationChangeDelegate finish;
                    // Wrapping an empty function in a lambda would produce a delegate that looks
                    // set and throws when it is called. Leaving finish empty lets
                    // ChangeOrientation see that there is no listener.
                    if (done)
                        finish = [done](engine::ScreenOrientation a, engine::ScreenOrientation b) {
                            // The two orientations are passed on in the order in which the native
                            // delegate receives them, converted to ints.
                            done(static_cast<int>(a), static_cast<int>(b));
                        };
                    // The int is cast without a range check, so next has to be one of the enum's
                    // values.
                    o->ChangeOrientation(static_cast<engine::ScreenOrientation>(next), std::move(finish));
                })
        .Method("Init", &UIScreenOrientation::Init)
        .Method("Dispose", &UIScreenOrientation::Dispose);
    // SafeArea is a property here, while IScreenSafeArea offers a GetSafeArea method; both give
    // {x, y, width, height}.
    Lua::Class<UISafeZera>(env, "UISafeZera")
        .StaticProperty("sInstance", [] { return UISafeZera::sInstance(); })
        .Method("Init", &UISafeZera::Init)
        .Property("SafeArea", [](UISafeZera* z) { return R4(z->SafeArea()); })
        .Method("Dispose", &UISafeZera::Dispose);
    // Created by scripts with new, unlike the shared instances above, so each call gives a
    // separate object with its own targets. Width and height are assigned through setters, and the
    // script that created the object is the one to call Dispose.
    Lua::Class<UIAdpatition>(env, "UIAdpatition")
        .Static("new", [] { return std::make_shared<UIAdpatition>(); })
        .Method("Init", &UIAdpatition::Init)
        .Property("targetWidth", [](UIAdpatition* a) { return a->targetWidth(); },
                  [](UIAdpatition* a, int v) { a->setTargetWidth(v); })
        .Property("targetHeight", [](UIAdpatition* a) { return a->targetHeight(); },
                  [](UIAdpatition* a, int v) { a->setTargetHeight(v); })
        .Method("Dispose", &UIAdpatition::Dispose);

    // --- scroll views ---
    Lua::Class<ReuseScrollItem>(env, "ReuseScrollItem")
        .Property("x", [](ReuseScrollItem* i) { return i->x(); })
        .Property("y", [](ReuseScrollItem* i) { return i->y(); })
        .Property("index", [](ReuseScrollItem* i) { return i->index(); })
        .Property("objIndex", [](ReuseScrollItem* i) { return i->objIndex(); })
        .Property("isTop", [](ReuseScrollItem* i) { return i->isTop(); }, [](ReuseScrollItem* i, bool v) { i->setIsTop(v); })
        .Method("UpdatePos", &ReuseScrollItem::UpdatePos)
        .Method("SetObjIndex", &ReuseScrollItem::SetObjIndex);
    // A script provides the cell object, a count and a listener that fills in cells as the view
    // reuses them. Assigning m_Item runs SetItem, so both spellings do the same. Padding,
    // RightPadding and Spacing are copied: after reading {10, 20}, changing the first entry to 30
    // leaves the view at (10, 20) until the list is assigned back. The drag and pointer callbacks
    // are plain fields.
    Lua::Class<ReuseScrollRect>(env, "ReuseScrollRect")
        .Method("Init", &ReuseScrollRect::Init)
        .Method("SetItem", &ReuseScrollRect::SetItem)
        .Method("SetCellCount", &ReuseScrollRect::SetCellCount)
        .Method("ResetContent", &ReuseScrollRect::ResetContent)
        .Method("ClearCells", &ReuseScrollRect::ClearCells)
        .Method("RefreshAllCells", &ReuseScrollRect::RefreshAllCells)
        .Method("AddCellListener", [](ReuseScrollRect* s, Lua::LuaFunction f) {
            // The Lua function is captured by value, so it remains available to the listener after
            // this call returns. The item is passed as its bound class, which lets the script read
            // index and objIndex to decide what to show.
            return s->AddCellListener([f](ReuseScrollItem* item) { f.Call(item); });
        })
        .Method("RemoveCellListener", &ReuseScrollRect::RemoveCellListener)
        .Method("Snap", &ReuseScrollRect::Snap)
        .Method("StopSnapping", &ReuseScrollRect::StopSnapping)
        // The engine's drag and pointer handlers, as the event system calls them (a script passes no event data).
        .Method("OnBeginDrag", [](ReuseScrollRect* s) { engine::PointerEventData e; s->OnBeginDrag(e); })
        .Method("OnDrag", [](ReuseScrollRect* s) { engine::PointerEventData e; s->OnDrag(e); })
        .Method("OnEndDrag", [](ReuseScrollRect* s) { engine::PointerEventData e; s->OnEndDrag(e); })
        .Method("OnPointerDown", [](ReuseScrollRect* s) { engine::PointerEventData e; s->OnPointerDown(e); })
        .Method("OnPointerUp", [](ReuseScrollRect* s) { engine::PointerEventData e; s->OnPointerUp(e); })
        .Property("m_Item", [](ReuseScrollRect* s) { return s->item(); }, [](ReuseScrollRect* s, engine::GameObject* g) { s->SetItem(g); })
        .Property("Padding", [](ReuseScrollRect* s) { return V2(s->m_Padding); },
                  [](ReuseScrollRect* s, std::vector<float> v) { s->m_Padding = ToV2(v); })
        .Property("RightPadding", [](ReuseScrollRect* s) { return V2(s->m_RightPadding); },
                  [](ReuseScrollRect* s, std::vector<float> v) { s->m_RightPadding = ToV2(v); })
        .Property("Spacing", [](ReuseScrollRect* s) { return V2(s->m_Spacing); },
                  [](ReuseScrollRect* s, std::vector<float> v) { s->m_Spacing = ToV2(v); })
        .Property("CellWidth", [](ReuseScrollRect* s) { return s->CellWidth(); })
        .Property("CellHeight", [](ReuseScrollRect* s) { return s->CellHeight(); })
        .Field("m_AutoLocate", &ReuseScrollRect::m_AutoLocate)
        .Field("m_DoLoacteTime", &ReuseScrollRect::m_DoLoacteTime)
        .Field("onBeginDrag", &ReuseScrollRect::onBeginDrag)
        .Field("onDrag", &ReuseScrollRect::onDrag)
        .Field("onEndDrag", &ReuseScrollRect::onEndDrag)
        .Field("onPointerDown", &ReuseScrollRect::onPointerDown)
        .Field("onPointerUp", &ReuseScrollRect::onPointerUp);
    // Some state is visible under two names. Both loop and Loop write the same member, whereas
    // pageIndex is writable and PageIndex is a read-only view of it. Writing pageIndex stores the
    // number without moving the view; GotoIndex and ChangePageIndex are the calls that act.
    // tweener is a bool telling whether a tween is playing, not the tween itself, and the drag
    // methods pass default event data.
    Lua::Class<PageScrollView>(env, "PageScrollView")
        .Method("Reload", &PageScrollView::Reload)
        .Method("Clear", &PageScrollView::Clear)
        .Method("GotoIndex", &PageScrollView::GotoIndex)
        .Method("TweenPosition", &PageScrollView::TweenPosition)
        .Method("LightPoint", &PageScrollView::LightPoint)
        .Method("MoveComplete", &PageScrollView::MoveComplete)
        .Method("OnValueChange", [](PageScrollView* p, std::vector<float> v) { p->OnValueChange(ToV2(v)); })
        .Method("GetCellViewIndexAtPosition", &PageScrollView::GetCellViewIndexAtPosition)
        .Method("ChangePageIndex", &PageScrollView::ChangePageIndex)
        .Method("ResetPos", &PageScrollView::ResetPos)
        .Method("CorrectPosition", &PageScrollView::CorrectPosition)
        .Method("OnBeginDrag", [](PageScrollView* p) { engine::PointerEventData e; p->OnBeginDrag(e); })
        .Method("OnDrag", [](PageScrollView* p) { engine::PointerEventData e; p->OnDrag(e); })
        .Method("OnEndDrag", [](PageScrollView* p) { engine::PointerEventData e; p->OnEndDrag(e); })
        .Field("loop", &PageScrollView::loop)
        .Field("pageIndex", &PageScrollView::pageIndex)
        .Field("lastPos", &PageScrollView::lastPos)
        .Field("lastIndex", &PageScrollView::lastIndex)
        .Field("scrollSize", &PageScrollView::scrollSize)
        .Field("curTime", &PageScrollView::curTime)
        .Property("loopSate", [](PageScrollView* p) { return static_cast<int>(p->loopSate); },
                  [](PageScrollView* p, int v) { p->loopSate = static_cast<LoopState>(v); })
        .Property("cells", [](PageScrollView* p) {
            // A PageCell is a native record that Lua does not know, so just its game object is
            // handed out, in the order of the cells.
            std::vector<engine::GameObject*> out;
            for (const PageCell& c : p->cells) out.push_back(c.gameObject.get());
            return out;
        })
        .Property("pointList", [](PageScrollView* p) {
            std::vector<engine::GameObject*> out;
            // Same reduction for the page points: the list has the point object of each ViewPoint
            // and none of its other data.
            for (const ViewPoint& v : p->pointList) out.push_back(v.point.get());
            return out;
        })
        .Property("tweener", [](PageScrollView* p) { return p->tweenPlaying(); })
        .Property("viewBounds", [](PageScrollView* p) {
            // Corners, not origin and size: min.x, min.y, max.x, max.y. Bounds from (10, 20) to
            // (310, 220) read as {10, 20, 310, 220}, where R4 would end in the size, 300 and 200.
            return std::vector<float>{p->viewBoundsAtStart.min.x, p->viewBoundsAtStart.min.y, p->viewBoundsAtStart.max.x,
                                      p->viewBoundsAtStart.max.y};
        })
        .Property("pointParent", [](PageScrollView* p) { return p->pointParent.get(); },
                  [](PageScrollView* p, engine::GameObject* g) { p->pointParent = g; })
        .Property("pointImage", [](PageScrollView* p) { return p->pointImage.get(); },
                  [](PageScrollView* p, engine::GameObject* g) { p->pointImage = g; })
        .Field("getCellViewDelegate", &PageScrollView::getCellViewDelegate)
        .Field("pageIndexChangedDelegate", &PageScrollView::pageIndexChangedDelegate)
        .Field("gap", &PageScrollView::gap)
        .Field("velocityTh", &PageScrollView::velocityTh)
        .Field("duration", &PageScrollView::duration)
        .Field("cellHeight", &PageScrollView::cellHeight)
        .Field("cellWidth", &PageScrollView::cellWidth)
        .Field("padding", &PageScrollView::padding)
        .Field("animTime", &PageScrollView::animTime)
        .Field("isCanReverseLoop", &PageScrollView::isCanReverseLoop)
        .Property("PageCount", [](PageScrollView* p) { return p->pageCount; }, [](PageScrollView* p, int v) { p->pageCount = v; })
        .Property("Loop", [](PageScrollView* p) { return p->loop; }, [](PageScrollView* p, bool v) { p->loop = v; })
        .Property("OnePageMode", [](PageScrollView* p) { return p->onePageMode; },
                  [](PageScrollView* p, bool v) { p->onePageMode = v; })
        .Property("PageIndex", [](PageScrollView* p) { return p->pageIndex; })
        .Property("IsDraging", [](PageScrollView* p) { return p->isDraging; })
        .Property("CanAutoMove", [](PageScrollView* p) { return p->CanAutoMove(); })
        .Property("pointerStartLocalCursor", [](PageScrollView* p) { return V2(p->pointerStartLocalCursor); })
        .Property("m_localCursor", [](PageScrollView* p) { return V2(p->m_localCursor); });

    // --- tablet adapters ---
    Lua::Class<PadCheck>(env, "PadCheck")
        .Static("Initialize", [] { PadCheck::Initialize(); })
        .Static("CheckTheCurrentDevice", [] { return PadCheck::CheckTheCurrentDevice(); })
        .Static("getMaskOffset", [] { return PadCheck::getMaskOffset(); })
        .Static("SetOrthographicSize", [](float s) { PadCheck::SetOrthographicSize(s); });
    // AdaptCanvasScale is the one member exposed. The class is also registered with
    // ComponentClasses below, so a script can get it from a game object.
    Lua::Class<CanvasRatio>(env, "CanvasRatio").Method("AdaptCanvasScale", &CanvasRatio::AdaptCanvasScale);

    // --- the layer roots, the upload budget and the loading bar's progress ---
    using Core::Manager::UILayerBehaviour;
    using Global::AsyncUploadController;
    using Global::ProgressSimulator;
    // The macro turns a member's name into its Lua name as well, so the two cannot drift apart. It
    // is undefined straight after use to keep it out of the rest of the code.
    Lua::Class<UILayerBehaviour>(env, "UILayerBehaviour")
#define UI_LAYERS(f) .Field(#f, &UILayerBehaviour::f)
        UI_LAYERS(RootLayers) UI_LAYERS(BackGroundLayers) UI_LAYERS(BottomLayers) UI_LAYERS(MiddleLayers) UI_LAYERS(TopLayers)
            UI_LAYERS(OverlayLayers);
#undef UI_LAYERS
    // Static, so scripts switch the mode without holding an instance; the index is passed on as it
    // is.
    Lua::Class<AsyncUploadController>(env, "AsyncUploadController")
        .Static("SwitchMode", [](int index) { AsyncUploadController::SwitchMode(index); });
    // The start, end and timing values and the progress callback are plain fields, while
    // ProgressValue can only be read. Scripts move the progress with SetCur, SetTarget or
    // ForceSync.
    Lua::Class<ProgressSimulator>(env, "ProgressSimulator")
        .Field("StartValue", &ProgressSimulator::StartValue)
        .Field("EndValue", &ProgressSimulator::EndValue)
        .Field("Close2TargetTime", &ProgressSimulator::Close2TargetTime)
        .Field("OnProgressAction", &ProgressSimulator::OnProgressAction)
        .Property("ProgressValue", [](ProgressSimulator* p) { return p->ProgressValue(); })
        .Method("SetCur", &ProgressSimulator::SetCur)
        .Method("SetTarget", &ProgressSimulator::SetTarget)
        .Method("Pause", &ProgressSimulator::Pause)
        .Method("ForceSync", &ProgressSimulator::ForceSync)
        .Method("Clear", &ProgressSimulator::Clear);
    // Binding a class describes its members; this registration is what makes a component reference
    // arrive in Lua as that class. A component type needs both steps.
    ComponentClasses::Register<UILayerBehaviour>();
    ComponentClasses::Register<ProgressSimulator>();

    // --- popups that close on a press outside ---
    Lua::Class<CheckClickInGameobject>(env, "CheckClickInGameobject")
        .Field("closeHandle", &CheckClickInGameobject::closeHandle)
        .Field("OnCloseHandle", &CheckClickInGameobject::OnCloseHandle)
        .Property("ShowIndex", [](CheckClickInGameobject* c) { return c->ShowIndex(); },
                  [](CheckClickInGameobject* c, int v) { c->ShowIndex(v); })
        .Static("GetTouchIsClickSceneObject", [] { return CheckClickInGameobject::GetTouchIsClickSceneObject(); });

    // What AddComponent and GetComponent give for the kinds bound here (widgets go by their widget class).
    ComponentClasses::Register<UIView>();
    // These need explicit registration because they are bound with Lua::Class directly and not
    // through the widget helper. When adding another such component, bind it above and list it
    // here.
    ComponentClasses::Register<ZBUICustomComponent>();
    ComponentClasses::Register<ZBUIComponentPlaceholder>();
    ComponentClasses::Register<ZBUIDisplayPlaceholder>();
    ComponentClasses::Register<UIAtlasReference>();
    ComponentClasses::Register<ReuseScrollItem>();
    ComponentClasses::Register<ReuseScrollRect>();
    ComponentClasses::Register<PageScrollView>();
    ComponentClasses::Register<CanvasRatio>();
    ComponentClasses::Register<CheckClickInGameobject>();

    // --- the sensitive-word filter over typed texts ---
    // The mask is one character of the Basic Multilingual Plane ("*" when none is given).
    Lua::Class<Localisation::WordsFilterTool>(env, "WordsFilterTool")
        .Static("SensitiveWordsReplace",
                [](const std::string& text, const std::string& mask) {
                    // Lua strings are UTF-8 bytes, but the filter takes a single UTF-16 unit, so
                    // the mask is decoded before its first character is picked. Taking the first
                    // byte would break a mask outside ASCII.
                    const icu::UnicodeString units = icu::UnicodeString::fromUTF8(mask);
                    // Only the first unit counts: "#-" masks with '#', and an empty mask falls
                    // back to '*'. A character outside the Basic Multilingual Plane takes two
                    // units, and charAt(0) would give just the first half, which is why the mask
                    // is limited to that plane.
                    const char16_t c = units.isEmpty() ? u'*' : static_cast<char16_t>(units.charAt(0));
                    return Localisation::WordsFilterTool::Instance().SensitiveWordsReplace(text, c);
                })
        .Static("checkString", [](const std::string& text, int length) {
            // Runs on the shared filter instance, so it uses the patterns last assigned through
            // the patten property, whichever script set them.
            return Localisation::WordsFilterTool::Instance().checkString(text, length);
        })
        .Static("deleteBlank", [](const std::string& text) { return Localisation::WordsFilterTool::Instance().deleteBlank(text); })
        .Static("preloadLib", [] { return std::make_shared<BootTask>(Succeeded(Localisation::WordsFilterTool::Instance().preloadLib())); })
        // The patterns checkString strips; one that does not compile is refused and the others apply.
        .StaticProperty(
            "patten", [] { return Localisation::WordsFilterTool::Instance().patten(); },
            [](std::vector<std::string> patterns) { Localisation::WordsFilterTool::Instance().patten(std::move(patterns)); })
        .StaticProperty(
            "pattenBlank", [] { return Localisation::WordsFilterTool::Instance().pattenBlank; },
            [](std::vector<std::string> patterns) { Localisation::WordsFilterTool::Instance().pattenBlank = std::move(patterns); });
}

// Does not bind anything itself: it leaves an installer with LuaManager, which supplies the
// environment when it runs it. It therefore has to be called before the environment that needs
// these classes is set up.
void RegisterUIBindingInstaller() {
    // A function-local static is initialised once, so calling this function again does not add a
    // second installer. The language also makes that first initialisation thread-safe.
    static const int handle = LuaManager::AddBindingInstaller([](Lua::Env& env) { InstallUIBindings(env); });
    (void)handle;
}

}  // namespace ui
