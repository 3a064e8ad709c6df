/*
 * Runs the Lua page screens that answer a cut-scene's UI events and reports those events, and the
 * steps of the script, through the caller's line callback. OpenStoryPageScreens packs the optional
 * pictures and templates, registers the event observers, then loads and opens the script. After
 * that Repost keeps one piece of posted work going, which completes asset loads and calls the
 * script's frame function. The caller must therefore keep running the main thread's posted work,
 * and destroying the returned pointer closes the screens and undoes the registrations.
 */
#include "tools/story_page_screens.h"

#include <any>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "engine/asset_package.h"
#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "engine/png.h"
#include "engine/renderer.h"
#include "engine/testing/package_writer.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/task.h"
#include "services/lua/binding/lua_binding.h"
#include "story/timeline/dialog_select_module.h"
#include "story/timeline/illustration_module.h"
#include "story/timeline/open_ui_module.h"
#include "story/timeline/timeline_manager.h"
#include "story/timeline/track_modules_lua.h"

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

using Core::Event::GameEvent;
using Core::Event::GameEventDef;

// Reads argument i of an event without throwing: an index past the end or another stored type
// gives T's default. any_cast wants the exact type, so a uint32_t read as int32_t gives 0, not its
// value.
template <class T>
T PageScreensArg(const GameEvent& e, size_t i) {
    if (i >= e.Data().size()) return T{};
    const auto* v = std::any_cast<T>(&e.Data()[i]);
    return v ? *v : T{};
}

// An id missing from the event table is printed as its decimal number.
std::string PageScreensEventName(uint32_t id) {
    for (const auto& entry : GameEventDef::All())
        if (entry.value == id) return std::string(entry.name);
    return std::to_string(id);
}

// A missing sprite or object becomes JSON null, so its key stays in the printed line.
ordered_json PageScreensSprite(const std::shared_ptr<engine::Sprite>& s) { return s ? ordered_json(s->name()) : ordered_json(); }
ordered_json PageScreensObject(const engine::GameObject* go) { return go ? ordered_json(go->name()) : ordered_json(); }

// What an event carries, as the run prints it.
ordered_json PageScreensData(const GameEvent& e) {
    // Null stands for an event whose info could not be read, an empty object for an event that has
    // no case here.
    switch (e.ID()) {
    case GameEventDef::ShowDialogSelectUI: {
        auto i = PageScreensArg<std::shared_ptr<story::DialogSelectInfo>>(e, 0);
        if (!i) return nullptr;
        return {{"question", i->QuestionLanguageText}, {"speaker", i->QuestionName},
                {"portrait", PageScreensSprite(i->QuestionSprite)},
                {"left", i->AnswerLeftLanguageText}, {"leftType", i->AnswerLeftType},
                {"leftIcon", PageScreensObject(i->AnswerLeftIconGo)},
                {"right", i->AnswerRightLanguageText}, {"rightType", i->AnswerRightType}};
    }
    case GameEventDef::ShowOpenUI:
    case GameEventDef::ShowOtherUI: {
        auto i = PageScreensArg<std::shared_ptr<story::OpenUIInfo>>(e, 0);
        if (!i) return nullptr;
        ordered_json d = {{"type", i->type}, {"systemType", i->systemType}, {"picture", PageScreensSprite(i->sprite)}};
        // Only ShowOpenUI gets this key; its second argument is read as a bool and counts as false
        // when absent.
        if (e.ID() == GameEventDef::ShowOpenUI) d["captured"] = PageScreensArg<bool>(e, 1);
        return d;
    }
    case GameEventDef::ShowIllustration: {
        // The details are read from the illustration module, not from the event, so they show the
        // module's state at the moment of printing.
        auto* m = story::TimelineManager::Existing();
        if (!m) return nullptr;
        const auto& ill = m->GetTrackModule<story::IllustrationModule>();
        return {{"illustration", PageScreensObject(ill.illustrationPrefab)},
                {"letter", PageScreensObject(ill.letterPrefab)},
                {"phone", PageScreensSprite(ill.sprite)},
                {"phoneNpc", ill.phoneInfo.phoneNpcName}};
    }
    case GameEventDef::OpenNameEditorUI:
        return {{"viewType", PageScreensArg<int32_t>(e, 1)}, {"languageId", PageScreensArg<int32_t>(e, 3)}};
    default: return ordered_json::object();
    }
}

