/*
 * Registers the localisation classes in a Lua environment and converts values on the way in and
 * out. A script reads LanguageManager.Instance, calls a method on it, and the bound function turns
 * script arguments into C++ ones, forwards the call and turns the answer back. Enumerations cross
 * as plain integers, text arguments pass through ToArgs, and asynchronous steps pass through Wrap,
 * which gives a handle. No language state is kept here: it stays in the manager, its modules and
 * its static fields, so scripts and C++ see the same values.
 */
#include "ui/localisation/language_manager_lua.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/font.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"
#include "startup/boot/startup_lua_bindings.h"
#include "ui/localisation/language_manager.h"

namespace Localisation {

namespace {

using Args = std::optional<std::vector<Lua::LuaValue>>;

// Asked anew on each read of Instance, so the bindings hold no pointer of their own to the
// manager.
std::shared_ptr<LanguageManager> Manager() { return Global::Singleton::GetInstance<LanguageManager>(); }

// Numbers stay numbers (whole ones whole), everything else is its text.
FormatArgs ToArgs(const Args& args) {
    // Order is kept and each value yields exactly one entry, so the position of an argument in the
    // script's list is its position for the formatter. The values 7, nil, true become 7, an empty
    // text and "True".
    FormatArgs out;
    // A script may leave the list out altogether; that gives the same result as an empty list.
    if (!args) return out;
    for (const Lua::LuaValue& v : *args) {
        switch (v.type()) {
            // The cast fixes the stored type as long long, whatever integer type AsInteger
            // returns, and keeps whole numbers apart from the floating-point branch below.
            case Lua::LuaType::Integer: out.emplace_back(static_cast<long long>(v.AsInteger())); break;
            case Lua::LuaType::Number: out.emplace_back(v.AsNumber()); break;
            case Lua::LuaType::Boolean: out.emplace_back(std::string(v.AsBool() ? "True" : "False")); break;
            // An empty text holds the place of a nil. Skipping it would shift each later argument
            // down by one.
            case Lua::LuaType::Nil: out.emplace_back(std::string()); break;
            default: out.emplace_back(v.AsString()); break;
        }
    }
    return out;
}

// Adapts a step without a result to the Task<bool> that BootTask is built from here. The step is
// taken by value so that the coroutine owns it while suspended. The true means only that the step
// ran to its end; it doesn't carry a result such as which language was chosen. If the await
// throws, the co_return isn't reached.
Framework::Tasks::Task<bool> Succeeded(Framework::Tasks::Task<void> step) {
    co_await step;
    co_return true;
}

// Each asynchronous manager method bound below goes through here, so scripts get one kind of
// handle for all of them. Ownership of the step moves into the coroutine, and the handle is
// shared.
std::shared_ptr<BootTask> Wrap(Framework::Tasks::Task<void> step) { return std::make_shared<BootTask>(Succeeded(std::move(step))); }

// Named numbers on a class table.
struct LanguageNumbers {};
// These empty structs are never instantiated here. They exist because Lua::Class is keyed by a C++
// type, and a type of its own for each table keeps the three sets of numbers separate.
struct LanguageFontNumbers {};
struct ModuleNumbers {};

}  // namespace

// Doesn't touch the manager while it runs: the manager is fetched only when a script reads
// Instance, so the bindings can be installed before it exists.
void InstallLanguageBindings(Lua::Env& env) {
    // Several methods below return BootTask objects, so their class is registered before any
    // script can receive one.
    InstallBootTaskClass(env);
    using M = LanguageManager;
    // Read-only and without a constructor: scripts get fonts from the manager, can read the name,
    // and pass them back, for example to GlobalFont.
    Lua::Class<engine::Font>(env, "Font").Property("name", [](engine::Font* f) { return f->name(); });
    // Scripts can build a module themselves; it is created as a shared_ptr, the form that the
    // FurnitureModule setter further down accepts. GetText and GetFontId each have two overloads,
    // one for whole-number keys and one for text keys.
    Lua::Class<LanguageModule>(env, "LanguageModule")
        .Static("new",
                [](std::string path, int32_t language, int32_t address) {
                    // Neither number is range-checked by the casts, so the caller must pass values
                    // that belong to Language and LanguageAddress.
                    return std::make_shared<LanguageModule>(std::move(path), static_cast<Language>(language),
                                                            static_cast<LanguageAddress>(address));
                })
        .Method(
            "GetText",
            [](LanguageModule* m, int64_t key, std::optional<bool> rtl, Args args) {
                // An omitted right-to-left flag counts as false. The manager's current language
                // isn't consulted here, unlike in GetModuleText, which derives the flag from the
                // language being Arabic.
                return m->GetText(key, rtl.value_or(false), ToArgs(args));
            },
            [](LanguageModule* m, std::string key, std::optional<bool> rtl, Args args) {
                // The view selects the text-key overload and borrows this lambda's own string,
                // which lives until the call has returned.
                return m->GetText(std::string_view(key), rtl.value_or(false), ToArgs(args));
            })
        .Method("GetFontId", [](LanguageModule* m, int64_t key) { return m->GetFontId(key); },
                [](LanguageModule* m, std::string key) { return m->GetFontId(std::string_view(key)); })
        .Method("Dispose", &LanguageModule::Dispose)
        .Property("Count", [](LanguageModule* m) { return static_cast<int64_t>(m->Count()); })
        .Property("path", [](LanguageModule* m) { return m->path(); });

    // Members whose types already suit Lua are bound directly; a lambda stands where an
    // enumeration, an argument list or a task needs converting. LanguageID and language are two
    // names for one field, and assigning either changes only that field without loading any
    // tables. GlobalFont and gotGlobalFont are independent, so setting one leaves the other as it
    // was. The const_pointer_casts are there because the Font class is registered for the
    // non-const type; ownership stays shared. languageNumList is copied on each read, so a script
    // can't alter the constant. Of the modules, only FurnitureModule can be replaced.
    Lua::Class<M>(env, "LanguageManager")
        .StaticProperty("Instance", [] { return Manager(); })
        .StaticProperty("FontDLC", [] { return M::FontDLC; })
        .StaticProperty("BranchRoomDLC", [] { return M::BranchRoomDLC; })
        .StaticProperty("LanguageFontSizeFontPath", [] { return std::string(M::LanguageFontSizeFontPath); })
        .StaticProperty("gotGlobalFont", [] { return M::gotGlobalFont; }, [](bool v) { M::gotGlobalFont = v; })
        // The override font itself, which the scripts set beside the flag.
        .StaticProperty("GlobalFont", [] { return std::const_pointer_cast<engine::Font>(M::GlobalFont); },
                        [](std::shared_ptr<engine::Font> f) { M::GlobalFont = std::move(f); })
        .StaticProperty("SystemName", [] { return M::SystemName; }, [](std::string v) { M::SystemName = std::move(v); })
        .StaticProperty("DefaultLanguage", [] { return static_cast<int32_t>(M::DefaultLanguage); },
                        [](int32_t v) { M::DefaultLanguage = static_cast<Language>(v); })
        .StaticProperty("languageNumList",
                        [] { return std::vector<int32_t>(M::languageNumList.begin(), M::languageNumList.end()); })
        // Life cycle and language choice.
        .Method("Init", &M::Init)
        .Method("InitAsync", [](M* m) { return Wrap(m->InitAsync()); })
        .Method("IsInitialized", &M::IsInitialized)
        .Method("SetLanguageAsync", [](M* m, int32_t language) { return Wrap(m->SetLanguageAsync(language)); })
        .Method("SwitchLanguageAsync", [](M* m) { return Wrap(m->SwitchLanguageAsync()); })
        .Method("LoadLanguageArchive", [](M* m) { return static_cast<int32_t>(m->LoadLanguageArchive()); })
        .Method("SaveLanguageArchive", &M::SaveLanguageArchive)
        .Method("GetSystemLanguage", [](M* m) { return static_cast<int32_t>(m->GetSystemLanguage()); })
        .Method("GetSystemLanguageFromNative", [](M* m) { return static_cast<int32_t>(m->GetSystemLanguageFromNative()); })
        .Method("getLanguage", &M::getLanguage)
        .Property("LanguageID", [](M* m) { return static_cast<int32_t>(m->LanguageID()); },
                  [](M* m, int32_t v) { m->LanguageID(static_cast<Language>(v)); })
        .Property("language", [](M* m) { return static_cast<int32_t>(m->language); },
                  [](M* m, int32_t v) { m->language = static_cast<Language>(v); })
        // Area texts.
        .Method("LoadLanguageByAreaAsync", [](M* m, int32_t area) { return Wrap(m->LoadLanguageByAreaAsync(area)); })
        .Method("IsAreaLoaded", &M::IsAreaLoaded)
        .Method("ConvertAreaId", [](M*, int32_t area) { return M::ConvertAreaId(area); })
        // Texts.
        .Method("getUIText", [](M* m, int32_t id, Args args) { return m->getUIText(id, ToArgs(args)); })
        .Method("GetUIText", [](M* m, int32_t id, bool rtl, Args args) { return m->GetUIText(id, rtl, ToArgs(args)); })
        .Method("getTextByID", [](M* m, int32_t id, Args args) { return m->getTextByID(id, ToArgs(args)); })
        .Method("GetUITextComplexOutLine",
                [](M* m, bool common, int32_t id, Args args) { return m->GetUITextComplexOutLine(common, id, ToArgs(args)); })
        .Method("getUIFontId", &M::getUIFontId)
        .Method("getUpdateText", [](M* m, int32_t id, Args args) { return m->getUpdateText(id, ToArgs(args)); })
        .Method("GetPreloadText", &M::GetPreloadText)
        .Method("GetChapterText", [](M* m, int32_t key, Args args) { return m->GetChapterText(key, ToArgs(args)); })
        .Method("GetTaskText", [](M* m, int32_t key, Args args) { return m->GetTaskText(key, ToArgs(args)); })
        .Method("getDialogText", [](M* m, std::string key, Args args) { return m->getDialogText(key, ToArgs(args)); })
        .Method("getFurnitureText", &M::getFurnitureText)
        .Method("getNpcNameText", &M::getNpcNameText)
        .Method("getBalloonText", [](M* m, int64_t key, Args args) { return m->getBalloonText(key, ToArgs(args)); })
        .Method("getMailText", [](M* m, std::string key, Args args) { return m->getMailText(key, ToArgs(args)); })
        .Method("getMailFontId", &M::getMailFontId)
        .Method(
            "GetModuleText",
            [](M* m, int32_t index, int64_t key, Args args) { return m->GetModuleText(index, key, ToArgs(args)); },
            [](M* m, int32_t index, std::string key, Args args) {
                // Both overloads give no value when the index has no area module. The index is one
                // of the ModuleID numbers registered below.
                return m->GetModuleText(index, std::string_view(key), ToArgs(args));
            })
        .Method("GetModuleRandomText", [](M* m, int32_t index, Args args) { return m->GetModuleRandomText(index, ToArgs(args)); })
        .Method("GetModuleAllRandomText", &M::GetModuleAllRandomText)
        .Method("GetChannelStoreName", &M::GetChannelStoreName)
        .Method("GetArabicLanguage", &M::GetArabicLanguage)
        .Method("CreateUpdateLangConfig", &M::CreateUpdateLangConfig)
        // Language rules for callers.
        .Method("IsEastLanguage", &M::IsEastLanguage)
        .Method("ReplaceSpaces", &M::ReplaceSpaces)
        .Method("getAddCoin", &M::getAddCoin)
        // Fonts and sizes: GetFontSize answers the size, or nil when none is found.
        .Property("CurrentFontId", [](M* m) { return m->CurrentFontId(); })
        .Property("CurrentFont", [](M* m) { return std::const_pointer_cast<engine::Font>(m->CurrentFont()); })
        .Method("SetFont", &M::SetFont)
        .Method("LoadFontAsync", [](M* m, int32_t font, std::string key) { return Wrap(m->LoadFontAsync(font, std::move(key))); })
        .Method("GetFontSize",
                [](M* m, int32_t level, int32_t language) -> std::optional<int32_t> {
                    int32_t size = 0;
                    // Returning no value matters because 0 is true in Lua: a script testing the
                    // size with a plain "if" would take a returned 0 for a usable one.
                    if (!m->GetFontSize(level, static_cast<Language>(language), size)) return std::nullopt;
                    return size;
                })
        // The modules.
        .Property("ChapterModule", [](M* m) { return m->ChapterModule; })
        .Property("UIModule", [](M* m) { return m->UIModule; })
        .Property("FurnitureModule", [](M* m) { return m->FurnitureModule; },
                  [](M* m, std::shared_ptr<LanguageModule> v) { m->FurnitureModule = std::move(v); })
        .Property("NPCModule", [](M* m) { return m->NPCModule; })
        .Property("MailModule", [](M* m) { return m->MailModule; })
        .Property("BubbleModule", [](M* m) { return m->BubbleModule; });

    // Generic in its first parameter because the three tables are different Lua::Class types. The
    // getter captures the number by value, since it is called long after the loops below have
    // ended. Without a setter the entry is read-only.
    auto number = [](auto& c, const char* name, int32_t v) { c.StaticProperty(name, [v] { return v; }); };
    Lua::Class<LanguageNumbers> languages(env, "Language");
    // NL is included and serves as the upper bound, so a language numbered above it would not be
    // registered. Zero is let in without asking IsLanguage; other numbers that it rejects are
    // skipped, leaving gaps. Names come from LanguageName, so this loop needs no list of its own.
    for (int32_t n = 0; n <= static_cast<int32_t>(Language::NL); ++n)
        if (n == 0 || IsLanguage(n)) number(languages, LanguageName(static_cast<Language>(n)).c_str(), n);
    Lua::Class<LanguageFontNumbers> fonts(env, "LanguageFont");
    // Unlike the languages, the fonts are listed by hand, so a new LanguageFont value reaches
    // scripts only when a row is added here. The numbers themselves come from the enumeration and
    // follow it if it changes.
    for (const auto& [name, v] : std::vector<std::pair<const char*, LanguageFont>>{{"None", LanguageFont::None},
                                                                                  {"Izihun", LanguageFont::Izihun},
                                                                                  {"PoetsenOneRegular", LanguageFont::PoetsenOneRegular},
                                                                                  {"MVBoli", LanguageFont::MVBoli},
                                                                                  {"SimHei", LanguageFont::SimHei},
                                                                                  {"Thai", LanguageFont::Thai}})
        number(fonts, name, static_cast<int32_t>(v));
    // Nested inside LanguageManager in C++, but registered for scripts as a class of its own.
    Lua::Class<ModuleNumbers> modules(env, "ModuleID");
    using ID = M::ModuleID;
    // Each name is paired with the C++ constant, so both sides share one numbering: ModuleID.Room
    // reads 4, and passing it to GetModuleText selects the same module as ID::Room does.
    for (const auto& [name, v] : std::vector<std::pair<const char*, int32_t>>{{"Task", ID::Task},
                                                                             {"TaskBubble", ID::TaskBubble},
                                                                             {"FurnitureName", ID::FurnitureName},
                                                                             {"FurnitureBubble", ID::FurnitureBubble},
                                                                             {"Room", ID::Room},
                                                                             {"RoomDialog", ID::RoomDialog},
                                                                             {"ActivityBubble", ID::ActivityBubble},
                                                                             {"ActivityDialog", ID::ActivityDialog},
                                                                             {"Name", ID::Name},
                                                                             {"DogName", ID::DogName},
                                                                             {"CatName", ID::CatName}})
        number(modules, name, v);
}

}  // namespace Localisation
