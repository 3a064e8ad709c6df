/*
 * Exposes the dialog system to Lua scripts: the line records, the block, the controllers with
 * their callbacks, the stage position constants and the module itself. The record classes are
 * registered first, then the block and controllers, then a table of statics that stands for the
 * module. Functions that need the module ask a shared resolver for it on each call, so no module
 * pointer is stored in the bindings. Line data mostly crosses by copy, and a script writes a value
 * back to change the line, while blocks and entries cross as plain pointers to the live objects.
 * Show and hide events reach scripts through listeners whose ids the script must keep in order to
 * remove them.
 */
#include "story/dialogs/dialog_module_lua.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/game_object.h"
#include "runtime/core/event_manager.h"
#include "services/lua/binding/lua_binding.h"
#include "engine/renderer.h"
#include "story/dialogs/dialog_block.h"
#include "story/dialogs/dialog_colour_plate_controller.h"
#include "story/dialogs/dialog_controller.h"
#include "story/dialogs/dialog_panel_controller.h"
#include "story/dialogs/dialog_stage_controller.h"
#include "story/dialogs/dialog_entry_data.h"
#include "story/dialogs/dialog_module.h"
#include "story/timeline/timeline_manager.h"

namespace story {

namespace {

// The class table of the module's statics.
struct DialogLuaModule {};

using DialogLuaModuleOf = std::function<DialogModule&()>;

// Only the first payload item is looked at. The pointer form of any_cast gives null on a type
// mismatch instead of throwing, so an event that carries a plain int32_t 3 yields -1, while a
// BlackBorder whose value is 3 yields 3. An empty payload must be caught first, because Data()[0]
// needs an element.
int32_t DialogLuaBlackBorder(const Core::Event::GameEvent& e) {
    if (e.Data().empty()) return -1;
    const auto* b = std::any_cast<BlackBorder>(&e.Data()[0]);
    return b ? static_cast<int32_t>(*b) : -1;
}

// A line's lists cross as plain tables and are written back whole, in the line's own memory.
template <class T>
std::vector<T> DialogLuaList(const DialogList<T>& list) {
    return std::vector<T>(list.begin(), list.end());
}
// Being a plain function, this overload wins over the template above for text lists, so scripts
// get std::string elements rather than DialogText.
std::vector<std::string> DialogLuaList(const DialogList<DialogText>& list) {
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const DialogText& t : list) out.emplace_back(t);
    return out;
}
// The vector must have the same element type as the list. For text lists that makes deduction fail
// (DialogText against std::string), which leaves the overload below as the only match.
template <class T>
void DialogLuaAssign(DialogList<T>& list, const std::vector<T>& v) {
    list.assign(v.begin(), v.end());
}
void DialogLuaAssign(DialogList<DialogText>& list, const std::vector<std::string>& v) {
    list.clear();
    // Pointer and length are passed together, so a string with a zero byte inside keeps its full
    // length.
    for (const std::string& t : v) list.emplace_back(t.data(), t.size());
}

// The alias is transparent to template deduction: passing &DialogEntryData::popTasks is enough for
// the compiler to find T.
template <class T>
using DialogLuaListField = DialogList<T> DialogEntryData::*;

// Adds one read-write list property for a member of the line. Plain is whatever DialogLuaList
// returns for that list, std::vector<std::string> for text and std::vector<T> otherwise, so getter
// and setter agree on the type without naming it per field. A new element type that cannot cross
// to Lua as it is needs its own pair of DialogLuaList and DialogLuaAssign overloads.
template <class T>
void DialogLuaListProperty(Lua::Class<DialogEntryData>& c, const std::string& name, DialogLuaListField<T> member) {
    using Plain = decltype(DialogLuaList(std::declval<const DialogList<T>&>()));
    c.Property(
        name, [member](DialogEntryData* d) -> Plain { return DialogLuaList(d->*member); },
        [member](DialogEntryData* d, Plain v) { DialogLuaAssign(d->*member, v); });
}

// The script owns the returned vector, which is detached from its source. Setting x on a picture's
// offset therefore changes only the copy; the script has to assign the vector back to offset.
std::shared_ptr<engine::Vector3> DialogLuaVector(const engine::Vector3& v) { return std::make_shared<engine::Vector3>(v); }

// The records of a dialog line: every field of a line read and written, the
// picture data and animation steps it holds, and the line within its block.
void InstallDialogEntryBindings(Lua::Env& env) {
    // The name has a getter and no setter, so scripts can read it but not rename the sprite; the
    // same holds for GameObject below.
    Lua::Class<engine::Sprite>(env, "Sprite").Property("name", [](engine::Sprite* s) { return s->name(); });
    Lua::Class<engine::GameObject>(env, "GameObject").Property("name", [](engine::GameObject* g) { return g->name(); });
    Lua::Class<engine::Vector2>(env, "Vector2")
        .Property("x", [](engine::Vector2* v) { return v->x; }, [](engine::Vector2* v, float x) { v->x = x; })
        .Property("y", [](engine::Vector2* v) { return v->y; }, [](engine::Vector2* v, float y) { v->y = y; });
    Lua::Class<engine::Vector3>(env, "Vector3")
        .Property("x", [](engine::Vector3* v) { return v->x; }, [](engine::Vector3* v, float x) { v->x = x; })
        .Property("y", [](engine::Vector3* v) { return v->y; }, [](engine::Vector3* v, float y) { v->y = y; })
        .Property("z", [](engine::Vector3* v) { return v->z; }, [](engine::Vector3* v, float z) { v->z = z; });
    // nextData links to the following step, so a script plays a chain by following it until it is
    // empty.
    Lua::Class<DialogAnimData>(env, "DialogAnimData")
        .Field("name", &DialogAnimData::name)
        .Field("anim", &DialogAnimData::anim)
        .Field("loop", &DialogAnimData::loop)
        .Field("nextData", &DialogAnimData::nextData);
    // Offset and rotation go through DialogLuaVector instead of Field, so they are read as copies
    // and replaced whole. Assigning a null vector resets the member to a default-constructed one.
    Lua::Class<DialogPicObjData>(env, "DialogPicObjData")
        .Field("name", &DialogPicObjData::name)
        .Field("namePath", &DialogPicObjData::namePath)
        .Field("pic", &DialogPicObjData::pic)
        .Field("picPath", &DialogPicObjData::picPath)
        .Property("offset", [](DialogPicObjData* d) { return DialogLuaVector(d->offset); },
                  [](DialogPicObjData* d, std::shared_ptr<engine::Vector3> v) { d->offset = v ? *v : engine::Vector3(); })
        .Property("rotation", [](DialogPicObjData* d) { return DialogLuaVector(d->rotation); },
                  [](DialogPicObjData* d, std::shared_ptr<engine::Vector3> v) { d->rotation = v ? *v : engine::Vector3(); })
        .Field("size", &DialogPicObjData::size)
        .Field("hasBackGround", &DialogPicObjData::hasBackGround);

    // The class is held in a variable because the list properties further down are added to it
    // through DialogLuaListProperty, which takes it by reference.
    Lua::Class<DialogEntryData> data(env, "DialogEntryData");
    data.Field("dialogBoxStyle", &DialogEntryData::dialogBoxStyle)
        .Property("language", [](DialogEntryData* d) { return std::string(d->language); },
                  [](DialogEntryData* d, std::string v) { d->language.assign(v.data(), v.size()); })
        .Property("expressionName", [](DialogEntryData* d) { return std::string(d->expressionName); },
                  [](DialogEntryData* d, std::string v) { d->expressionName.assign(v.data(), v.size()); })
        .Property("expressionBubblePosition",
                  [](DialogEntryData* d) { return std::make_shared<engine::Vector2>(d->expressionBubblePosition); },
                  [](DialogEntryData* d, std::shared_ptr<engine::Vector2> v) {
                      d->expressionBubblePosition = v ? *v : engine::Vector2();
                  })
        // Copies of the pictures: a script writes the list back to change one.
        .Property("picObjData",
                  [](DialogEntryData* d) {
                      // Each read builds new objects, so two reads of the same line give different
                      // tables, and an edit to either stays outside the line until it is assigned.
                      std::vector<std::shared_ptr<DialogPicObjData>> out;
                      for (const DialogPicObjData& p : d->picObjData) out.push_back(std::make_shared<DialogPicObjData>(p));
                      return out;
                  },
                  [](DialogEntryData* d, std::vector<std::shared_ptr<DialogPicObjData>> v) {
                      // The old pictures are dropped before the new ones are copied in by value. A
                      // null entry becomes a default picture instead of being left out, so later
                      // pictures keep their places: {a, null, c} gives three pictures with a
                      // default one in the middle.
                      d->picObjData.clear();
                      for (const auto& p : v) d->picObjData.push_back(p ? *p : DialogPicObjData());
                  })
        .Property("postTaskCount", [](DialogEntryData* d) { return d->postTaskCount(); });
    // Reading any of these lists gives a fresh table, so inserting into it leaves the line
    // unchanged. To add one highlighted id, a script reads highlightedList, extends the table and
    // assigns it back.
    DialogLuaListProperty(data, "dialogImage", &DialogEntryData::dialogImage);
    DialogLuaListProperty(data, "enterAnim", &DialogEntryData::enterAnim);
    DialogLuaListProperty(data, "leaveAnim", &DialogEntryData::leaveAnim);
    DialogLuaListProperty(data, "speakerIdList", &DialogEntryData::speakerIdList);
    DialogLuaListProperty(data, "listenerIdList", &DialogEntryData::listenerIdList);
    DialogLuaListProperty(data, "speakerNameList", &DialogEntryData::speakerNameList);
    DialogLuaListProperty(data, "listenerNameList", &DialogEntryData::listenerNameList);
    DialogLuaListProperty(data, "speakerNamePathList", &DialogEntryData::speakerNamePathList);
    DialogLuaListProperty(data, "listenerNamePathList", &DialogEntryData::listenerNamePathList);
    DialogLuaListProperty(data, "speakerPathList", &DialogEntryData::speakerPathList);
    DialogLuaListProperty(data, "listenerPathList", &DialogEntryData::listenerPathList);
    DialogLuaListProperty(data, "highlightedList", &DialogEntryData::highlightedList);
    DialogLuaListProperty(data, "speakerIconList", &DialogEntryData::speakerIconList);
    DialogLuaListProperty(data, "listenerIconList", &DialogEntryData::listenerIconList);
    DialogLuaListProperty(data, "popTasks", &DialogEntryData::popTasks);
    DialogLuaListProperty(data, "enterAnimData", &DialogEntryData::enterAnimData);
    DialogLuaListProperty(data, "leaveAnimData", &DialogEntryData::leaveAnimData);

    Lua::Class<DialogEntry::ObjData>(env, "DialogObjData")
        .Field("gameObject", &DialogEntry::ObjData::gameObject)
        .Field("hasBackGround", &DialogEntry::ObjData::hasBackGround);
    // GetObjAsset puts its result in a new shared object that the script owns, so setting
    // hasBackGround on it affects that copy only. The data field, by contrast, is bound directly
    // to the entry's member.
    Lua::Class<DialogEntry>(env, "DialogEntry")
        .Field("timeLineInstanceId", &DialogEntry::timeLineInstanceId)
        .Field("dialogId", &DialogEntry::dialogId)
        .Field("index", &DialogEntry::index)
        .Field("data", &DialogEntry::data)
        .Method("GetObjAsset",
                [](DialogEntry* e, std::string name) { return std::make_shared<DialogEntry::ObjData>(e->GetObjAsset(name)); })
        .Method("GetObjSprite", [](DialogEntry* e, std::string name) { return e->GetObjSprite(name); });
}

}  // namespace