// Packages the pictures and templates of the description; false when there is none.
bool PageScreensPackage(const fs::path& description, const fs::path& data) {
    std::vector<uint8_t> bytes;
    // A missing description is no error and prints nothing; the run then goes on without a pack.
    if (!engine::FileReader::ReadAll(description.string(), bytes)) return false;
    // Parsing is told not to throw. Broken JSON gives a discarded value, which is not an object
    // and so fails the check below.
    const json d = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!d.is_object()) {
        std::cerr << "tessily_story: " << description.string() << " is no pack description\n";
        return false;
    }
    std::vector<std::tuple<std::string, std::string, std::string>> assets;
    // at() and get() throw on missing keys and wrong types. One bad entry drops the whole pack, as
    // nothing has been written yet.
    try {
        for (const auto& p : d.value("pictures", json::array())) {
            const int w = p.at("size").at(0).get<int>(), h = p.at("size").at(1).get<int>();
            // The bound keeps w * h within an int and limits the memory: 4096 by 4096 pixels of 4
            // bytes are 67108864 bytes.
            if (w <= 0 || h <= 0 || w > 4096 || h > 4096) throw std::runtime_error("picture size out of range");
            std::vector<uint8_t> rgba;
            // Each picture is a single colour: the same four rgba values are repeated for every
            // pixel, so a 2 by 3 picture gives 24 bytes.
            for (int i = 0; i < w * h; ++i)
                for (int c = 0; c < 4; ++c) rgba.push_back(static_cast<uint8_t>(p.at("rgba").at(c).get<int>()));
            std::vector<uint8_t> png;
            // A picture that cannot be encoded is left out and the rest of the pack is still
            // built.
            if (!engine::EncodePng(rgba.data(), w, h, png)) continue;
            assets.emplace_back(p.at("key").get<std::string>(), "texture", std::string(png.begin(), png.end()));
        }
        for (const auto& t : d.value("templates", json::array()))
            assets.emplace_back(t.at("key").get<std::string>(), engine::AssetBundle::kTemplateKind, t.at("tree").dump());
    } catch (const std::exception& e) {
        std::cerr << "tessily_story: " << description.string() << ": " << e.what() << "\n";
        return false;
    }
    // The package must be written before Initialize, which is given the folder it was written to.
    engine::testing::PackageWriter package;
    package.AddBundle("cutscene_pack", assets).Version("1.0.0");
    package.Write(data / "cutscene_package");
    std::error_code ec;
    fs::create_directories(data / "cutscene_download", ec);
    if (!engine::AssetPackage::Initialize((data / "cutscene_package").string(), (data / "cutscene_download").string())) {
        std::cerr << "tessily_story: " << engine::AssetPackage::lastError() << "\n";
        return false;
    }
    return true;
}

}  // namespace

