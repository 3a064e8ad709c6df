/*
 * Registers the records, modules and page events of the cut-scene player as Lua classes. Calls
 * from a script go through small lambdas that look up the player's module anew and hand over the
 * arguments. In the other direction, a script registers a function for a page event, and an
 * observer on the event bus unpacks the event's values by position and calls it. Records are
 * mostly passed as shared pointers, so script and module see the same one; the phone and letter
 * records are copied instead. A listener's id has to be kept by the script, as RemoveListener
 * needs it.
 */
#include "story/timeline/track_modules_lua.h"

#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/task.h"
#include "runtime/logging/debug.h"
#include "services/lua/binding/lua_binding.h"
#include "story/timeline/dialog_select_module.h"
#include "story/timeline/illustration_module.h"
#include "story/timeline/open_ui_module.h"
#include "story/timeline/timeline_manager.h"

namespace story {

namespace {

using Core::Event::GameEvent;
using Core::Event::GameEventDef;

// Empty types that only give Lua::Class something to register a table under. No object of them is
// made: what is bound on them is static and reaches the real module or the event bus by itself.
struct TimelinePageEvents {};
struct TrackModulesLuaDialogSelect {};
struct TrackModulesLuaOpenUI {};
struct TrackModulesLuaIllustration {};

// Reads value i of an event, or a default T when the event has fewer values or holds another type
// there. The type has to match exactly, as any_cast converts nothing: an int32_t read as uint32_t
// gives 0. A listener therefore gets nil-like or zero values from a short event rather than an
// exception.
template <class T>
T TrackModulesLuaArg(const GameEvent& e, size_t i) {
    if (i >= e.Data().size()) return T{};
    // The pointer form of any_cast returns null on a wrong type, where the reference form would
    // throw.
    const auto* v = std::any_cast<T>(&e.Data()[i]);
    return v ? *v : T{};
}

// done(rows) once the choice's dialog rows are read (none when the read failed).
Framework::Tasks::Task<void> TrackModulesLuaRows(int32_t selectId,
                                                 std::function<void(std::vector<std::shared_ptr<DialogSelectRow>>)> done) {
    // selectId and done are taken by value because the coroutine can outlive the call that started
    // it; references could dangle after the co_await.
    std::vector<std::shared_ptr<DialogSelectRow>> out;
    try {
        auto load = TimelineManager::Get().GetTrackModule<DialogSelectModule>().LoadDialogSelectData(selectId);
        std::vector<DialogSelectRow> rows = co_await load;
        // Every row gets an owner of its own, so one row can be kept after the list is gone.
        for (auto& row : rows) out.push_back(std::make_shared<DialogSelectRow>(std::move(row)));
    } catch (const std::exception& e) {
        // The error ends here, as the binding that starts this coroutine drops its task and nobody
        // would see the exception. The script learns of it through an empty list.
        Debug::LogError(std::string("DialogSelectModule.LoadDialogSelectData - ") + e.what());
    }
    // Called outside the try, so an exception from done itself is not logged as a failed load.
    if (done) done(std::move(out));
}

// Returns 0 when there is no event bus. The listeners below also return 0 for a missing function,
// and RemoveListener ignores that id.
uint32_t TrackModulesLuaObserve(uint32_t id, std::function<void(GameEvent&)> fn) {
    auto* bus = Core::Event::EventManager::Instance();
    return bus ? bus->RegisterObserver(id, std::move(fn)) : 0;
}

// Looked up on each call and not kept, so the bindings hold no reference to a module between
// calls.
template <class M>
M& TrackModulesLuaModule() {
    return TimelineManager::Get().GetTrackModule<M>();
}

}  // namespace

void InstallTrackModuleBindings(Lua::Env& env) {
    // Scripts meet sprites and game objects as values of the modules and records below. They can
    // read the name and pass the object on, but there is no setter here.
    Lua::Class<engine::Sprite>(env, "Sprite").Property("name", [](engine::Sprite* s) { return s->name(); });
    Lua::Class<engine::GameObject>(env, "GameObject").Property("name", [](engine::GameObject* g) { return g->name(); });

    // New makes the record under a shared pointer, the form in which the module's info takes it.
    Lua::Class<DialogSelectInfo>(env, "DialogSelectInfo")
        .Static("New", [] { return std::make_shared<DialogSelectInfo>(); })
        .Field("IsPlaying", &DialogSelectInfo::IsPlaying)
        .Field("QuestionName", &DialogSelectInfo::QuestionName)
        .Field("QuestionSprite", &DialogSelectInfo::QuestionSprite)
        .Field("QuestionLanguageText", &DialogSelectInfo::QuestionLanguageText)
        .Field("AnswerLeftSprite", &DialogSelectInfo::AnswerLeftSprite)
        .Field("AnswerLeftLanguageText", &DialogSelectInfo::AnswerLeftLanguageText)
        .Field("AnswerLeftType", &DialogSelectInfo::AnswerLeftType)
        .Field("AnswerLeftIconGo", &DialogSelectInfo::AnswerLeftIconGo)
        .Field("AnswerRightSprite", &DialogSelectInfo::AnswerRightSprite)
        .Field("AnswerRightLanguageText", &DialogSelectInfo::AnswerRightLanguageText)
        .Field("AnswerRightType", &DialogSelectInfo::AnswerRightType)
        .Field("AnswerRightIconGo", &DialogSelectInfo::AnswerRightIconGo);
    // Read-only and without New: rows come from the two load functions. The type is an enum, so it
    // is cast to give the script a plain number.
    Lua::Class<DialogSelectRow>(env, "DialogSelectRow")
        .Property("DialogId", [](DialogSelectRow* r) { return r->DialogId; })
        .Property("DialogType", [](DialogSelectRow* r) { return static_cast<int32_t>(r->type); })
        .Property("Language", [](DialogSelectRow* r) { return r->language; })
        .Property("SpeakerName", [](DialogSelectRow* r) { return r->speakerName; })
        .Property("AnswerType", [](DialogSelectRow* r) { return r->answerType; })
        .Property("Icon", [](DialogSelectRow* r) { return r->icon; });
    Lua::Class<DialogSelectQuestionInfo>(env, "DialogSelectQuestionInfo")
        .Static("New", [] { return std::make_shared<DialogSelectQuestionInfo>(); })
        .Field("speakName", &DialogSelectQuestionInfo::speakName)
        .Field("languageId", &DialogSelectQuestionInfo::languageId)
        .Static("GetQuestionNames", [] { return DialogSelectQuestionInfo::GetQuestionNames(); });
    Lua::Class<OpenUIInfo>(env, "OpenUIInfo")
        .Static("New", [] { return std::make_shared<OpenUIInfo>(); })
        .Field("type", &OpenUIInfo::type)
        .Field("isPlaying", &OpenUIInfo::isPlaying)
        .Field("sprite", &OpenUIInfo::sprite)
        .Field("systemType", &OpenUIInfo::systemType);
    Lua::Class<IllustrationInfo>(env, "IllustrationInfo")
        .Static("New", [] { return std::make_shared<IllustrationInfo>(); })
        .Field("isPlaying", &IllustrationInfo::isPlaying);
    Lua::Class<PhoneInfo>(env, "PhoneInfo")
        .Static("New", [] { return std::make_shared<PhoneInfo>(); })
        .Field("phoneNpcName", &PhoneInfo::phoneNpcName)
        .Field("phoneImage", &PhoneInfo::phoneImage);
    Lua::Class<LetterInfo>(env, "LetterInfo")
        .Static("New", [] { return std::make_shared<LetterInfo>(); })
        .Field("envelopeContent", &LetterInfo::envelopeContent)
        .Field("paperTitle", &LetterInfo::paperTitle)
        .Field("paperContent", &LetterInfo::paperContent)
        .Field("paperSignature", &LetterInfo::paperSignature);

    // The player's modules; a record read here is the module's current one.
    Lua::Class<TrackModulesLuaDialogSelect>(env, "DialogSelectModule")
        .StaticProperty(
            "info", [] { return TrackModulesLuaModule<DialogSelectModule>().info; },
            [](std::shared_ptr<DialogSelectInfo> i) { TrackModulesLuaModule<DialogSelectModule>().info = std::move(i); })
        .Static("OnEnterClip",
                [](int32_t id, int32_t selectId, std::function<void()> left, std::function<void()> right) {
                    // left and right are moved on, so the module receives the script's callbacks
                    // without another copy.
                    TrackModulesLuaModule<DialogSelectModule>().OnEnterClip(id, selectId, std::move(left), std::move(right));
                })
        .Static("OnStop", [] { TrackModulesLuaModule<DialogSelectModule>().OnStop(); })
        .Static("LoadDialogSelectData",
                // The choice's rows, to done(rows).
                [](int32_t selectId, std::function<void(std::vector<std::shared_ptr<DialogSelectRow>>)> done) {
                    // This form takes (selectId, done) and returns before handing over any result
                    // itself; the rows come as the argument of done.
                    TrackModulesLuaRows(selectId, std::move(done));
                },
                [](int32_t id, int32_t selectId, std::shared_ptr<DialogSelectInfo> i) {
                    // The second form under the same name takes (id, selectId, info) and passes
                    // the given record to the module. With nil for the record nothing is loaded.
                    if (i) TrackModulesLuaModule<DialogSelectModule>().LoadDialogSelectData(id, selectId, std::move(i));
                })
        .Static("LoadDialogSelectDataSync", [](int32_t selectId) {
            // Wraps the rows as TrackModulesLuaRows does, but returns them from the call. There is
            // no catch here, so an exception from the read leaves this function.
            std::vector<std::shared_ptr<DialogSelectRow>> out;
            for (auto& row : TrackModulesLuaModule<DialogSelectModule>().LoadDialogSelectDataSync(selectId))
                out.push_back(std::make_shared<DialogSelectRow>(std::move(row)));
            return out;
        });
    Lua::Class<TrackModulesLuaOpenUI>(env, "OpenUIModule")
        .StaticProperty(
            "info", [] { return TrackModulesLuaModule<OpenUIModule>().info; },
            [](std::shared_ptr<OpenUIInfo> i) { TrackModulesLuaModule<OpenUIModule>().info = std::move(i); })
        .Static("OnEnterClip", [](int32_t id, bool isOtherUI, uint32_t otherUiType, uint32_t uiType, std::string spriteName,
                                  uint32_t systemType) {
            // otherUiType comes before uiType and both are plain numbers, so a swap would go
            // unnoticed. For example, (id, false, 0, 2, 'Page_Picture', 1) gives a record of type
            // 2 with systemType 1.
            TrackModulesLuaModule<OpenUIModule>().OnEnterClip(id, isOtherUI, otherUiType, uiType, spriteName, systemType);
        });
    // Captures nothing and is copied into each lambda below. Capturing it by reference would leave
    // them dangling once this function returns.
    auto ill = []() -> IllustrationModule& { return TrackModulesLuaModule<IllustrationModule>(); };
    // The module holds phoneInfo and letterInfo by value, so reading one gives the script a copy.
    // Setting I.phoneInfo.phoneNpcName changes just that copy; the whole record has to be assigned
    // back, and assigning nil resets it to a blank one. info and sprite are shared pointers and
    // are not copied this way, and the two prefabs are plain pointers that the setters store
    // without taking ownership.
    Lua::Class<TrackModulesLuaIllustration>(env, "IllustrationModule")
        .StaticProperty("isDialog", [ill] { return ill().isDialog; }, [ill](bool v) { ill().isDialog = v; })
        .StaticProperty("isPhone", [ill] { return ill().isPhone; }, [ill](bool v) { ill().isPhone = v; })
        .StaticProperty("isLetter", [ill] { return ill().isLetter; }, [ill](bool v) { ill().isLetter = v; })
        .StaticProperty("IsComics", [ill] { return ill().IsComics; }, [ill](bool v) { ill().IsComics = v; })
        .StaticProperty("SkipNameId", [ill] { return ill().SkipNameId; }, [ill](int32_t v) { ill().SkipNameId = v; })
        .StaticProperty(
            "phoneInfo", [ill] { return std::make_shared<PhoneInfo>(ill().phoneInfo); },
            [ill](std::shared_ptr<PhoneInfo> v) { ill().phoneInfo = v ? *v : PhoneInfo{}; })
        .StaticProperty(
            "letterInfo", [ill] { return std::make_shared<LetterInfo>(ill().letterInfo); },
            [ill](std::shared_ptr<LetterInfo> v) { ill().letterInfo = v ? *v : LetterInfo{}; })
        .StaticProperty("sprite", [ill] { return ill().sprite; }, [ill](std::shared_ptr<engine::Sprite> v) { ill().sprite = std::move(v); })
        .StaticProperty(
            "illustrationPrefab", [ill] { return ill().illustrationPrefab; },
            [ill](engine::GameObject* v) { ill().illustrationPrefab = v; })
        .StaticProperty("letterPrefab", [ill] { return ill().letterPrefab; }, [ill](engine::GameObject* v) { ill().letterPrefab = v; })
        .StaticProperty(
            "info", [ill] { return ill().info; }, [ill](std::shared_ptr<IllustrationInfo> v) { ill().info = std::move(v); })
        .Static("OnEnterClip",
                [ill](int32_t id, std::string name, bool isDialog, bool isPhone, std::shared_ptr<PhoneInfo> phone, bool isLetter,
                      std::shared_ptr<LetterInfo> letter, bool comics, int32_t skipNameId) {
                    // A nil phone or letter becomes a blank record, so a script can leave out the
                    // one it does not use. The isPhone and isLetter flags are passed as given and
                    // are not derived from the records.
                    return ill().OnEnterClip(id, name, isDialog, isPhone, phone ? *phone : PhoneInfo{}, isLetter,
                                             letter ? *letter : LetterInfo{}, comics, skipNameId);
                })
        .Static("OnStop", [ill] { ill().OnStop(); });

    // Listeners return their id for RemoveListener.
    Lua::Class<TimelinePageEvents>(env, "TimelinePageEvents")
        .Static("OnShowDialogSelect",
                [](std::function<void(std::shared_ptr<DialogSelectInfo>, std::function<void()>, std::function<void()>)> fn) {
                    // Without a function nothing is registered. The 0 is written as uint32_t
                    // because the lambda's return type is deduced and both returns have to agree.
                    if (!fn) return uint32_t{0};
                    // The observer keeps its own copy of fn, so the script's function stays
                    // referenced for as long as the observer is registered.
                    return TrackModulesLuaObserve(GameEventDef::ShowDialogSelectUI, [fn](GameEvent& e) {
                        fn(TrackModulesLuaArg<std::shared_ptr<DialogSelectInfo>>(e, 0),
                           TrackModulesLuaArg<std::function<void()>>(e, 1), TrackModulesLuaArg<std::function<void()>>(e, 2));
                    });
                })
        // fn(info, captured): a completion or share page.
        .Static("OnShowOpenUI",
                [](std::function<void(std::shared_ptr<OpenUIInfo>, bool)> fn) {
                    if (!fn) return uint32_t{0};
                    return TrackModulesLuaObserve(GameEventDef::ShowOpenUI, [fn](GameEvent& e) {
                        // captured is false when the event carries no second value or one that is
                        // not a bool.
                        fn(TrackModulesLuaArg<std::shared_ptr<OpenUIInfo>>(e, 0), TrackModulesLuaArg<bool>(e, 1));
                    });
                })
        .Static("OnShowOtherUI",
                [](std::function<void(std::shared_ptr<OpenUIInfo>)> fn) {
                    if (!fn) return uint32_t{0};
                    return TrackModulesLuaObserve(GameEventDef::ShowOtherUI, [fn](GameEvent& e) {
                        fn(TrackModulesLuaArg<std::shared_ptr<OpenUIInfo>>(e, 0));
                    });
                })
        .Static("OnShowIllustration",
                [](std::function<void(std::shared_ptr<IllustrationInfo>)> fn) {
                    if (!fn) return uint32_t{0};
                    return TrackModulesLuaObserve(GameEventDef::ShowIllustration, [fn](GameEvent& e) {
                        fn(TrackModulesLuaArg<std::shared_ptr<IllustrationInfo>>(e, 0));
                    });
                })
        // fn(close, viewType, flag, languageId): the name editor.
        .Static("OnOpenNameEditor",
                [](std::function<void(std::function<void()>, int32_t, bool, int32_t)> fn) {
                    if (!fn) return uint32_t{0};
                    return TrackModulesLuaObserve(GameEventDef::OpenNameEditorUI, [fn](GameEvent& e) {
                        // The order follows the event's values: 0 is the close function, then the
                        // view type, the flag and the language id. A change of order where the
                        // event is raised has to be made here too.
                        fn(TrackModulesLuaArg<std::function<void()>>(e, 0), TrackModulesLuaArg<int32_t>(e, 1),
                           TrackModulesLuaArg<bool>(e, 2), TrackModulesLuaArg<int32_t>(e, 3));
                    });
                })
        .Static("OnHide",
                [](uint32_t id, std::function<void()> fn) {
                    // Only the two hide events of these modules.
                    if (!fn || (id != GameEventDef::HideDialogSelectUI && id != GameEventDef::HideIllustration)) return uint32_t{0};
                    // A script passes the event id itself, hence the check above: any other id
                    // gives 0 and no observer. The event's own values are not handed on.
                    return TrackModulesLuaObserve(id, [fn](GameEvent&) { fn(); });
                })
        // fn(avatarId, isRecordChange, isMoveCamera, needToScreen): a cut-scene changes a character's avatar.
        .Static("OnAvatarChange",
                [](std::function<void(int32_t, bool, bool, bool)> fn) {
                    if (!fn) return uint32_t{0};
                    return TrackModulesLuaObserve(GameEventDef::AvatarChange, [fn](GameEvent& e) {
                        // The three flags are all bools, so their positions are all that tells
                        // them apart.
                        fn(TrackModulesLuaArg<int32_t>(e, 0), TrackModulesLuaArg<bool>(e, 1), TrackModulesLuaArg<bool>(e, 2),
                           TrackModulesLuaArg<bool>(e, 3));
                    });
                })
        // fn(avatarId): the cut-scene is over and the change was not to stay.
        .Static("OnAvatarChangeReturn",
                [](std::function<void(int32_t)> fn) {
                    if (!fn) return uint32_t{0};
                    return TrackModulesLuaObserve(GameEventDef::AvatarChangeReturn,
                                                  [fn](GameEvent& e) { fn(TrackModulesLuaArg<int32_t>(e, 0)); });
                })
        .Static("RemoveListener", [](uint32_t id) {
            // Does nothing for id 0 or when the bus is already gone, so a script can pass on
            // whatever a listener function returned.
            if (auto* bus = Core::Event::EventManager::Instance(); bus && id > 0) bus->UnRegisterObserver(id);
        });
}

}  // namespace story