// Installs all dialog classes and tables into one Lua environment. The module argument says where
// to find the module; an empty function selects the timeline manager's track module. The resolver
// is called when a script uses a binding, not here, so installing does not require the module to
// exist yet.
void InstallDialogBindings(Lua::Env& env, std::function<DialogModule&()> module) {
    // The lambdas below capture this shared pointer, so they all use one resolver and keep it
    // alive for as long as the bindings exist.
    auto of = std::make_shared<DialogLuaModuleOf>(
        module ? std::move(module) : DialogLuaModuleOf([]() -> DialogModule& {
            return TimelineManager::Get().GetTrackModule<DialogModule>();
        }));
    InstallDialogEntryBindings(env);
    // Indices count from 0, unlike Lua's own tables: with a count of 3, entries 0 to 2 exist, and
    // 3 or -1 gives null. The entry pointer refers into the block, so a script must not use it
    // after the block is gone.
    Lua::Class<DialogBlock>(env, "DialogBlock")
        .Property("count", [](DialogBlock* b) { return b->count(); })
        .Property("currentIndex", [](DialogBlock* b) { return b->currentIndex(); })
        .Method("entry", [](DialogBlock* b, int32_t i) -> DialogEntry* { return i >= 0 && i < b->count() ? &b->entry(i) : nullptr; });
    // Registered without members: a script can hold this controller and pass it on, but has
    // nothing to call on it.
    Lua::Class<DialogStageController>(env, "DialogStageController");
    Lua::Class<DialogColourPlateController>(env, "DialogColourPlateController")
        .Property("backGroundTarget", [](DialogColourPlateController* c) { return c->backGroundTarget(); });
    Lua::Class<DialogPanelController>(env, "DialogPanelController")
        .Method("Init", [](DialogPanelController* p) { p->Init(); })
        .Field("nextText", &DialogPanelController::nextText)
        .Field("speedScale", &DialogPanelController::speedScale)
        .Field("onSentenceComplete", &DialogPanelController::onSentenceComplete);
    // Get returns null for a null object. The callback fields let a script take over the next,
    // skip and skip-all clicks, whereas HasNextText, busy, inEndAnim and stage can only be read;
    // stage crosses as its integer value.
    Lua::Class<DialogController>(env, "DialogController")
        .Static("Get", [](engine::GameObject* go) { return go ? go->GetComponent<DialogController>() : nullptr; })
        .Field("onNextClickCallback", &DialogController::onNextClickCallback)
        .Field("onSkipClickCallback", &DialogController::onSkipClickCallback)
        .Field("onSkipClickAllCallback", &DialogController::onSkipClickAllCallback)
        .Field("stagePanelController", &DialogController::stagePanelController)
        .Field("dialogPanelController", &DialogController::dialogPanelController)
        .Field("dialogColourPlateController", &DialogController::dialogColourPlateController)
        .Field("stopRemoveAnim", &DialogController::stopRemoveAnim)
        .Property("HasNextText", [](DialogController* c) { return c->HasNextText(); })
        .Property("busy", [](DialogController* c) { return c->busy(); })
        .Property("inEndAnim", [](DialogController* c) { return c->inEndAnim; })
        .Property("stage", [](DialogController* c) { return static_cast<int32_t>(c->stage); })
        .Method("EnterDialogAsync", [](DialogController* c) { c->EnterDialogAsync(); })
        .Method("OnDestroy", [](DialogController* c) { c->OnDestroy(); })
        // A line of the module's block on the module's stage maps; the positions are DialogViewNpcPosition values.
        .Method("DoSayAsync",
                [of](DialogController* c, DialogEntry* entry, std::vector<int32_t> positions, std::string text) {
                    // The entry is dereferenced below, so a null line is reported to the script as
                    // an error before anything on the controller changes.
                    if (!entry) throw Lua::LuaException("DoSayAsync needs a line");
                    // The positions sit in a shared vector because a local one would end with this
                    // lambda. The controller is given the shared pointer through KeepSpeakers
                    // before DoSayAsync receives the list.
                    auto kept = std::make_shared<std::vector<DialogViewNpcPosition>>();
                    // Numbers are turned into positions by a plain cast, so scripts should take
                    // them from CS.DialogViewNpcPosition, where Right1 is 4.
                    for (int32_t p : positions) kept->push_back(static_cast<DialogViewNpcPosition>(p));
                    DialogModule& m = (*of)();
                    c->KeepSpeakers(kept);
                    c->DoSayAsync(*entry, *kept, text, m.lastPositionNpcMapForScripts(), m.currPositionNpcMapForScripts());
                })
        .Method("PlayEnterAnim", [](DialogController* c, DialogBlock* b) {
            if (b) c->PlayEnterAnim(*b);
        })
        .Method("PlayLeaveAnim", [](DialogController* c, DialogBlock* b) {
            if (b) c->PlayLeaveAnim(*b);
        })
        .Method("destroyNPCTalkBalloon", [](DialogController* c) { c->destroyNPCTalkBalloon(); })
        .Method("onNextClick", [](DialogController* c) { c->onNextClick(); })
        .Method("onSkipClick", [](DialogController* c) { c->onSkipClick(); })
        .Method("OnSkipAllClick", [](DialogController* c) { c->OnSkipAllClick(); })
        // The closing sequence over a block of lines, the module's when none is given.
        .Method("PlayRemoveAnimAsync", [of](DialogController* c, int32_t blackBorder, std::optional<DialogBlock*> block) {
            // Both an absent argument and a null block fall back to the module's block. That one
            // may be null as well, and is then passed on as null.
            DialogBlock* b = block && *block ? *block : (*of)().DialogBlockEntry();
            c->PlayRemoveAnimAsync(static_cast<BlackBorder>(blackBorder), b);
        });
    // The stage positions, as the scripts name them.
    Lua::LuaTable positions = env.NewTable();
    // Numbers 1 to 6 match DialogModule::Position, and 0 is added for no position. Scripts pass
    // these numbers to DoSayAsync, so they have to stay in step with the C++ enum.
    for (auto [name, value] : {std::pair{"None", 0}, {"Left1", 1}, {"Left2", 2}, {"Left3", 3}, {"Right1", 4}, {"Right2", 5},
                               {"Right3", 6}})
        positions.Set(std::string(name), static_cast<int64_t>(value));
    // An existing CS table is reused so that entries already in it survive; a new one serves only
    // when there is none. Storing it back as a global is what makes a newly created table visible
    // to scripts.
    Lua::LuaTable cs = env.Global().TryGet<Lua::LuaTable>(std::string("CS")).value_or(env.NewTable());
    cs.Set(std::string("DialogViewNpcPosition"), positions);
    env.Global().Set(std::string("CS"), cs);
    // The class is an empty tag type, and its members reach the real module through the resolver.
    // The module stores its controller as an IDialogController, so the dialogController getter
    // needs a dynamic_cast and reads null when another kind of controller is set. The setter
    // stores a bare pointer and takes no ownership.
    Lua::Class<DialogLuaModule>(env, "DialogModule")
        .StaticProperty(
            "dialogController",
            [of] { return dynamic_cast<DialogController*>((*of)().dialogController); },
            [of](DialogController* c) { (*of)().dialogController = c; })
        .StaticProperty("blackBorder", [of] { return static_cast<int32_t>((*of)().blackBorder); },
                        [of](int32_t b) { (*of)().blackBorder = static_cast<BlackBorder>(b); })
        .StaticProperty("index", [of] { return (*of)().index; }, [of](int32_t i) { (*of)().index = i; })
        .StaticProperty("stopEnterDialog", [of] { return (*of)().stopEnterDialog; },
                        [of](bool stop) { (*of)().stopEnterDialog = stop; })
        .StaticProperty("onSay", [of] { return (*of)().onSay; }, [of](std::function<void(int32_t)> f) { (*of)().onSay = std::move(f); })
        .StaticProperty("onDialogFinish", [of] { return (*of)().onDialogFinish; },
                        [of](std::function<void()> f) { (*of)().onDialogFinish = std::move(f); })
        .StaticProperty("DialogBlockEntry", [of] { return (*of)().DialogBlockEntry(); })
        .Static("GetSpeakerNamePath", [](std::string text) { return DialogModule::GetSpeakerNamePath(text); })
        .Static("GetExpression2DNamePath", [](std::string name) { return DialogModule::GetExpression2DNamePath(name); })
        .Static("GetExpression3DNamePath", [](std::string name) { return DialogModule::GetExpression3DNamePath(name); })
        .Static("GetDialogNamePath", [](DialogPicObjData* d) { return d ? DialogModule::GetDialogNamePath(*d) : std::string(); })
        .Static("GetDialogImagePath", [](DialogPicObjData* d) { return d ? DialogModule::GetDialogImagePath(*d) : std::string(); })
        // The rows of a dialog id, as the module holds them.
        .Static("GetEntitiesAsync",
                [of](int64_t dialogId) {
                    // The list is copied but the rows are shared. Removing an element in Lua
                    // leaves the module's list alone, whereas setting a field on a row changes the
                    // module's cached line and shows up wherever that row is used again.
                    std::vector<std::shared_ptr<DialogEntryData>> rows;
                    for (const auto& row : (*of)().GetEntitiesAsync(dialogId)) rows.push_back(row);
                    return rows;
                })
        .Static("CreateDialogBlock", [of](int32_t instance, int32_t dialogId) { return &(*of)().CreateDialogBlock(instance, dialogId); })
        .Static("OnEnterClip", [of] { (*of)().OnEnterClip(); })
        .Static("OnStop", [of] { (*of)().OnStop(); })
        .Static("OnNextClick", [of] { (*of)().OnNextClick(); })
        .Static("OnSkipClick", [of] { (*of)().OnSkipClick(); })
        .Static("OnSkipAll", [of] { (*of)().OnSkipAll(); })
        .Static("OnFinish", [of] { (*of)().OnFinish(); })
        // The screen opens: the function runs with no arguments; the listener's id comes back.
        .Static("AddShowListener",
                [](std::function<void()> onShow) -> int64_t {
                    auto* bus = Core::Event::EventManager::Instance();
                    // Without an event manager or a function nothing is registered and 0 comes
                    // back, a value RemoveListener ignores.
                    if (!bus || !onShow) return 0;
                    // The observer holds its own copy of the function, so it keeps being called
                    // until the script passes the returned id to RemoveListener.
                    return bus->RegisterObserver(Core::Event::GameEventDef::ShowDialog,
                                                 [onShow](Core::Event::GameEvent&) { onShow(); });
                })
        // The screen closes: the function gets the black border of a finished
        // dialog, -1 when a stop closes it.
        .Static("AddHideListener",
                [](std::function<void(int32_t)> onHide) -> int64_t {
                    auto* bus = Core::Event::EventManager::Instance();
                    if (!bus || !onHide) return 0;
                    // The event is reduced to a number here, so the script's function never
                    // handles the event object itself.
                    return bus->RegisterObserver(Core::Event::GameEventDef::HideDialog,
                                                 [onHide](Core::Event::GameEvent& e) { onHide(DialogLuaBlackBorder(e)); });
                })
        .Static("RemoveListener", [](int64_t id) {
            // Ids were widened from uint32_t to int64_t on the way out and are narrowed again
            // here. The check for a positive id lets a script pass on the 0 of a failed
            // registration without testing it.
            if (auto* bus = Core::Event::EventManager::Instance(); bus && id > 0)
                bus->UnRegisterObserver(static_cast<uint32_t>(id));
        });
}

}  // namespace story