// Owns the Lua environment, the observer ids and the use of the asset package. Posted work holds a
// raw pointer to it, so alive has to tell that work when the object is gone.
class StoryPageScreens {
public:
    ~StoryPageScreens() {
        *alive = false;
        // An exception leaving a destructor would end the program, so an error in Close is
        // dropped. This also covers a script that never loaded, where PageScreens does not exist.
        try {
            lua.DoString("PageScreens.Close()", "PageScreens");
        } catch (const std::exception&) {
        }
        if (auto* bus = Core::Event::EventManager::Instance())
            for (uint32_t id : observers) bus->UnRegisterObserver(id);
        // Comes after the script's Close, so the package is still up while the screens shut. It is
        // skipped when this object never started the package.
        if (packaged) engine::AssetPackage::Shutdown();
    }
    // Once per frame, on the main thread's posted work.
    void Repost() {
        // The copy of alive keeps the flag itself in existence after the object is deleted. It
        // must be tested before any member is touched, since this may dangle by then.
        Framework::Tasks::MainThreadContext::Instance().Post([this, a = alive] {
            if (!*a) return;
            // The run steps no engine frames: the pack's loads complete here.
            if (packaged) {
                // Finished loads are delivered before the script's frame, so the script can use
                // them in the same frame.
                engine::AssetBundle::CompletePendingRequests();
                engine::AssetPackage::CompletePendingRequests();
            }
            try {
                lua.DoString("PageScreens.Frame()", "PageScreens");
            } catch (const std::exception& e) {
                std::cerr << "tessily_story: PageScreens.lua: " << e.what() << "\n";
            }
            // Posts the next round even after a Lua error, so one failed frame does not stop the
            // screens.
            Repost();
        });
    }
    Lua::Env lua;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::vector<uint32_t> observers;
    bool packaged = false;
};

// Defined after the class, because delete needs the complete type to run the destructor.
void StoryPageScreensDeleter::operator()(StoryPageScreens* s) const { delete s; }

StoryPageScreensPtr OpenStoryPageScreens(const std::string& assets, const std::string& data, const std::string& name,
                                         std::function<double()> now, std::function<void(ordered_json)> line) {
    // Held by the owning pointer from the start, so each early return below runs the destructor
    // and undoes what was set up so far.
    StoryPageScreensPtr screens(new StoryPageScreens);
    screens->packaged = PageScreensPackage(fs::path(assets) / "cutscenes" / (name + "_pack.json"), data);
    std::vector<uint8_t> script;
    const fs::path file = fs::path(assets) / "Lua" / "PageScreens.lua";
    if (!engine::FileReader::ReadAll(file.string(), script)) {
        std::cerr << "tessily_story: cannot read " << file.string() << "\n";
        return nullptr;
    }
    // The run's line of an event comes before the screens answer it.
    auto* bus = Core::Event::EventManager::Instance();
    for (uint32_t id : {GameEventDef::ShowDialogSelectUI, GameEventDef::HideDialogSelectUI, GameEventDef::ShowOpenUI,
                        GameEventDef::ShowOtherUI, GameEventDef::ShowIllustration, GameEventDef::HideIllustration,
                        GameEventDef::OpenNameEditorUI})
        screens->observers.push_back(bus->RegisterObserver(id, [now, line](GameEvent& e) {
            line({{"step", "event"},
                  {"id", e.ID()},
                  {"name", PageScreensEventName(e.ID())},
                  {"data", PageScreensData(e)},
                  {"time", now()}});
        }));
    // The bindings and PageScreensLine must be in the environment before the script runs and opens
    // its screens.
    story::InstallTrackModuleBindings(screens->lua);
    screens->lua.Global().Set("PageScreensLine", std::function<void(std::string, std::string)>(
                                                     [now, line](std::string step, std::string what) {
                                                         line({{"step", step}, {"what", what}, {"time", now()}});
                                                     }));
    try {
        screens->lua.DoString(std::string(script.begin(), script.end()), "PageScreens.lua");
        // Runs as a second chunk, because the PageScreens table exists only after the script has
        // been loaded. Line is set before Open, so Open can already report steps.
        screens->lua.DoString("PageScreens.Line = PageScreensLine; PageScreens.Open()", "PageScreens");
    } catch (const std::exception& e) {
        std::cerr << "tessily_story: PageScreens.lua: " << e.what() << "\n";
        return nullptr;
    }
    // Starts the frame loop only after Open has succeeded, so Frame is not called on a script that
    // failed to load.
    screens->Repost();
    return screens;
}
